#pragma once

#include "Define/ThemeColorCompatible.h"
#include "gfx/Color.h"

namespace qev {

// Token T as one colour that each view resolves for its own interface style
// when it draws. For text that takes its colour once, with no theme stream to
// follow (cells, fields, labels made by a screen's initialiser), on a
// background that turns dark with the theme.
template <ThemeColorCompatible T>
gfx::Color dynamicThemeColor() {
    return gfx::Color::dynamic(T::light(), T::dark());
}

}  // namespace qev
