#pragma once

#include <atomic>
#include <memory>

#include "camera/CaptureDevice.h"

namespace camera {

class CaptureSession;

// A device opened as the source of a capture session. An input belongs to
// at most one session at a time.
class DeviceInput {
public:
    // Opens `device`. Throws std::invalid_argument for a null device and
    // foundation::Error (`errorDomain`) when the device cannot be used:
    // ErrorCode::notAuthorized while access to its media is denied or
    // restricted, ErrorCode::deviceUnavailable when it fails to open (a
    // device told `inputFails`). The error's description names the device.
    static std::shared_ptr<DeviceInput> make(const std::shared_ptr<CaptureDevice>& device);

    const std::shared_ptr<CaptureDevice>& device() const { return device_; }

private:
    explicit DeviceInput(std::shared_ptr<CaptureDevice> device);

    friend class CaptureSession;
    const std::shared_ptr<CaptureDevice> device_;
    // The session holding the input (identity only), or null.
    std::atomic<const CaptureSession*> owner_{nullptr};
};

}  // namespace camera
