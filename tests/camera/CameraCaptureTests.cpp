// Sessions and photo capture: a session set up the way the camera screen
// does it, on its own serial "session Queue", then a photo, with every
// injected failure.

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "CameraTestSupport.h"
#include "camera/CaptureSession.h"
#include "camera/DeviceInput.h"
#include "camera/DiscoverySession.h"
#include "foundation/NotificationCenter.h"
#include "gfx/Error.h"

namespace camera_capture_tests {

using camera::InjectedFailure;
using camera::VideoOrientation;
using cameratest::CameraTest;

// Counts deliveries in a counter kept outside the object, so a test can still read it after the
// delegate is gone. It is atomic because the callback may run on another thread than the test's.
class CountingDelegate : public camera::PhotoCaptureDelegate {
public:
    explicit CountingDelegate(std::shared_ptr<std::atomic<int>> count) : count_(std::move(count)) {}
    void photoOutput(camera::PhotoOutput&, const camera::CapturePhoto&,
                     const std::optional<foundation::Error>&) override {
        ++*count_;
    }

private:
    std::shared_ptr<std::atomic<int>> count_;
};

// Gives each test a new queue, session and output. setUpAndStart() and shoot() post their work to
// the session queue and then call settle(), so a test reads the results only after that work is
// done.
class CameraCaptureTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        sessionQueue = dispatch::SerialQueue::make("session Queue");
        session = camera::CaptureSession::make();
        session->setSessionQueue(sessionQueue);
        output = camera::PhotoOutput::make();
        // Unequal sides, 40 by 24, make a quarter turn show up in the picture's size as well as in
        // its corners.
        device()->setImage(cameratest::quarters(40, 24));
    }

    // What the screen's setup does, in its order; every way out commits.
    void setUpSession() {
        session->setSessionPreset(camera::SessionPreset::photo);
        session->beginConfiguration();
        camera::DiscoverySession discovery(
            {camera::DeviceType::builtInDualCamera, camera::DeviceType::builtInWideAngleCamera,
             camera::DeviceType::builtInTrueDepthCamera},
            camera::MediaType::video, camera::DevicePosition::unspecified);
        const auto devices = discovery.devices();
        // Leaving without the commit would keep the configuration open, and startRunning() throws
        // while one is open.
        if (devices.empty()) return session->commitConfiguration();
        std::shared_ptr<camera::DeviceInput> input;
        try {
            input = camera::DeviceInput::make(devices.front());
        } catch (const foundation::Error& e) {
            // Kept for the test to inspect, as an exception must not leave the block running on
            // the queue.
            inputError = e;
            return session->commitConfiguration();
        }
        if (!session->canAddInput(input)) return session->commitConfiguration();
        session->addInput(input);
        try {
            // When the lock fails, the throw skips the zoom, which stays at its default. Unlike a
            // failed input this does not end the setup: the output is still added.
            devices.front()->lockForConfiguration();
            devices.front()->setVideoZoomFactor(1.5);
            devices.front()->unlockForConfiguration();
        } catch (const foundation::Error& e) {
            lockError = e;
        }
        output->setPreparedPhotoSettingsArray({camera::PhotoSettings(camera::VideoCodecType::jpeg)});
        // When refused, the output stays outside the session and has no connection, so a later
        // capture ends in noVideoConnection.
        if (session->canAddOutput(output)) session->addOutput(output);
        session->commitConfiguration();
    }

    void setUpAndStart() {
        sessionQueue->async([this] {
            setUpSession();
            // Runs however the setup ended, so the session is running even without an input or
            // output. The error cases count on that.
            if (!session->isRunning()) session->startRunning();
        });
        settle();
    }

    // What the shutter does: the orientation goes on the connection, then
    // a capture with new settings, both on the session queue.
    std::shared_ptr<cameratest::RecordingDelegate> shoot(VideoOrientation orientation = VideoOrientation::portrait) {
        // Told which queue to expect, the delegate can record whether the answer arrived there.
        auto delegate = std::make_shared<cameratest::RecordingDelegate>(sessionQueue);
        sessionQueue->async([this, orientation, delegate] {
            // There is no connection without both a video input and the output in the session. The
            // capture is made all the same, so the delegate gets to hear the error.
            if (auto connection = output->connection(camera::MediaType::video)) {
                connection->setVideoOrientation(orientation);
            }
            output->capturePhoto(camera::PhotoSettings(), delegate);
        });
        settle();
        return delegate;
    }

    std::shared_ptr<dispatch::SerialQueue> sessionQueue;
    std::shared_ptr<camera::CaptureSession> session;
    std::shared_ptr<camera::PhotoOutput> output;
    // Written on the session queue by setUpSession() and read by the test after settle().
    std::optional<foundation::Error> inputError, lockError;
};

