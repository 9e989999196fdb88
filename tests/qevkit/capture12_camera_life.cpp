// The document camera's life: a shot of a fed picture, closing, every
// injected failure, an empty guide, and what the camera permission decides.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Resources/R.h"
#include "capture12_support.h"
#include "ui/AlertController.h"
#include "ui/Device.h"

namespace capture12_camera_life_tests {

using capture12test::base64Lines;
using capture12test::CaptureTest;
using qev::CameraViewController;

// A card held upright in a portrait picture: the shot is cut across the
// photo that lies on its side, and both texts decode to the cut.
TEST_F(CaptureTest, AShotOfAFedPictureCompletesOnceOnTheMainThreadAndLeaves) {
    device()->setImage(capture12test::deskWithCard(600, 1300));
    int completions = 0;
    std::thread::id completedOn;
    std::string image, resized;
    // The texts are copied out inside the callback, and the thread is noted there to prove that
    // completion runs on the thread of the test.
    auto camera = showCamera(0, [&](CameraViewController& shown) {
        ++completions;
        completedOn = std::this_thread::get_id();
        image = shown.image();
        resized = shown.resizeImage();
    });
    EXPECT_TRUE(camera->captureSession()->isRunning());
    EXPECT_EQ(camera->videoOrientation(), camera::VideoOrientation::landscapeRight);
    EXPECT_NEAR(device()->videoZoomFactor(), 1.5, 1e-12);
    EXPECT_EQ(hostRoot->presentedViewController(), camera);

    // Both taps come before anything settles, so the second meets a capture under way and must not
    // lead to a second completion.
    driver.tap("qev.camera.shutter");
    driver.tap("qev.camera.shutter");  // the first capture is still in flight
    settleCamera();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_FALSE(hostRoot->presentedViewController()) << "dismissed after the shot";
    EXPECT_FALSE(camera->captureSession()->isRunning()) << "stopped on leaving";

    const auto full = capture12test::decodeBase64JPEG(image);
    // The Base64 text must decode to the very size the camera reports for its cut, so encoding
    // changes no dimension.
    EXPECT_EQ(full.pixelWidth(), int(camera->imagePixelSize().width));
    EXPECT_EQ(full.pixelHeight(), int(camera->imagePixelSize().height));
    EXPECT_GT(full.pixelWidth(), full.pixelHeight()) << "a card lies across the photo";
    const auto scaled = capture12test::decodeBase64JPEG(resized);
    // The cut is wider than high, so its width is the longer side that is brought to 300 points,
    // here counted in pixels.
    EXPECT_NEAR(scaled.pixelWidth(), 300 * qev::R::imageScale, 1);
    for (const auto& line : base64Lines(image)) EXPECT_LE(line.size(), 64u);
    // Base64 text of a JPEG starts with these characters, so finding them in a captured log line
    // would mean that picture data was written to the log.
    for (const auto& line : lines) EXPECT_EQ(line.find("/9j/"), std::string::npos) << "no JPEG text logged";

    // Nothing else keeps the camera: it goes, with its session.
    std::weak_ptr<CameraViewController> weak = camera;
    auto session = camera->captureSession();
    camera.reset();
    settleCamera();
    EXPECT_FALSE(weak.lock());
    EXPECT_FALSE(CameraViewController::lastShown());
    EXPECT_FALSE(session->isRunning());
}

TEST_F(CaptureTest, CloseNeverCompletesAndAShotRightAfterItIsDropped) {
    device()->setImage(capture12test::deskWithCard(300, 650));
    int completions = 0;
    auto camera = showCamera(1, [&](CameraViewController&) { ++completions; });
    // The capture is requested first and the close button tapped before it can settle, so its
    // result arrives at a camera that is leaving. It must be discarded: no completion, and both
    // texts stay empty.
    camera->capturePhoto();
    driver.tap("qev.camera.close");
    settleCamera();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(camera->image(), "");
    EXPECT_EQ(camera->resizeImage(), "");
    EXPECT_FALSE(hostRoot->presentedViewController());
    EXPECT_FALSE(camera->captureSession()->isRunning());
}

// Every failure but the zoom lock leaves the camera open, without a
// completion; the shutter works again once a capture fault is gone. A
// failed lock only keeps the zoom at 1: the shot still works.
TEST_F(CaptureTest, InjectedFailuresLeaveTheCameraOpenWithoutACompletion) {
    using F = camera::InjectedFailure;
    for (auto failure : {F::noDevice, F::inputFails, F::cannotAddInput, F::cannotAddOutput, F::lockFails,
                         F::captureError, F::noData, F::undecodableData}) {
        lines.clear();
        // The reset clears the failure left by the previous round, so it comes before the new
        // picture and failure are set; both must be in place before the camera is shown, since
        // several failures strike during its setup.
        device()->reset();
        device()->setImage(capture12test::deskWithCard(300, 650));
        device()->injectFailure(failure);
        int completions = 0;
        auto camera = showCamera(0, [&](CameraViewController&) { ++completions; });
        // The exception among the failures: the error is logged and the zoom stays at 1 instead of
        // 1.5, but the shot completes and the camera leaves, so the checks for a camera left open
        // are skipped.
        if (failure == F::lockFails) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("Error configuring focus: "); }));
            EXPECT_EQ(device()->videoZoomFactor(), 1);
            driver.tap("qev.camera.shutter");
            settleCamera();
            EXPECT_EQ(completions, 1);
            EXPECT_FALSE(hostRoot->presentedViewController());
            continue;
        }
        driver.tap("qev.camera.shutter");
        settleCamera();
        // A failed shot neither completes nor dismisses, so the user can try again or close.
        EXPECT_EQ(completions, 0) << int(failure);
        EXPECT_EQ(hostRoot->presentedViewController(), camera) << int(failure);
        if (failure == F::inputFails) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("====>error : "); }));
        }
        // These three strike at the capture itself, after a sound setup, so clearing the fault is
        // enough for the same camera to take a picture. The others leave the session without a
        // working device, input or output, and that camera is closed instead.
        if (failure == F::captureError || failure == F::noData || failure == F::undecodableData) {
            device()->clearFailures();
            driver.tap("qev.camera.shutter");
            settleCamera();
            EXPECT_EQ(completions, 1) << int(failure) << ": the shutter works again";
        } else {
            driver.tap("qev.camera.close");
            settleCamera();
        }
        // Both branches must end with nothing presented, since the next round shows a new camera
        // on the same host.
        EXPECT_FALSE(hostRoot->presentedViewController()) << int(failure);
    }
}

