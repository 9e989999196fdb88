#pragma once

#include <optional>

#include "ui/AnimValue.h"

namespace ui {

// Arithmetic on animatable values, shared by every animation kind.

// The value `fraction` of the way from `from` to `to` (fractions outside
// 0...1 extrapolate, for overshooting curves). Numbers, points, sizes,
// rectangles, colours (per style, so a dynamic colour stays dynamic),
// transforms (affine ones by scale, rotation and translation; others
// element by element), paths with the same elements and number or colour
// lists of the same length interpolate. Anything else, or two values of
// different kinds, gives none: the caller switches from one to the other.
// Fractions of exactly 0 and 1 return the end values unchanged.
std::optional<AnimValue> interpolateAnimValues(const AnimValue& from, const AnimValue& to, double fraction);

// `a + b` for numbers, points, sizes, rectangles (origin and size) and
// number lists of the same length; none otherwise.
std::optional<AnimValue> addAnimValues(const AnimValue& a, const AnimValue& b);
// `a - b`, on the same kinds as addAnimValues.
std::optional<AnimValue> subtractAnimValues(const AnimValue& a, const AnimValue& b);

// Equality of two values (paths element by element, colours as gfx::Color
// compares them).
bool animValuesEqual(const AnimValue& a, const AnimValue& b);

}  // namespace ui
