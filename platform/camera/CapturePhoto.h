#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "camera/PhotoSettings.h"

namespace camera {

// The result of one capture, handed to the capture delegate.
class CapturePhoto {
public:
    CapturePhoto(PhotoSettings resolvedSettings, std::optional<std::vector<std::uint8_t>> fileData)
        : settings_(resolvedSettings), fileData_(std::move(fileData)) {}

    // The encoded file (JPEG, with the picture's orientation as its EXIF
    // tag), or none when the capture produced no data.
    const std::optional<std::vector<std::uint8_t>>& fileDataRepresentation() const { return fileData_; }
    // The settings the capture was asked with.
    const PhotoSettings& resolvedSettings() const { return settings_; }

private:
    PhotoSettings settings_;
    std::optional<std::vector<std::uint8_t>> fileData_;
};

}  // namespace camera
