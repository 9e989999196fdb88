#pragma once

#include <string>
#include <string_view>

#include "gfx/AttributedString.h"

namespace ui {

// What a text input keeps of the text that reaches it, by any way (set in
// code, typed, pasted): only what it can draw, so that what it passes on
// is what the person saw. Control characters (U+0000 to U+001F, U+007F to
// U+009F) have no glyph: they are dropped, except tabs, which are drawn as
// space, and line breaks, as each function says. Other invisible
// characters that shape the text (joiners, direction marks) stay. The
// input is valid UTF-8 (the inputs repair what they are given first).

// For one line: every line break (CR LF, CR, LF, NEL, U+2028, U+2029)
// becomes one space.
std::string oneLineShownText(std::string_view text);
// For several lines: line breaks stay as they are.
std::string linesShownText(std::string_view text);

// The same for attributed text; each kept character keeps its attributes
// (a space put for a line break takes the break's).
gfx::AttributedString oneLineShownText(const gfx::AttributedString& text);
gfx::AttributedString linesShownText(const gfx::AttributedString& text);

}  // namespace ui
