#pragma once

#include <cstddef>
#include <string>

#include "gfx/Geometry.h"

// How the driver's and the audit's reports write numbers, rectangles and
// texts, so both read the same.
namespace ui::testing::report {

// As a stream writes it ("24", "0.5").
std::string number(double value);
// "(x y; width height)".
std::string rect(const gfx::Rect& r);
// In double quotes, with line breaks and quotes escaped.
std::string quoted(const std::string& text);
// Characters (UTF-8 code points) in `text`.
std::size_t codePoints(const std::string& text);

}  // namespace ui::testing::report
