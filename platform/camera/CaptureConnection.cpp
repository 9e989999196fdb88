/*
 * Guards the connection's device pointer with a mutex, so the session can swap cameras while
 * another thread reads it; callers get their own shared reference.
 */
#include "camera/CaptureConnection.h"

namespace camera {

CaptureConnection::CaptureConnection(std::shared_ptr<CaptureDevice> device, MediaType mediaType)
    : mediaType_(mediaType), device_(std::move(device)) {}

std::shared_ptr<CaptureDevice> CaptureConnection::device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

void CaptureConnection::setDevice(std::shared_ptr<CaptureDevice> device) {
    std::lock_guard lock(mutex_);
    device_ = std::move(device);
}

}  // namespace camera
