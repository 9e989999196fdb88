#pragma once

#include <string>
#include <variant>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "gfx/Path.h"

namespace ui {

// The value of an animatable layer property, read and written by key path
// (`Layer::valueForKey`). `std::monostate` stands for "no value" (an absent
// shadow path, an empty image). The animation engine interpolates the
// alternatives it can (numbers, points, sizes, rects, colours, transforms,
// paths of the same shape, number and colour lists) and switches the others
// at the end.
using AnimValue = std::variant<std::monostate, bool, double, gfx::Point, gfx::Size, gfx::Rect, gfx::Color,
                               gfx::Transform3D, gfx::Path, gfx::Image, std::vector<gfx::Color>, std::vector<double>>;

// "double", "Point", ... : the alternative's name, for error messages.
std::string animValueTypeName(const AnimValue& value);

}  // namespace ui
