#pragma once

#include <optional>

#include "gfx/Color.h"
#include "rx/BehaviorRelay.h"
#include "rx/Disposable.h"

namespace qev {

class ThemeMananger;

// Every screen's view model carries the theme's background colour in an
// optional relay that the theme-background part reads; this is the one
// binding that keeps it current.
::rx::Disposable bindThemeBackground(const ThemeMananger& theme,
                                     const ::rx::BehaviorRelay<std::optional<gfx::Color>>& backgroundColor);

}  // namespace qev
