#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

// Internal to the gfx layer: what a PNG or JPEG file declares about itself,
// read from its headers without decoding it, so that a picture over the
// limits is refused before a decoder allocates for it or works through it.

namespace gfx::detail {

// Progressive JPEG encoders write about ten scans; each further scan makes
// the decoder go over the whole picture again.
inline constexpr int kMaxJpegScans = 100;

struct DeclaredPicture {
    long long width = 0;
    long long height = 0;
    // The scans before the end of the picture, counted up to one past
    // kMaxJpegScans.
    int scans = 0;
};

// Whether the data starts as a PNG or a JPEG file does.
bool looksLikePNG(std::span<const std::uint8_t> data);
bool looksLikeJPEG(std::span<const std::uint8_t> data);

// The size in the JPEG's first frame header, and its scans, found by walking
// its markers (and over the coded data of each scan) as libjpeg does; none
// when no frame header comes before the first scan or the end, or when the
// walk meets what it cannot follow as libjpeg would (a marker libjpeg does
// not know, a length below 2 where libjpeg reads the segment): then the
// scans cannot be counted.
std::optional<DeclaredPicture> declaredJPEG(std::span<const std::uint8_t> data);

}  // namespace gfx::detail
