#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "gfx/Geometry.h"

namespace ui {

// The platform's named pacing curves.
enum class MediaTimingFunctionName { linear, easeIn, easeOut, easeInEaseOut, default_ };

// The name as the platform spells it ("linear", "easeIn", "easeOut",
// "easeInEaseOut", "default").
std::string_view rawValue(MediaTimingFunctionName name);
// Exact, case-sensitive match of one of the five spellings; anything else
// gives none.
std::optional<MediaTimingFunctionName> MediaTimingFunctionName_fromRawValue(std::string_view text);

// How an animation's progress maps onto time: a cubic Bézier curve from
// (0, 0) to (1, 1) with two inner control points. The x axis is the fraction
// of the duration, the y axis the fraction of the change; y may leave 0...1
// (overshoot), x may not.
//
// Control points are kept in single precision, as the platform keeps them.
// `valueAt` finds the curve parameter for x by Newton's method, falling back
// to bisection, to within 1e-6 in x, then returns y there.
//
// Immutable once made, so one object may be shared by any number of
// animations. Each factory call makes a new object.
class MediaTimingFunction {
public:
    // Throws std::invalid_argument when a coordinate is not finite or an x
    // (c1x, c2x) lies outside 0...1.
    MediaTimingFunction(float c1x, float c1y, float c2x, float c2y);

    static std::shared_ptr<MediaTimingFunction> make(float c1x, float c1y, float c2x, float c2y) {
        return std::make_shared<MediaTimingFunction>(c1x, c1y, c2x, c2y);
    }
    // The platform's curves: linear (0, 0, 1, 1), easeIn (0.42, 0, 1, 1),
    // easeOut (0, 0, 0.58, 1), easeInEaseOut (0.42, 0, 0.58, 1) and default
    // (0.25, 0.1, 0.25, 1), which is not linear.
    static std::shared_ptr<MediaTimingFunction> named(MediaTimingFunctionName name);

    // Index 0 is (0, 0), 1 and 2 the inner control points, 3 is (1, 1).
    // Throws std::out_of_range for any other index.
    gfx::Point controlPoint(std::size_t index) const;

    // y at x; x is clamped to 0...1 (NaN reads as 0).
    double valueAt(double x) const;

    // Equal control points.
    friend bool operator==(const MediaTimingFunction& a, const MediaTimingFunction& b) {
        return a.points_ == b.points_;
    }

private:
    double sampleX(double s) const { return ((ax_ * s + bx_) * s + cx_) * s; }
    double sampleY(double s) const { return ((ay_ * s + by_) * s + cy_) * s; }
    double sampleDerivativeX(double s) const { return (3 * ax_ * s + 2 * bx_) * s + cx_; }
    double solveCurveX(double x) const;

    std::array<float, 4> points_;
    // Polynomial coefficients of x(s) and y(s).
    double ax_, bx_, cx_, ay_, by_, cy_;
};

}  // namespace ui
