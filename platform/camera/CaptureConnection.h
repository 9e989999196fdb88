#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "camera/CaptureDevice.h"
#include "camera/CaptureTypes.h"

namespace camera {

// The link from a session's device to one consumer of its pictures (a photo
// output, a preview layer). It exists while the session has a device of its
// media; it carries how the pictures are turned.
//
// Thread-safe: the orientation is written on the main queue and read on the
// session queue.
class CaptureConnection {
public:
    CaptureConnection(std::shared_ptr<CaptureDevice> device, MediaType mediaType);

    MediaType mediaType() const { return mediaType_; }
    // The device whose pictures flow through the connection.
    std::shared_ptr<CaptureDevice> device() const;

    bool isVideoOrientationSupported() const { return mediaType_ == MediaType::video; }
    // Portrait until set.
    VideoOrientation videoOrientation() const { return orientation_.load(); }
    void setVideoOrientation(VideoOrientation orientation) { orientation_.store(orientation); }

    // For the session: the device changed (another input of the same media).
    void setDevice(std::shared_ptr<CaptureDevice> device);

private:
    const MediaType mediaType_;
    mutable std::mutex mutex_;
    std::shared_ptr<CaptureDevice> device_;
    std::atomic<VideoOrientation> orientation_{VideoOrientation::portrait};
};

}  // namespace camera
