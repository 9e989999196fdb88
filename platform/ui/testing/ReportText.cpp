/*
 * Formats numbers, rectangles and quoted texts for reports, and counts characters in UTF-8 text.
 */
#include "ui/testing/ReportText.h"

#include <algorithm>
#include <sstream>

namespace ui::testing::report {

// Uses the stream's default of six significant digits, so 0.1234567 becomes "0.123457".
std::string number(double value) {
    std::ostringstream os;
    os << value;
    return os.str();
}

std::string rect(const gfx::Rect& r) {
    return "(" + number(r.origin.x) + " " + number(r.origin.y) + "; " + number(r.size.width) + " " +
           number(r.size.height) + ")";
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '"') {
            out += "\\\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, and only C3
// counts.
std::size_t codePoints(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace ui::testing::report
