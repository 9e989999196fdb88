#pragma once

#include <string_view>

#include "gfx/Color.h"

namespace qev {

// Reads a hexadecimal colour text as a 24-bit RGB number and gives the
// opaque colour. Characters that are neither letters nor digits before the
// number ("#", blanks) are passed over; an optional 0x prefix is accepted;
// the digits run to the first non-hexadecimal character. The number is not
// limited to six digits: three digits are a number, not a short form, bits
// above 24 are dropped (alpha never comes from the text), and a number too
// large for 32 bits reads as 0xFFFFFFFF. Nothing to read gives black.
// Never fails.
class ColorFormatter {
public:
    ColorFormatter() = default;
    virtual ~ColorFormatter() = default;

    virtual gfx::Color format(std::string_view string) const;
};

}  // namespace qev