// One running session takes four photos, one per orientation, and each is decoded and compared
// with the scene. The expected sizes remain 40 and 24 although the setup zooms to 1.5.
TEST_F(CameraCaptureTest, APhotoIsTheFedSceneAsJPEGTaggedByTheConnectionOrientation) {
    setUpAndStart();
    EXPECT_FALSE(session->isConfiguring());
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(session->sessionPreset(), camera::SessionPreset::photo);
    ASSERT_EQ(session->inputs().size(), 1u);
    ASSERT_EQ(session->outputs().size(), 1u);
    EXPECT_EQ(device()->videoZoomFactor(), 1.5);
    EXPECT_EQ(output->preparedPhotoSettingsArray().size(), 1u);
    const auto& [tl, tr, bl, br] = cameratest::sceneCorners;
    struct Case {
        VideoOrientation orientation;
        gfx::Image::Orientation tag;
        bool upright;  // displayed with the scene's width and height
        cameratest::Corners shown;
    };
    // All four rows fit one stored picture, 24 wide and 40 high: the scene turned a quarter
    // counterclockwise, with tr, br on top and tl, bl below. Only the tag differs. `up` shows it
    // as stored; `right` turns it a quarter clockwise, which brings bl's tl to the top left and
    // restores the scene at 40 by 24.
    const Case cases[] = {
        {VideoOrientation::portrait, gfx::Image::Orientation::right, true, {tl, tr, bl, br}},
        {VideoOrientation::landscapeRight, gfx::Image::Orientation::up, false, {tr, br, tl, bl}},
        {VideoOrientation::landscapeLeft, gfx::Image::Orientation::down, false, {bl, tl, br, tr}},
        {VideoOrientation::portraitUpsideDown, gfx::Image::Orientation::left, true, {br, bl, tr, tl}},
    };
    for (const auto& c : cases) {
        const std::string what = "orientation " + std::to_string(camera::rawValue(c.orientation));
        auto delegate = shoot(c.orientation);
        // The delegate's fields are filled in on the session queue, so they are read under its
        // mutex.
        std::lock_guard lock(delegate->mutex);
        ASSERT_EQ(delegate->calls, 1) << what;
        EXPECT_TRUE(delegate->onExpectedQueue) << what << ": delivered on the session queue";
        EXPECT_FALSE(delegate->error.has_value()) << what;
        // An ASSERT, because the next line dereferences the data; an EXPECT would carry on with an
        // empty optional.
        ASSERT_TRUE(delegate->data.has_value()) << what;
        const gfx::Image photo = gfx::Image::decode(*delegate->data);
        EXPECT_EQ(photo.orientation(), c.tag) << what;
        // Applies the tag to the pixels, so that size and corners can be checked as a viewer would
        // see them.
        const gfx::Image shown = photo.normalized();
        EXPECT_EQ(shown.pixelWidth(), c.upright ? 40 : 24) << what;
        EXPECT_EQ(shown.pixelHeight(), c.upright ? 24 : 40) << what;
        cameratest::expectCorners(cameratest::quarterColours(shown), c.shown, what);
    }
}

