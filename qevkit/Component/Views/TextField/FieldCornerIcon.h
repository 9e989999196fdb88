#pragma once

#include <memory>

#include "gfx/Geometry.h"
#include "ui/ImageView.h"

namespace qev {

// The 24-point corner icon of the underlined and bordered fields (clear or
// secure), 12 points in from the field's right edge.
namespace FieldCornerIcon {

constexpr double side = 24;
constexpr double rightInset = 12;

// Where the icon's left edge lies in a field of `bounds`.
double left(const gfx::Rect& bounds);

// `textRect` (the field's text insets) ending where the icon begins while
// the icon shows: a letter with the icon drawn over it cannot be read, so
// the text and its truncation stop short of it. Unchanged while the icon is
// hidden or not made yet.
gfx::Rect textRectBeside(const gfx::Rect& textRect, const gfx::Rect& bounds,
                         const std::shared_ptr<ui::ImageView>& icon);

}  // namespace FieldCornerIcon

}  // namespace qev
