#pragma once

#include <concepts>

#include "gfx/Color.h"
#include "rx/Map.h"

namespace qev {

// A themed colour token: a colour for the light interface style and one for
// the dark style, as two static members in this order.
template <class T>
concept ThemeColorCompatible = requires {
    { T::light() } -> std::convertible_to<gfx::Color>;
    { T::dark() } -> std::convertible_to<gfx::Color>;
};

// The colour of token T for a style: `dark` for the dark style, `light` for
// every other (light, unspecified).
template <ThemeColorCompatible T>
gfx::Color themeColorFor(gfx::Style style) {
    return style == gfx::Style::dark ? gfx::Color(T::dark()) : gfx::Color(T::light());
}

// Stream operator: a stream of interface styles becomes the stream of token
// T's colour for each style, value for value (a repeated style gives a
// repeated colour). Ends when its source ends.
//   styles | themeColor<UIColor::text::field>()
template <ThemeColorCompatible T>
auto themeColor() {
    return rx::map([](gfx::Style style) { return themeColorFor<T>(style); });
}

}  // namespace qev
