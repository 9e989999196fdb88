/*
 * Opens a device as a session input, refusing in turn a null device, one whose media access is
 * denied or restricted, and one told to fail.
 */
#include "camera/DeviceInput.h"

#include <stdexcept>

#include "foundation/Error.h"

namespace camera {

std::shared_ptr<DeviceInput> DeviceInput::make(const std::shared_ptr<CaptureDevice>& device) {
    if (!device) throw std::invalid_argument("DeviceInput: no device to open");
    // A device that gives video is checked against the video permission alone, even if it also
    // gives audio.
    const MediaType media = device->hasMediaType(MediaType::video) ? MediaType::video : MediaType::audio;
    const AuthorizationStatus status = CaptureDevice::authorizationStatus(media);
    // notDetermined passes, so an input can be made before the user has answered.
    if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted) {
        throw foundation::Error(errorDomain, static_cast<std::int64_t>(ErrorCode::notAuthorized),
                                "This app is not authorized to use " + device->localizedName() + ".");
    }
    if (device->hasFailure(InjectedFailure::inputFails)) {
        throw foundation::Error(errorDomain, static_cast<std::int64_t>(ErrorCode::deviceUnavailable),
                                "Cannot use " + device->localizedName() + ".");
    }
    return std::shared_ptr<DeviceInput>(new DeviceInput(device));
}

DeviceInput::DeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

}  // namespace camera
