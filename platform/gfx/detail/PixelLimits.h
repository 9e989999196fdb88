#pragma once

// Internal to the gfx layer: the largest bitmap a canvas or a decoder makes.
// Cairo's image surfaces stop at 32767 pixels a side, so the canvas, which
// draws through Cairo, and everything that hands it an image share that
// limit; the pixel count keeps a forged header from allocating gigabytes.

namespace gfx::detail {

inline constexpr int kMaxPixelSide = 32767;
inline constexpr long long kMaxPixelCount = 16384LL * 16384LL;

// Whether a bitmap of this many pixels (not rounded yet) stays within both.
inline bool pixelSizeWithinLimits(double width, double height) {
    return width <= kMaxPixelSide && height <= kMaxPixelSide && width * height <= double(kMaxPixelCount);
}

}  // namespace gfx::detail
