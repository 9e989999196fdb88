// The document camera: its guide, the two cuts and the encodings against
// worked numbers, the capture orientation, its life (session, completion,
// dismissal, release) and every injected failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Resources/R.h"
#include "camera/CaptureConnection.h"
#include "camera/DeviceInput.h"
#include "capture12_support.h"
#include "ui/AlertController.h"
#include "ui/Device.h"

namespace capture12_camera_tests {

using capture12test::CaptureTest;
using qev::CameraViewController;

gfx::Image blank(int width, int height) {
    return gfx::Image::fromRGBA(width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 200));
}

std::vector<std::string> base64Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find("\r\n", start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 2;
    }
    return out;
}

TEST_F(CaptureTest, GuideIsTheScreenLessAHundredWideAndShapedByItsType) {
    struct Case {
        int type;
        double height;
    };
    for (const auto& c : std::vector<Case>{{0, 459.882}, {1, 290 * 125.0 / 88.0}, {7, 290 * 125.0 / 88.0}}) {
        auto camera = showCamera(c.type, nullptr);
        const auto guide = camera->guideView()->frame();
        EXPECT_DOUBLE_EQ(guide.size.width, 290) << c.type;
        EXPECT_NEAR(guide.size.height, c.height, 1e-9) << c.type;
        EXPECT_NEAR(guide.origin.y + guide.size.height / 2, 422, 1e-9) << "centred";
        EXPECT_EQ(camera->guideView()->layer()->borderWidth(), 2);
        EXPECT_EQ(camera->cameraView()->bounds(), (gfx::Rect{0, 0, 390, 844}));
        EXPECT_EQ(camera->captureButton()->frame(), (gfx::Rect{161, 844 - 24 - 68, 68, 68}));
        EXPECT_EQ(camera->closeButton()->frame(), (gfx::Rect{390 - 20 - 28, 844 - 10 - 28, 28, 28}));
        EXPECT_TRUE(camera->captureButton()->image(ui::ControlState::normal)) << "the shutter image b";
        camera->closeCamera();
        settleCamera();
    }
}

// The worked example: a 4032 x 3024 photo lying on its side is cut to the
// square the preview showed, then to the guide's region, which runs past
// the bitmap's right edge and is clipped there.
TEST_F(CaptureTest, CropsFollowTheWorkedExample) {
    auto camera = showCamera(0, nullptr);
    const auto photo = blank(4032, 3024);
    const auto visible = camera->cropImageToVisibleRect(photo);
    EXPECT_EQ(visible.pixelWidth(), 3024);
    EXPECT_EQ(visible.pixelHeight(), 3024);
    const auto guide = camera->cropImage(visible);
    // (860.17, 784.66, 2306.82, 1454.67) rounded out, clipped at 3024.
    EXPECT_EQ(guide.pixelWidth(), 3024 - 860);
    EXPECT_EQ(guide.pixelHeight(), 2240 - 784);
    EXPECT_EQ(guide.orientation(), photo.orientation());

    // Nothing to cut gives the photo back (visible) and an empty image
    // (guide).
    EXPECT_TRUE(camera->cropImage(gfx::Image{}).isEmpty());
    EXPECT_TRUE(camera->cropImageToVisibleRect(gfx::Image{}).isEmpty());
}

TEST_F(CaptureTest, ScaledCopyHasTheRequestedLongerSide) {
    struct Case {
        int width, height;
        float resize;
        double pointsWide, pointsHigh;
    };
    for (const auto& c : std::vector<Case>{{1400, 900, 300, 300, 300 * 900.0 / 1400},
                                           {900, 900, 300, 300, 300},
                                           {500, 800, 300, 187.5, 300},
                                           {140, 90, 0, 140, 90}}) {
        const auto data = CameraViewController::imageResolution(blank(c.width, c.height), c.resize);
        const auto decoded = gfx::Image::decode(data);
        const double scale = c.resize == 0 ? 1 : qev::R::imageScale;
        EXPECT_NEAR(decoded.pixelWidth(), c.pointsWide * scale, 1) << c.width << "x" << c.height;
        EXPECT_NEAR(decoded.pixelHeight(), c.pointsHigh * scale, 1) << c.width << "x" << c.height;
    }
    EXPECT_TRUE(CameraViewController::imageResolution(gfx::Image{}, 300).empty());
    EXPECT_EQ(CameraViewController::convertBase64(gfx::Image{}), "");
}

