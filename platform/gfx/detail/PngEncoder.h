#pragma once

// Internal to the gfx layer: the PNG writer behind Image::pngData and the
// file writers.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace gfx::detail {

// One premultiplied ARGB word as straight-alpha bytes.
inline void straightRGBA(std::uint32_t word, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a) {
    const std::uint32_t alpha = word >> 24;
    a = static_cast<std::uint8_t>(alpha);
    if (alpha == 255) {
        r = static_cast<std::uint8_t>(word >> 16);
        g = static_cast<std::uint8_t>(word >> 8);
        b = static_cast<std::uint8_t>(word);
        return;
    }
    if (alpha == 0) {
        r = g = b = 0;
        return;
    }
    auto unmul = [alpha](std::uint32_t c) {
        const std::uint32_t v = (c * 255 + alpha / 2) / alpha;
        return static_cast<std::uint8_t>(v > 255 ? 255 : v);
    };
    r = unmul((word >> 16) & 0xFF);
    g = unmul((word >> 8) & 0xFF);
    b = unmul(word & 0xFF);
}

// Encodes `height` rows of `width` premultiplied ARGB words (stride
// `width`) as an 8-bit RGBA PNG, in one pass, handing the file's bytes to
// `write` as they are made. The rows are read one at a time, so no second
// copy of the picture is made.
//
// Tuned for pictures of screens, which are what gets written most: every
// row is filtered against the row above, and deflate runs at its fastest
// level. Flat colour and text turn into long runs of zeros that the fast
// level compresses nearly as well as the default one, in a fraction of the
// time. Throws gfx::Error when zlib fails; exceptions from `write` pass
// through.
void encodePNG(const std::uint32_t* argb, int width, int height,
               const std::function<void(const std::uint8_t*, std::size_t)>& write);

// encodePNG into the file at `path` (replaced). Throws gfx::Error naming
// the path when it cannot be written.
void writePNGFile(const std::uint32_t* argb, int width, int height, const std::string& path);

}  // namespace gfx::detail
