#pragma once

#include "gfx/Geometry.h"

namespace qev {

// Tooltip insets from a horizontal and a vertical amount, each split evenly
// over its two sides (20 and 20 give 10 on every side). The theme's tooltip
// defaults and the screens' own tooltips are built so.
inline gfx::EdgeInsets tooltipInsets(double horizontal, double vertical) {
    return gfx::EdgeInsets{vertical / 2, horizontal / 2, vertical / 2, horizontal / 2};
}

}  // namespace qev
