#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "camera/CaptureDevice.h"

namespace camera {

// A query for cameras: of these types (in this order of preference), giving
// this media, at this position (unspecified: any). `devices()` answers anew
// on every read, so a device that comes or goes (a test's noDevice) shows.
class DiscoverySession {
public:
    DiscoverySession(std::vector<DeviceType> deviceTypes, std::optional<MediaType> mediaType, DevicePosition position);

    static std::shared_ptr<DiscoverySession> make(std::vector<DeviceType> deviceTypes,
                                                  std::optional<MediaType> mediaType, DevicePosition position) {
        return std::make_shared<DiscoverySession>(std::move(deviceTypes), mediaType, position);
    }

    // The available matching devices, ordered by `deviceTypes` and then by
    // registration.
    std::vector<std::shared_ptr<CaptureDevice>> devices() const;

    const std::vector<DeviceType>& deviceTypes() const { return deviceTypes_; }
    std::optional<MediaType> mediaType() const { return mediaType_; }
    DevicePosition position() const { return position_; }

private:
    std::vector<DeviceType> deviceTypes_;
    std::optional<MediaType> mediaType_;
    DevicePosition position_;
};

}  // namespace camera