TEST_F(CaptureTest, NoPictureAndAnEmptyGuideAreNoShot) {
    int completions = 0;
    auto camera = showCamera(0, [&](CameraViewController&) { ++completions; });
    // No picture has been fed to the device, so the tap has nothing to capture.
    driver.tap("qev.camera.shutter");  // the camera sees nothing yet
    settleCamera();
    EXPECT_EQ(completions, 0);
    camera->closeCamera();
    settleCamera();

    // A screen no wider than the guide's margins leaves a guide of no
    // size: the cut is empty, which is a failed shot, not an empty result.
    auto profile = ui::Device::current().profile();
    // The guide is the screen width less 100, so a width of 100 gives 100 - 100 = 0, and a height
    // in proportion to it is 0 as well.
    profile.screenSize = {100, 844};
    ui::Device::current().setProfile(profile);
    device()->setImage(capture12test::deskWithCard(300, 650));
    // A new camera is shown after the profile change, so that its guide is laid out for the narrow
    // screen.
    camera = showCamera(0, [&](CameraViewController&) { ++completions; });
    driver.tap("qev.camera.shutter");
    settleCamera();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(camera->image(), "");
    EXPECT_EQ(hostRoot->presentedViewController(), camera);
    camera->closeCamera();
    settleCamera();
    // Puts the normal screen back, so the narrow one does not outlast this test.
    ui::Device::current().reset();
}

TEST_F(CaptureTest, PermissionDecidesTheAlertAndTheLogButNotTheSession) {
    using S = camera::AuthorizationStatus;
    struct Case {
        S status;
        const char* logged;
        bool alert;
    };
    // Denied is the one status that raises the alert, and it logs neither of the two texts;
    // restricted logs its text without an alert.
    for (const auto& c : std::vector<Case>{{S::notDetermined, nullptr, false},
                                           {S::restricted, "액세스 불가 상태", false},
                                           {S::denied, nullptr, true},
                                           {S::authorized, "권한 허용 상태", false}}) {
        lines.clear();
        // The status is set before the camera is shown, because it decides whether an input is
        // added during setup.
        camera::CaptureDevice::setAuthorizationStatus(camera::MediaType::video, c.status);
        auto camera = showCamera(0, nullptr);
        EXPECT_TRUE(camera->captureSession()->isRunning()) << "configured whatever the status";
        // Denied and restricted leave the session running without an input; notDetermined still
        // gets one.
        EXPECT_EQ(camera->captureSession()->inputs().empty(), c.status == S::denied || c.status == S::restricted);
        if (c.logged) {
            EXPECT_TRUE(logged(c.logged)) << c.logged;
        }
        auto alert = std::dynamic_pointer_cast<ui::AlertController>(camera->presentedViewController());
        EXPECT_EQ(bool(alert), c.alert) << int(c.status);
        if (alert) {
            EXPECT_EQ(alert->alertTitle(), "카메라 접근권한");
            EXPECT_EQ(alert->message(), "카메라 접근권한을 설정해주세요.");
            ASSERT_EQ(alert->actions().size(), 1u);
            EXPECT_EQ(alert->actions()[0]->title(), "확인");
            driver.tap("확인");
            settleCamera();
            EXPECT_FALSE(camera->presentedViewController());
            // Every appearance asks again.
            camera->viewDidAppear(false);
            settleCamera();
            EXPECT_TRUE(std::dynamic_pointer_cast<ui::AlertController>(camera->presentedViewController()));
            // The second alert is confirmed too, so that nothing is presented over the camera when
            // it closes.
            driver.tap("확인");
            settleCamera();
        }
        camera->closeCamera();
        settleCamera();
    }
}

}  // namespace capture12_camera_life_tests
