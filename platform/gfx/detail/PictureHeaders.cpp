#include "gfx/detail/PictureHeaders.h"

namespace gfx::detail {

namespace {

std::uint16_t headerBigEndian16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Frame headers: every SOFn but DHT (C4), JPG (C8) and DAC (CC).
bool headerIsFrameMarker(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers with a length the decoder reads or skips: frame headers, tables
// (DHT C4, DAC CC, DQT DB, DRI DD), a scan's header (DA), the number of lines
// (DC), application data (E0-EF) and comments (FE).
bool headerIsKnownMarker(std::uint8_t marker) {
    return (marker >= 0xC0 && marker <= 0xCF && marker != 0xC8) || marker == 0xDA || marker == 0xDB ||
           marker == 0xDC || marker == 0xDD || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// Of those, the ones the decoder passes over by their length.
bool headerIsSkippedMarker(std::uint8_t marker) {
    return marker == 0xDC || (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

}  // namespace

bool looksLikePNG(std::span<const std::uint8_t> data) {
    static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() < 8) return false;
    for (int i = 0; i < 8; ++i) {
        if (data[i] != signature[i]) return false;
    }
    return true;
}

bool looksLikeJPEG(std::span<const std::uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

std::optional<DeclaredPicture> declaredJPEG(std::span<const std::uint8_t> data) {
    if (!looksLikeJPEG(data)) return std::nullopt;
    std::optional<DeclaredPicture> picture;
    const std::size_t n = data.size();
    std::size_t p = 2;
    while (p < n) {
        // Bytes between segments are skipped up to the next marker, as the
        // decoder skips them (with a warning); so are fill bytes.
        while (p < n && data[p] != 0xFF) ++p;
        while (p < n && data[p] == 0xFF) ++p;
        if (p >= n) break;
        const std::uint8_t marker = data[p++];
        if (marker == 0xD9) break;                                                // end of picture
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length
        // The decoder stops at a marker it does not know, except inside a
        // scan with restart intervals, where it drops the marker and looks
        // for the next one instead of skipping its length: either way this
        // walk would not follow it.
        if (!headerIsKnownMarker(marker)) return std::nullopt;
        if (p + 2 > n) break;
        const std::size_t length = headerBigEndian16(&data[p]);
        if (length < 2) {
            // What the decoder only skips (application data, comments) it
            // skips by the length less its own two bytes, so by none; what
            // it reads, it refuses.
            if (!headerIsSkippedMarker(marker)) return std::nullopt;
            p += 2;
            continue;
        }
        if (headerIsFrameMarker(marker) && !picture) {
            if (p + 7 > n) break;
            picture = DeclaredPicture{};
            picture->height = headerBigEndian16(&data[p + 3]);
            picture->width = headerBigEndian16(&data[p + 5]);
        }
        p += length;
        if (marker != 0xDA) continue;
        if (!picture) return std::nullopt;
        if (++picture->scans > kMaxJpegScans) break;
        // The scan's coded data runs to the next marker other than a
        // stuffed zero or a restart.
        while (p + 1 < n) {
            if (data[p] == 0xFF && data[p + 1] != 0x00 && !(data[p + 1] >= 0xD0 && data[p + 1] <= 0xD7) &&
                data[p + 1] != 0xFF) {
                break;
            }
            ++p;
        }
    }
    return picture;
}

}  // namespace gfx::detail
