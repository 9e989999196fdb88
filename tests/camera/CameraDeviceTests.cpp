// Devices: discovery, the configuration lock and zoom, authorisation, and
// feeding the image-file device.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "CameraTestSupport.h"
#include "camera/DeviceInput.h"
#include "camera/DiscoverySession.h"
#include "gfx/Error.h"

namespace camera_device_tests {

using camera::DevicePosition;
using camera::DeviceType;
using camera::MediaType;
using cameratest::CameraTest;

// A pluggable device: a front camera with a plain picture.
class FrontCamera : public camera::CaptureDevice {
public:
    // The ID "test.front" is what the lookup by unique ID must find. Type and position both differ
    // from the image-file device, so a search by either one can tell the two apart.
    FrontCamera()
        : CaptureDevice("test.front", "Front Camera", DeviceType::builtInTrueDepthCamera, DevicePosition::front) {}

protected:
    // The tests here list and look up this device without drawing from it, so a small picture
    // without a frame is enough.
    gfx::Image sensorFrame() const override { return cameratest::quarters(8, 6); }
};

// Adds no state of its own. The set-up inherited from CameraTest resets the shared image-file
// device and the authorisation before each test, which is why zoom starts at 1.0 and access starts
// undetermined.
class CameraDeviceTest : public CameraTest {};

TEST_F(CameraDeviceTest, DiscoveryFindsTheImageFileCameraByTypeMediaAndPosition) {
    // Three types are asked for but one device is expected, because the image-file camera answers
    // only to the wide-angle type. A type that has no device adds nothing to the list.
    const std::vector<DeviceType> moduleTypes{DeviceType::builtInDualCamera, DeviceType::builtInWideAngleCamera,
                                              DeviceType::builtInTrueDepthCamera};
    // The session is kept in a variable because it is asked again further down, after the device
    // has been made to vanish and come back.
    auto discovery = camera::DiscoverySession::make(moduleTypes, MediaType::video, DevicePosition::unspecified);
    // ASSERT, not EXPECT: the next line indexes the first element, which must exist.
    ASSERT_EQ(discovery->devices().size(), 1u);
    EXPECT_EQ(discovery->devices()[0], device());
    EXPECT_EQ(device()->uniqueID(), camera::ImageFileDevice::uniqueIDValue);
    EXPECT_EQ(device()->position(), DevicePosition::back);

    EXPECT_EQ(
        camera::CaptureDevice::default_(DeviceType::builtInWideAngleCamera, MediaType::video, DevicePosition::back),
        device());
    // An unspecified position matches a device at the back as well, so it works as a wildcard and
    // not as a position of its own.
    EXPECT_EQ(camera::CaptureDevice::default_(DeviceType::builtInWideAngleCamera, MediaType::video,
                                              DevicePosition::unspecified),
              device());
    EXPECT_EQ(camera::CaptureDevice::default_(MediaType::video), device());
    // One criterion that does not match is enough to get null. Here only the position is off, and
    // in the next check only the media type.
    EXPECT_EQ(
        camera::CaptureDevice::default_(DeviceType::builtInWideAngleCamera, MediaType::video, DevicePosition::front),
        nullptr);
    EXPECT_EQ(
        camera::CaptureDevice::default_(DeviceType::builtInWideAngleCamera, MediaType::audio, DevicePosition::back),
        nullptr);
    // Asking for the dual camera alone finds nothing, so the single hit in the first search came
    // from the wide-angle type.
    EXPECT_TRUE(camera::DiscoverySession({DeviceType::builtInDualCamera}, MediaType::video, DevicePosition::back)
                    .devices()
                    .empty());

    // Told to be missing, it is found nowhere; discovery reads anew.
    device()->injectFailure(camera::InjectedFailure::noDevice);
    // This is the session made before the failure was injected, so a list stored when it was made
    // would still hold the device here.
    EXPECT_TRUE(discovery->devices().empty());
    EXPECT_EQ(camera::CaptureDevice::default_(MediaType::video), nullptr);
    EXPECT_EQ(camera::CaptureDevice::deviceWithUniqueID(camera::ImageFileDevice::uniqueIDValue), nullptr);
    device()->removeFailure(camera::InjectedFailure::noDevice);
    EXPECT_EQ(discovery->devices().size(), 1u);
}

TEST_F(CameraDeviceTest, PluggedDevicesAreListedInTheOrderOfTheAskedTypes) {
    auto front = std::make_shared<FrontCamera>();
    camera::CaptureDevice::registerDevice(front);
    // Registering the same object twice must not list it twice: the search below expects two
    // devices, not three.
    camera::CaptureDevice::registerDevice(front);  // once only

    // The true-depth type is asked for first, so the front camera must lead, although the
    // image-file camera was available before it was plugged in.
    camera::DiscoverySession bothWays({DeviceType::builtInTrueDepthCamera, DeviceType::builtInWideAngleCamera},
                                      MediaType::video, DevicePosition::unspecified);
    const auto found = bothWays.devices();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], front);
    EXPECT_EQ(found[1], device());
    // Same types, but the back position drops the front camera, so position filters in addition to
    // type.
    EXPECT_EQ(camera::DiscoverySession({DeviceType::builtInTrueDepthCamera, DeviceType::builtInWideAngleCamera},
                                       MediaType::video, DevicePosition::back)
                  .devices(),
              std::vector<std::shared_ptr<camera::CaptureDevice>>{device()});
    EXPECT_EQ(camera::CaptureDevice::deviceWithUniqueID("test.front"), front);

    // The registry is reached through static calls and outlives the test object, and the fixture's
    // TearDown makes no unregister call. The test therefore unplugs its own camera.
    camera::CaptureDevice::unregisterDevice(front);
    camera::CaptureDevice::unregisterDevice(device());  // always there
    EXPECT_EQ(bothWays.devices(), std::vector<std::shared_ptr<camera::CaptureDevice>>{device()});
}

