#pragma once

#include <cstdint>

#include "camera/CaptureTypes.h"

namespace camera {

// What one capture should produce. Every settings object made gets its own
// unique ID (copies share it); an output takes each ID for one capture only.
class PhotoSettings {
public:
    // JPEG, the only codec an output here can encode.
    PhotoSettings();
    // The format's codec ("format: [codec key: codec]").
    explicit PhotoSettings(VideoCodecType codec);

    VideoCodecType codec() const { return codec_; }
    std::int64_t uniqueID() const { return uniqueID_; }

private:
    VideoCodecType codec_;
    std::int64_t uniqueID_;
};

}  // namespace camera