TEST_F(CaptureTest, Base64ComesIn64CharacterLinesJoinedByCarriageReturnAndLineFeed) {
    const auto text = CameraViewController::convertBase64(blank(120, 80));
    const auto split = base64Lines(text);
    ASSERT_GT(split.size(), 2u);
    for (std::size_t i = 0; i + 1 < split.size(); ++i) EXPECT_EQ(split[i].size(), 64u) << i;
    EXPECT_LE(split.back().size(), 64u);
    EXPECT_EQ(text.find('\n', 0), text.find("\r\n") + 1) << "no bare line feed";
    const auto decoded = capture12test::decodeBase64JPEG(text);
    EXPECT_EQ(decoded.pixelWidth(), 120);
    EXPECT_EQ(decoded.pixelHeight(), 80);
}

// The preview view: its own layer is the preview layer; every read of the
// session fills the view and turns a connection back to portrait.
TEST_F(CaptureTest, PreviewViewHandsItsSessionToItsOwnLayer) {
    auto view = qev::CameraView::make();
    auto layer = std::dynamic_pointer_cast<camera::VideoPreviewLayer>(view->layer());
    ASSERT_TRUE(layer);
    EXPECT_FALSE(view->session());
    EXPECT_EQ(layer->videoGravity(), camera::VideoGravity::resizeAspectFill);

    auto session = camera::CaptureSession::make();
    session->beginConfiguration();
    session->addInput(camera::DeviceInput::make(device()));
    session->commitConfiguration();
    view->setSession(session);
    EXPECT_EQ(view->session(), session);
    layer->connection()->setVideoOrientation(camera::VideoOrientation::landscapeLeft);
    EXPECT_EQ(view->session(), session);
    EXPECT_EQ(layer->connection()->videoOrientation(), camera::VideoOrientation::portrait);

    view->setSession(nullptr);
    EXPECT_FALSE(view->session());
    EXPECT_FALSE(layer->connection());
}

TEST(Capture12OrientationTest, EveryUprightOrientationCapturesInLandscapeRight) {
    using D = ui::DeviceOrientation;
    using V = camera::VideoOrientation;
    for (auto upright : {D::portrait, D::portraitUpsideDown, D::landscapeLeft, D::landscapeRight}) {
        EXPECT_EQ(CameraViewController::videoOrientationFor(upright, V::portrait), V::landscapeRight);
    }
    for (auto flat : {D::unknown, D::faceUp, D::faceDown}) {
        EXPECT_EQ(CameraViewController::videoOrientationFor(flat, V::portrait), V::portrait);
        EXPECT_EQ(CameraViewController::videoOrientationFor(flat, V::landscapeRight), V::landscapeRight);
    }
}

TEST_F(CaptureTest, ADeviceLyingFlatKeepsPortraitUntilItIsHeldUpright) {
    ui::Device::current().setOrientation(ui::DeviceOrientation::faceUp);
    auto camera = showCamera(0, nullptr);
    EXPECT_EQ(camera->videoOrientation(), camera::VideoOrientation::portrait);
    ui::Device::current().setOrientation(ui::DeviceOrientation::faceDown);
    EXPECT_EQ(camera->videoOrientation(), camera::VideoOrientation::portrait);
    ui::Device::current().setOrientation(ui::DeviceOrientation::portrait);
    EXPECT_EQ(camera->videoOrientation(), camera::VideoOrientation::landscapeRight);
    camera->closeCamera();
    settleCamera();
}

