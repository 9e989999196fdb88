/*
 * Filters text down to what an input can draw, in a single pass over the UTF-8 bytes. The two
 * modes differ only in line breaks: one turns each into a space, the other keeps them. Attributed
 * text is filtered run by run with the same function, so the rules hold for both kinds.
 */
#include "ui/ShownText.h"

namespace ui {

namespace {

enum class ShownTextLines { one, several };

std::string shownTextOf(std::string_view text, ShownTextLines lines) {
    const bool oneLine = lines == ShownTextLines::one;
    // Reads 0 past the end, so looking ahead from the last byte matches none of the sequences
    // tested below.
    auto byte = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = byte(i);
        if (c == '\r' || c == '\n') {
            if (!oneLine) {
                out.push_back(static_cast<char>(c));
                continue;
            }
            // CR LF counts as one break: "a\r\nb" becomes "a b", with one space.
            if (c == '\r' && byte(i + 1) == '\n') ++i;
            out.push_back(' ');
        } else if (c == '\t') {
            out.push_back('\t');
        } else if (c < 0x20 || c == 0x7F) {
            // No glyph: dropped.
        } else if (c == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0x9F) {
            // U+0080 to U+009F; only NEL among them breaks a line.
            if (byte(i + 1) == 0x85) {
                if (oneLine) {
                    out.push_back(' ');
                } else {
                    out.append(text.substr(i, 2));
                }
            }
            // Skips the second byte of the pair, whether the character was dropped, replaced or
            // copied.
            ++i;
        } else if (oneLine && c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) {
            // The line and paragraph separators.
            out.push_back(' ');
            i += 2;
        } else {
            // Multi-byte characters pass through here byte by byte. Their continuation bytes lie
            // in 0x80 to 0xBF, so none is taken for a control character or a lead byte.
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

gfx::AttributedString shownAttributedTextOf(const gfx::AttributedString& text, ShownTextLines lines) {
    // Text that needs no change is returned as it is, without rebuilding its runs.
    if (shownTextOf(text.string(), lines) == text.string()) return text;
    gfx::AttributedString out;
    for (const auto& run : text.runs()) {
        out.append(shownTextOf(text.substring(run.range).string(), lines), run.attributes);
    }
    return out;
}

}  // namespace

std::string oneLineShownText(std::string_view text) {
    return shownTextOf(text, ShownTextLines::one);
}

std::string linesShownText(std::string_view text) {
    return shownTextOf(text, ShownTextLines::several);
}

gfx::AttributedString oneLineShownText(const gfx::AttributedString& text) {
    return shownAttributedTextOf(text, ShownTextLines::one);
}

gfx::AttributedString linesShownText(const gfx::AttributedString& text) {
    return shownAttributedTextOf(text, ShownTextLines::several);
}

}  // namespace ui