// Runs the same setup and one photo per injected failure, and checks how far the setup came, which
// error was kept and what the delegate received.
TEST_F(CameraCaptureTest, EveryInjectedFailureEndsTheWayTheScreenExpects) {
    enum class Data { none, decodable, undecodable };
    // `inputs` and `outputs` are the counts left in the session after setup. `inputError` and
    // `lockError` come from the setup, `captureError` and `data` from the photo.
    struct Case {
        InjectedFailure failure;
        std::size_t inputs, outputs;
        std::optional<camera::ErrorCode> inputError;
        bool lockError;
        std::optional<camera::ErrorCode> captureError;
        Data data;
    };
    using E = camera::ErrorCode;
    // The first three rows stop before the output is added, hence 0 and 0. With cannotAddOutput
    // the input is already in, hence 1 and 0. The last four have a complete session: lockFails
    // costs only the zoom, and noData ends with neither an error nor data.
    const Case cases[] = {
        {InjectedFailure::noDevice, 0, 0, std::nullopt, false, E::noVideoConnection, Data::none},
        {InjectedFailure::inputFails, 0, 0, E::deviceUnavailable, false, E::noVideoConnection, Data::none},
        {InjectedFailure::cannotAddInput, 0, 0, std::nullopt, false, E::noVideoConnection, Data::none},
        {InjectedFailure::cannotAddOutput, 1, 0, std::nullopt, false, E::noVideoConnection, Data::none},
        {InjectedFailure::lockFails, 1, 1, std::nullopt, true, std::nullopt, Data::decodable},
        {InjectedFailure::captureError, 1, 1, std::nullopt, false, E::captureFailed, Data::none},
        {InjectedFailure::noData, 1, 1, std::nullopt, false, std::nullopt, Data::none},
        {InjectedFailure::undecodableData, 1, 1, std::nullopt, false, std::nullopt, Data::undecodable},
    };
    for (const auto& c : cases) {
        const std::string what = "failure " + std::to_string(static_cast<int>(c.failure));
        // A fresh screen each time: session, output, device.
        session = camera::CaptureSession::make();
        session->setSessionQueue(sessionQueue);
        output = camera::PhotoOutput::make();
        inputError.reset();
        lockError.reset();
        // The reset goes first, so the image and failure set after it remain. It also has to undo
        // the zoom: the case before lockFails leaves 1.5, and lockFails expects 1.0.
        device()->reset();
        device()->setImage(cameratest::quarters(40, 24));
        device()->injectFailure(c.failure);

        setUpAndStart();
        EXPECT_FALSE(session->isConfiguring()) << what << ": the configuration is committed";
        EXPECT_TRUE(session->isRunning()) << what;
        EXPECT_EQ(session->inputs().size(), c.inputs) << what;
        EXPECT_EQ(session->outputs().size(), c.outputs) << what;
        EXPECT_EQ(inputError.has_value(), c.inputError.has_value()) << what;
        // The EXPECT above does not stop the test on a mismatch, so both optionals are checked
        // before either is dereferenced.
        if (inputError && c.inputError) {
            EXPECT_EQ(inputError->domain(), camera::errorDomain) << what;
            EXPECT_EQ(inputError->code(), static_cast<std::int64_t>(*c.inputError)) << what;
        }
        EXPECT_EQ(lockError.has_value(), c.lockError) << what;
        if (c.lockError) {
            EXPECT_EQ(device()->videoZoomFactor(), 1.0) << what << ": default zoom";
        }

        auto delegate = shoot();
        std::lock_guard lock(delegate->mutex);
        ASSERT_EQ(delegate->calls, 1) << what;
        // An output in no session has no session queue to answer on.
        EXPECT_EQ(delegate->onExpectedQueue, c.outputs == 1) << what;
        // Without a session the answer comes on the main thread instead, so exactly one of this
        // and onExpectedQueue is true.
        EXPECT_EQ(delegate->onMainThread, c.outputs == 0) << what;
        ASSERT_EQ(delegate->error.has_value(), c.captureError.has_value()) << what;
        if (c.captureError) {
            EXPECT_EQ(delegate->error->domain(), camera::errorDomain) << what;
            EXPECT_EQ(delegate->error->code(), static_cast<std::int64_t>(*c.captureError)) << what;
            EXPECT_FALSE(delegate->error->localizedDescription().empty()) << what;
        }
        switch (c.data) {
            case Data::none:
                EXPECT_FALSE(delegate->data.has_value()) << what;
                break;
            case Data::decodable:
                ASSERT_TRUE(delegate->data.has_value()) << what;
                EXPECT_NO_THROW(gfx::Image::decode(*delegate->data)) << what;
                break;
            case Data::undecodable:
                ASSERT_TRUE(delegate->data.has_value()) << what;
                EXPECT_FALSE(delegate->data->empty()) << what;
                EXPECT_THROW(gfx::Image::decode(*delegate->data), gfx::Error) << what;
                break;
        }
    }
}