// A card held upright in a portrait picture: the shot is cut across the
// photo that lies on its side, and both texts decode to the cut.
TEST_F(CaptureTest, AShotOfAFedPictureCompletesOnceOnTheMainThreadAndLeaves) {
    device()->setImage(capture12test::deskWithCard(600, 1300));
    int completions = 0;
    std::thread::id completedOn;
    std::string image, resized;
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

    driver.tap("qev.camera.shutter");
    driver.tap("qev.camera.shutter");  // the first capture is still in flight
    settleCamera();
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(completedOn, std::this_thread::get_id());
    EXPECT_FALSE(hostRoot->presentedViewController()) << "dismissed after the shot";
    EXPECT_FALSE(camera->captureSession()->isRunning()) << "stopped on leaving";

    const auto full = capture12test::decodeBase64JPEG(image);
    EXPECT_EQ(full.pixelWidth(), int(camera->imagePixelSize().width));
    EXPECT_EQ(full.pixelHeight(), int(camera->imagePixelSize().height));
    EXPECT_GT(full.pixelWidth(), full.pixelHeight()) << "a card lies across the photo";
    const auto scaled = capture12test::decodeBase64JPEG(resized);
    EXPECT_NEAR(scaled.pixelWidth(), 300 * qev::R::imageScale, 1);
    for (const auto& line : base64Lines(image)) EXPECT_LE(line.size(), 64u);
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
        device()->reset();
        device()->setImage(capture12test::deskWithCard(300, 650));
        device()->injectFailure(failure);
        int completions = 0;
        auto camera = showCamera(0, [&](CameraViewController&) { ++completions; });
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
        EXPECT_EQ(completions, 0) << int(failure);
        EXPECT_EQ(hostRoot->presentedViewController(), camera) << int(failure);
        if (failure == F::inputFails) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("====>error : "); }));
        }
        if (failure == F::captureError || failure == F::noData || failure == F::undecodableData) {
            device()->clearFailures();
            driver.tap("qev.camera.shutter");
            settleCamera();
            EXPECT_EQ(completions, 1) << int(failure) << ": the shutter works again";
        } else {
            driver.tap("qev.camera.close");
            settleCamera();
        }
        EXPECT_FALSE(hostRoot->presentedViewController()) << int(failure);
    }
}

TEST_F(CaptureTest, NoPictureAndAnEmptyGuideAreNoShot) {
    int completions = 0;
    auto camera = showCamera(0, [&](CameraViewController&) { ++completions; });
    driver.tap("qev.camera.shutter");  // the camera sees nothing yet
    settleCamera();
    EXPECT_EQ(completions, 0);
    camera->closeCamera();
    settleCamera();

    // A screen no wider than the guide's margins leaves a guide of no
    // size: the cut is empty, which is a failed shot, not an empty result.
    auto profile = ui::Device::current().profile();
    profile.screenSize = {100, 844};
    ui::Device::current().setProfile(profile);
    device()->setImage(capture12test::deskWithCard(300, 650));
    camera = showCamera(0, [&](CameraViewController&) { ++completions; });
    driver.tap("qev.camera.shutter");
    settleCamera();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(camera->image(), "");
    EXPECT_EQ(hostRoot->presentedViewController(), camera);
    camera->closeCamera();
    settleCamera();
    ui::Device::current().reset();
}

TEST_F(CaptureTest, PermissionDecidesTheAlertAndTheLogButNotTheSession) {
    using S = camera::AuthorizationStatus;
    struct Case {
        S status;
        const char* logged;
        bool alert;
    };
    for (const auto& c : std::vector<Case>{{S::notDetermined, nullptr, false},
                                           {S::restricted, "액세스 불가 상태", false},
                                           {S::denied, nullptr, true},
                                           {S::authorized, "권한 허용 상태", false}}) {
        lines.clear();
        camera::CaptureDevice::setAuthorizationStatus(camera::MediaType::video, c.status);
        auto camera = showCamera(0, nullptr);
        EXPECT_TRUE(camera->captureSession()->isRunning()) << "configured whatever the status";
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
            driver.tap("확인");
            settleCamera();
        }
        camera->closeCamera();
        settleCamera();
    }
}

}  // namespace capture12_camera_tests
