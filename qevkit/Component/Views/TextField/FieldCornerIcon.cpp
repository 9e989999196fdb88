/*
 * Works out where a corner icon begins and shortens a field's text rectangle to end there.
 */
#include "Component/Views/TextField/FieldCornerIcon.h"

#include <algorithm>

namespace qev::FieldCornerIcon {

double left(const gfx::Rect& bounds) {
    return bounds.maxX() - rightInset - side;
}

gfx::Rect textRectBeside(const gfx::Rect& textRect, const gfx::Rect& bounds,
                         const std::shared_ptr<ui::ImageView>& icon) {
    if (!icon || icon->isHidden()) return textRect;
    gfx::Rect out = textRect;
    // With bounds from 0 to 300, text reaching 300 is cut to 264; max gives width 0 when the icon
    // starts left of the text.
    out.size.width = std::max(0.0, std::min(textRect.maxX(), left(bounds)) - textRect.minX());
    return out;
}

}  // namespace qev::FieldCornerIcon
