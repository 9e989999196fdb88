#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "camera/CaptureOutput.h"
#include "camera/CaptureTypes.h"
#include "camera/DeviceInput.h"
#include "dispatch/Executor.h"

namespace camera {

// Joins camera inputs to outputs and runs the flow of pictures between them.
//
// Configuration: changes may be grouped between `beginConfiguration` and
// `commitConfiguration` (nested pairs count); each change applies at once.
// While the session has a video input, every output in it has a video
// connection to that input's device.
//
// Running state: `startRunning` / `stopRunning`; each change posts
// `didStartRunningNotification` / `didStopRunningNotification` on
// foundation::NotificationCenter::defaultCenter(), with the session as the
// object, on the thread that made the change.
//
// The session queue: the serial queue the owner drives the session from.
// Outputs deliver their results there (a photo output's delegate), so the
// owner's session work and its results never overlap. Without one they are
// delivered on the main queue.
//
// Thread-safe; meant to be configured from one session queue while the main
// thread reads it for previews.
class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    static constexpr const char* didStartRunningNotification = "CaptureSessionDidStartRunningNotification";
    static constexpr const char* didStopRunningNotification = "CaptureSessionDidStopRunningNotification";

    static std::shared_ptr<CaptureSession> make() { return std::make_shared<CaptureSession>(); }

    CaptureSession() = default;
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    // High until set.
    SessionPreset sessionPreset() const;
    void setSessionPreset(SessionPreset preset);
    bool canSetSessionPreset(SessionPreset) const { return true; }

    void beginConfiguration();
    // Throws std::logic_error without a matching begin.
    void commitConfiguration();
    // True between a begin and its commit.
    bool isConfiguring() const;

    // False for null, for an input already in a session (this one or
    // another), for a second input of the same device, and for a device told
    // `cannotAddInput`.
    bool canAddInput(const std::shared_ptr<DeviceInput>& input) const;
    // Throws std::invalid_argument when canAddInput says no.
    void addInput(const std::shared_ptr<DeviceInput>& input);
    // An input that is not here is ignored.
    void removeInput(const std::shared_ptr<DeviceInput>& input);
    std::vector<std::shared_ptr<DeviceInput>> inputs() const;

    // False for null, for an output already in a session, for a second
    // output of the same class, and while an input's device is told
    // `cannotAddOutput`.
    bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
    // Throws std::invalid_argument when canAddOutput says no.
    void addOutput(const std::shared_ptr<CaptureOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureOutput>& output);
    std::vector<std::shared_ptr<CaptureOutput>> outputs() const;

    // Throws std::logic_error between begin and commit. Starting a running
    // session (or stopping a stopped one) changes nothing and posts nothing.
    void startRunning();
    void stopRunning();
    bool isRunning() const;

    std::shared_ptr<dispatch::Executor> sessionQueue() const;
    void setSessionQueue(std::shared_ptr<dispatch::Executor> queue);

    // The device of the first video input, or null: what previews show and
    // photos take.
    std::shared_ptr<CaptureDevice> videoDevice() const;

private:
    // Under mutex_: gives every output the video connection of the current
    // video device (or takes it away).
    void reconnectLocked();
    std::shared_ptr<CaptureDevice> videoDeviceLocked() const;

    mutable std::mutex mutex_;
    SessionPreset preset_ = SessionPreset::high;
    int configurationDepth_ = 0;
    bool running_ = false;
    std::vector<std::shared_ptr<DeviceInput>> inputs_;
    std::vector<std::shared_ptr<CaptureOutput>> outputs_;
    std::shared_ptr<dispatch::Executor> sessionQueue_;
};

}  // namespace camera
