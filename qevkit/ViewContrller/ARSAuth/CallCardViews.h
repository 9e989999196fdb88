#pragma once

#include <memory>
#include <string>

#include "gfx/AttributedString.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev::CallCardViews {

// The white card of both ARS screens that shows the number to key in:
// rounded by 20, with a soft violet shadow.
std::shared_ptr<ui::View> makeNumberCard();
// A label in `font` and `color`.
std::shared_ptr<ui::Label> makeLabel(const gfx::Font& font, const gfx::Color& color, bool wraps = false);
// `text` with only a line-height multiple (and an alignment when given), so
// the label's own font and colour apply.
gfx::AttributedString spaced(std::string_view text, double lineHeightMultiple,
                             gfx::TextAlignment alignment = gfx::TextAlignment::natural);

}  // namespace qev::CallCardViews
