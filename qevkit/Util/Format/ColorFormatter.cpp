/*
 * Converts text holding a hexadecimal number to an opaque colour in two steps: a lenient scan
 * yields a 32-bit number, then its low 24 bits are split into red, green and blue. The scan has no
 * failure result, so unreadable text and a real zero both end as black.
 */
#include "Util/Format/ColorFormatter.h"

#include <unicode/uchar.h>

#include <cstdint>
#include <limits>

#include "foundation/Text.h"

namespace qev {

namespace {

// Letters, marks and numbers, as the platform's alphanumeric set has them.
bool colorFormatterIsAlphanumeric(char32_t scalar) {
    return (U_MASK(u_charType(static_cast<UChar32>(scalar))) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

int colorFormatterHexDigit(char32_t scalar) {
    if (scalar >= '0' && scalar <= '9') return static_cast<int>(scalar - '0');
    if (scalar >= 'a' && scalar <= 'f') return static_cast<int>(scalar - 'a') + 10;
    if (scalar >= 'A' && scalar <= 'F') return static_cast<int>(scalar - 'A') + 10;
    return -1;
}

std::uint32_t colorFormatterScanHex(std::string_view string) {
    // Skipping stops at the first letter, mark or number, hexadecimal or not, so "#zFF" reads as 0
    // rather than 0xFF.
    std::u32string scalars = foundation::Text::scalars(string);
    std::size_t pos = 0;
    while (pos < scalars.size() && !colorFormatterIsAlphanumeric(scalars[pos])) ++pos;
    // The size test comes first because it guards both look-ahead reads. Without a hexadecimal
    // digit after the x, the loop below reads the 0 and stops at the x.
    if (pos + 2 < scalars.size() && scalars[pos] == '0' && (scalars[pos + 1] == 'x' || scalars[pos + 1] == 'X') &&
        colorFormatterHexDigit(scalars[pos + 2]) >= 0) {
        pos += 2;
    }
    std::uint64_t value = 0;
    for (; pos < scalars.size(); ++pos) {
        int digit = colorFormatterHexDigit(scalars[pos]);
        if (digit < 0) break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Holding the value at 2^32 marks overflow and keeps long input from wrapping: the next
        // step reaches at most 2^36 + 15 and is held again.
        if (value > std::numeric_limits<std::uint32_t>::max()) value = std::numeric_limits<std::uint32_t>::max() + 1ull;
    }
    return value > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                             : static_cast<std::uint32_t>(value);
}

// A channel divided in single precision, then widened.
double colorFormatterChannel(std::uint32_t value, int shift) {
    return static_cast<double>(static_cast<float>((value >> shift) & 0xFF) / 255.0f);
}

}  // namespace

gfx::Color ColorFormatter::format(std::string_view string) const {
    std::uint32_t value = colorFormatterScanHex(string);
    // FF8000 gives red 255/255 = 1, green 128/255, about 0.502, and blue 0.
    return gfx::Color(colorFormatterChannel(value, 16), colorFormatterChannel(value, 8),
                      colorFormatterChannel(value, 0), 1.0);
}

}  // namespace qev
