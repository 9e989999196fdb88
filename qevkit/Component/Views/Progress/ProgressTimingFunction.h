#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/MediaTimingFunction.h"

namespace qev {

// The easing curves of the progress views: five of the platform's named
// curves, then 24 cubic Bézier curves given by their inner control points.
enum class ProgressTimingFunction {
    default_,
    linear,
    easeIn,
    easeOut,
    easeInEaseOut,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    easeInBack,
    easeOutBack,
    easeInOutBack,
};

// The case name ("default" for default_).
std::string_view rawValue(ProgressTimingFunction value);
// Exact, case-sensitive match of a case name; anything else gives none.
std::optional<ProgressTimingFunction> ProgressTimingFunction_fromRawValue(std::string_view text);
// All 29 cases in declaration order.
const std::vector<ProgressTimingFunction>& ProgressTimingFunction_allCases();

// A new timing-function object on every call; nothing is cached.
std::shared_ptr<ui::MediaTimingFunction> function(ProgressTimingFunction value);

}  // namespace qev