// Goes through the conditions of a capture one at a time: no session, a session not started, then
// a running one without a picture. Each step mends the previous cause, so the next error must have
// its own.
TEST_F(CameraCaptureTest, CapturesWithoutARunningCameraOrPictureEndInErrors) {
    // Not in a session, no session queue: an error on the main queue.
    auto loose = std::make_shared<cameratest::RecordingDelegate>();
    camera::PhotoOutput::make()->capturePhoto(camera::PhotoSettings(), loose);
    // Read before settle(), this shows that the error is delivered later and not from within
    // capturePhoto().
    EXPECT_EQ(loose->calls, 0) << "never inside the call";
    settle();
    ASSERT_EQ(loose->calls, 1);
    EXPECT_TRUE(loose->onMainThread);
    EXPECT_EQ(loose->error->code(), static_cast<std::int64_t>(camera::ErrorCode::noVideoConnection));

    // Set up but not started.
    sessionQueue->async([this] { setUpSession(); });
    settle();
    // Input and output are in place now, so the connection exists and only the missing start can
    // fail.
    auto idle = shoot();
    EXPECT_EQ(idle->error->code(), static_cast<std::int64_t>(camera::ErrorCode::sessionNotRunning));

    // Running, but the camera sees nothing.
    device()->setImage(gfx::Image());
    // The setup from the previous step still stands, so starting is all that is left to do.
    sessionQueue->async([this] { session->startRunning(); });
    settle();
    auto blind = shoot();
    EXPECT_EQ(blind->error->code(), static_cast<std::int64_t>(camera::ErrorCode::noFrame));
    EXPECT_FALSE(blind->data.has_value());
}

// Misuse throws to the caller, unlike a camera failure, which reaches the delegate as an error.
TEST_F(CameraCaptureTest, MisusedCapturesAreRefusedAtTheCall) {
    setUpAndStart();
    auto delegate = std::make_shared<cameratest::RecordingDelegate>(sessionQueue);
    EXPECT_THROW(output->capturePhoto(camera::PhotoSettings(), nullptr), std::invalid_argument);
    EXPECT_THROW(output->capturePhoto(camera::PhotoSettings(camera::VideoCodecType::hevc), delegate),
                 std::invalid_argument);
    EXPECT_THROW(output->setPreparedPhotoSettingsArray({camera::PhotoSettings(camera::VideoCodecType::hevc)}),
                 std::invalid_argument);
    EXPECT_EQ(output->availablePhotoCodecTypes(), std::vector<camera::VideoCodecType>{camera::VideoCodecType::jpeg});

    const camera::PhotoSettings once;
    output->capturePhoto(once, delegate);
    // Settings serve for one capture. The second use is refused while the first is still under
    // way, and the count of 1 below shows that no refused call reached the delegate.
    EXPECT_THROW(output->capturePhoto(once, delegate), std::invalid_argument);
    settle();
    EXPECT_EQ(delegate->calls, 1);

    // The delegate is held weakly: one gone before delivery hears nothing.
    auto heard = std::make_shared<std::atomic<int>>(0);
    std::weak_ptr<CountingDelegate> watch;
    // `gone` dies when this block ends. The queue is serial and answers are delivered on it, so
    // none can arrive before that. Capturing `watch` by reference works because settle() waits for
    // the block before the test goes on.
    sessionQueue->async([this, heard, &watch] {
        auto gone = std::make_shared<CountingDelegate>(heard);
        watch = gone;
        output->capturePhoto(camera::PhotoSettings(), gone);
    });
    settle();
    // An expired pointer proves that the output kept no strong reference; otherwise the zero below
    // could merely mean a late delivery.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(heard->load(), 0);
}