TEST_F(CameraDeviceTest, ZoomChangesOnlyUnderTheLockAndWithinItsRange) {
    auto d = device();
    EXPECT_EQ(d->videoZoomFactor(), 1.0);
    EXPECT_EQ(d->minAvailableVideoZoomFactor(), 1.0);
    // The test sets 1.5 below, so the top of the range must lie above it.
    EXPECT_GT(d->maxAvailableVideoZoomFactor(), 1.5);

    // std::out_of_range derives from std::logic_error, so a range error would satisfy this check
    // too. The value 1.5 is inside the range, which leaves the missing lock as the reason for the
    // throw.
    EXPECT_THROW(d->setVideoZoomFactor(1.5), std::logic_error);
    EXPECT_EQ(d->videoZoomFactor(), 1.0);

    d->lockForConfiguration();
    EXPECT_TRUE(d->isLockedForConfiguration());
    d->lockForConfiguration();  // again: still fine
    d->setVideoZoomFactor(1.5);
    EXPECT_EQ(d->videoZoomFactor(), 1.5);
    // These are values below the minimum of 1.0, one just past the maximum, and the two special
    // values. NaN needs its own case: each ordered comparison with it is false, so a check written
    // as "below min or above max" would let it through.
    for (double bad : {0.5, 0.0, -2.0, d->maxAvailableVideoZoomFactor() + 0.01,
                       std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(d->setVideoZoomFactor(bad), std::out_of_range) << bad;
        // A refused value must leave the last good one in place, so the factor is still 1.5 after
        // each throw.
        EXPECT_EQ(d->videoZoomFactor(), 1.5) << bad;
    }
    // The upper limit itself is allowed. A throw here would fail the test, while the limit plus
    // 0.01 was refused above.
    d->setVideoZoomFactor(d->maxAvailableVideoZoomFactor());
    d->unlockForConfiguration();
    d->unlockForConfiguration();  // not locked: nothing
    EXPECT_FALSE(d->isLockedForConfiguration());
    EXPECT_THROW(d->setVideoZoomFactor(2), std::logic_error);

    d->injectFailure(camera::InjectedFailure::lockFails);
    // A try block instead of EXPECT_THROW, because the domain, code and text of the caught error
    // are checked as well.
    try {
        d->lockForConfiguration();
        // Without this line a lock that succeeds would skip the catch block and its checks
        // unnoticed.
        ADD_FAILURE() << "the lock should have failed";
    } catch (const foundation::Error& e) {
        EXPECT_EQ(e.domain(), camera::errorDomain);
        EXPECT_EQ(e.code(), static_cast<std::int64_t>(camera::ErrorCode::lockFailed));
        EXPECT_NE(e.localizedDescription().find("Back Camera"), std::string::npos) << e.localizedDescription();
    }
    EXPECT_FALSE(d->isLockedForConfiguration());
}

TEST_F(CameraDeviceTest, ZoomShowsTheMiddleOfThePicture) {
    // A black frame an eighth of the picture wide: gone at twice the zoom.
    device()->setImage(cameratest::quarters(64, 48, 8));
    // Each call takes a new frame, so the same lambda serves before and after the zoom. Its size
    // checks show that zooming keeps the picture at 64 x 48 instead of shrinking it to the cropped
    // part.
    const auto corner = [&] {
        const gfx::Image upright = device()->currentFrame(camera::VideoOrientation::portrait).normalized();
        EXPECT_EQ(upright.pixelWidth(), 64);
        EXPECT_EQ(upright.pixelHeight(), 48);
        return upright.pixelAt(2, 2);
    };
    EXPECT_TRUE(cameratest::near(corner(), cameratest::black, 8));
    device()->lockForConfiguration();
    // At factor 2 the visible middle is 32 x 24 of the 64 x 48 picture: x from 16 to 48, y from 12
    // to 36. The black frame ends at 8, so it falls outside, and output pixel (2, 2) comes from
    // about (17, 13), inside the red quarter.
    device()->setVideoZoomFactor(2.0);
    device()->unlockForConfiguration();
    EXPECT_TRUE(cameratest::near(corner(), cameratest::red, 8)) << cameratest::describe(corner());
}

TEST_F(CameraDeviceTest, FedFilesAreTheUprightScene) {
    const gfx::Image scene = cameratest::quarters(40, 24);
    const auto png = cameratest::outputFile("scene.png");
    cameratest::writeFile(png, scene.pngData());
    // The same scene stored on its side, with the EXIF tag that stands it up.
    const auto tagged = cameratest::outputFile("scene-tagged.jpg");
    // Turning left and normalising bakes the turn into the pixels, giving 24 x 40. The second
    // orientation is not normalised, so it goes into the JPEG as a tag that undoes the turn on
    // loading.
    cameratest::writeFile(tagged, scene.withOrientation(gfx::Image::Orientation::left)
                                      .normalized()
                                      .withOrientation(gfx::Image::Orientation::right)
                                      .jpegData(1.0));
    for (const auto& path : {png, tagged}) {
        device()->loadFile(path.string());
        const gfx::Image fed = device()->image();
        // The loaded image must have the turn applied to its pixels, not carried along as an
        // orientation. Ignoring the tag would show as a size of 24 x 40.
        EXPECT_EQ(fed.orientation(), gfx::Image::Orientation::up) << path;
        EXPECT_EQ(fed.pixelWidth(), 40) << path;
        EXPECT_EQ(fed.pixelHeight(), 24) << path;
        // Size alone cannot reveal a half turn or a mirrored picture, but the four colours can.
        cameratest::expectCorners(cameratest::quarterColours(fed), cameratest::sceneCorners, path.string());
    }

    // A file that is not there or not a picture keeps what was fed.
    const auto junk = cameratest::outputFile("junk.jpg");
    cameratest::writeFile(junk, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    EXPECT_THROW(device()->loadFile(junk.string()), gfx::Error);
    EXPECT_THROW(device()->loadFile(cameratest::outputFile("missing.png").string()), gfx::Error);
    // The width is still that of the tagged scene, the last file the loop loaded, so neither
    // failed load replaced it.
    EXPECT_EQ(device()->image().pixelWidth(), 40);

    // An empty image is accepted, unlike a bad file: the device then delivers empty frames and
    // does not throw.
    device()->setImage(gfx::Image());
    EXPECT_TRUE(device()->image().isEmpty());
    EXPECT_TRUE(device()->currentFrame(camera::VideoOrientation::portrait).isEmpty());
}

TEST_F(CameraDeviceTest, AccessRequestsFollowTheStatusAndTheSimulatedAnswer) {
    using camera::AuthorizationStatus;
    using Answer = camera::CaptureDevice::AccessRequestAnswer;
    EXPECT_EQ(camera::CaptureDevice::authorizationStatus(MediaType::video), AuthorizationStatus::notDetermined);
    EXPECT_EQ(camera::rawValue(AuthorizationStatus::denied), 2);
    EXPECT_EQ(camera::AuthorizationStatus_fromRawValue(3), AuthorizationStatus::authorized);
    // 3 is the highest raw value in use, so 4 gives no status instead of an invalid enum value.
    EXPECT_EQ(camera::AuthorizationStatus_fromRawValue(4), std::nullopt);

    struct Case {
        const char* name;
        std::optional<AuthorizationStatus> before;  // none: not determined
        Answer answer;
        bool granted;
        AuthorizationStatus after;
    };
    // In the last three rows the simulated answer contradicts the status already set, so they pass
    // only if a decided status wins over the answer. In the first two rows the answer itself
    // decides.
    const Case cases[] = {
        {"undetermined, user grants", std::nullopt, Answer::grant, true, AuthorizationStatus::authorized},
        {"undetermined, user denies", std::nullopt, Answer::deny, false, AuthorizationStatus::denied},
        {"denied stays denied", AuthorizationStatus::denied, Answer::grant, false, AuthorizationStatus::denied},
        {"restricted stays", AuthorizationStatus::restricted, Answer::grant, false, AuthorizationStatus::restricted},
        {"authorized stays", AuthorizationStatus::authorized, Answer::deny, true, AuthorizationStatus::authorized},
    };
    for (const auto& c : cases) {
        // The row before has left a decided status behind, which would turn an undetermined row
        // into a decided one.
        camera::CaptureDevice::resetAuthorization();
        if (c.before) camera::CaptureDevice::setAuthorizationStatus(MediaType::video, *c.before);
        camera::CaptureDevice::setAccessRequestAnswer(c.answer);
        // Optional, so that "not answered yet" differs from "answered no".
        std::optional<bool> answered;
        bool onMain = false;
        // The callback writes to locals of this loop pass by reference. settle() runs it before
        // the pass ends, while they still exist.
        camera::CaptureDevice::requestAccess(MediaType::video, [&](bool granted) {
            answered = granted;
            onMain = dispatch::MainQueue::shared().isMainThread();
        });
        EXPECT_FALSE(answered.has_value()) << c.name << ": answers later, not inside the call";
        settle();
        EXPECT_EQ(answered, c.granted) << c.name;
        EXPECT_TRUE(onMain) << c.name;
        EXPECT_EQ(camera::CaptureDevice::authorizationStatus(MediaType::video), c.after) << c.name;
        // The request was for video only, so audio must stay undetermined even after video was
        // granted or denied.
        EXPECT_EQ(camera::CaptureDevice::authorizationStatus(MediaType::audio), AuthorizationStatus::notDetermined)
            << c.name << ": per media type";
    }
}

TEST_F(CameraDeviceTest, ADeniedCameraCannotBeOpened) {
    // A null device is a caller's mistake and throws a standard exception, whereas a refused
    // authorisation gives a camera error with a domain and code.
    EXPECT_THROW(camera::DeviceInput::make(nullptr), std::invalid_argument);
    for (auto status : {camera::AuthorizationStatus::denied, camera::AuthorizationStatus::restricted}) {
        camera::CaptureDevice::setAuthorizationStatus(MediaType::video, status);
        try {
            camera::DeviceInput::make(device());
            ADD_FAILURE() << "opened while " << camera::rawValue(status);
        } catch (const foundation::Error& e) {
            EXPECT_EQ(e.domain(), camera::errorDomain);
            EXPECT_EQ(e.code(), static_cast<std::int64_t>(camera::ErrorCode::notAuthorized));
        }
    }
    // An undetermined status does not block opening: only denied and restricted do.
    for (auto status : {camera::AuthorizationStatus::notDetermined, camera::AuthorizationStatus::authorized}) {
        camera::CaptureDevice::setAuthorizationStatus(MediaType::video, status);
        EXPECT_EQ(camera::DeviceInput::make(device())->device(), device());
    }
}

}  // namespace camera_device_tests
