#pragma once

#include <span>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Geometry.h"
#include "gfx/TextLayout.h"

namespace gfx {

// Where each of many ranges of a layout's text sits, as
// TextLayout::rectsFor(range) tells it for one, in one pass: each line the
// ranges touch is walked once, however many ranges it holds (a page's links
// on one long line), and rectangles that meet on a line are one. Ranges may
// come in any order; an empty one has none.
std::vector<std::vector<Rect>> rectsForRanges(const TextLayout& layout, std::span<const TextRange> ranges);

}  // namespace gfx