// Works directly on the test's thread and never starts the session, so every result can be read at
// once without settle().
TEST_F(CameraCaptureTest, SessionMembershipAndConfigurationRules) {
    EXPECT_THROW(session->commitConfiguration(), std::logic_error);
    // Two begins need two commits: the first commit leaves one configuration open, the second
    // closes it.
    session->beginConfiguration();
    session->beginConfiguration();
    EXPECT_THROW(session->startRunning(), std::logic_error);
    session->commitConfiguration();
    EXPECT_TRUE(session->isConfiguring()) << "pairs nest";
    session->commitConfiguration();
    EXPECT_FALSE(session->isConfiguring());

    auto input = camera::DeviceInput::make(device());
    EXPECT_FALSE(session->canAddInput(nullptr));
    EXPECT_THROW(session->addInput(nullptr), std::invalid_argument);
    session->addInput(input);
    EXPECT_FALSE(session->canAddInput(input)) << "already here";
    EXPECT_FALSE(session->canAddInput(camera::DeviceInput::make(device()))) << "same device twice";
    // A second session shows that an input or output belongs to one session at a time, and below,
    // that removing it frees it for another.
    auto other = camera::CaptureSession::make();
    EXPECT_FALSE(other->canAddInput(input)) << "one session at a time";

    EXPECT_EQ(output->connection(camera::MediaType::video), nullptr) << "not in a session";
    session->addOutput(output);
    auto connection = output->connection(camera::MediaType::video);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->device(), device());
    EXPECT_EQ(connection->videoOrientation(), VideoOrientation::portrait);
    EXPECT_EQ(output->connection(camera::MediaType::audio), nullptr);
    EXPECT_FALSE(session->canAddOutput(camera::PhotoOutput::make())) << "one photo output per session";
    EXPECT_FALSE(other->canAddOutput(output));

    // The output is still in the session at this point, so losing the connection is due to the
    // camera alone.
    session->removeInput(input);
    EXPECT_EQ(output->connection(camera::MediaType::video), nullptr) << "no camera, no connection";
    EXPECT_TRUE(other->canAddInput(input));
    session->removeOutput(output);
    EXPECT_TRUE(other->canAddOutput(output));
}

// Only real changes are posted: of the four calls, the repeated start and the repeated stop add
// nothing, which leaves two entries.
TEST_F(CameraCaptureTest, RunningChangesArePosted) {
    std::vector<std::string> seen;
    auto& center = foundation::NotificationCenter::defaultCenter();
    auto observer = center.addObserver(std::nullopt, session, [&](const foundation::Notification& n) {
        // Reading isRunning() inside the observer shows that the state has already changed when
        // the notification goes out.
        seen.push_back(n.name + (session->isRunning() ? " running" : " stopped"));
    });
    session->startRunning();
    session->startRunning();
    session->stopRunning();
    session->stopRunning();
    // The observer refers to the local `seen`, so it is removed before that goes out of scope.
    center.removeObserver(observer);
    EXPECT_EQ(seen,
              (std::vector<std::string>{std::string(camera::CaptureSession::didStartRunningNotification) + " running",
                                        std::string(camera::CaptureSession::didStopRunningNotification) + " stopped"}));
}

}  // namespace camera_capture_tests
