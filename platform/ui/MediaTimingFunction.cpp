#include "ui/MediaTimingFunction.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace ui {

namespace {

// Tolerance in x when solving for the curve parameter.
constexpr double timingSolveEpsilon = 1e-6;

}  // namespace

std::string_view rawValue(MediaTimingFunctionName name) {
    switch (name) {
        case MediaTimingFunctionName::linear:
            return "linear";
        case MediaTimingFunctionName::easeIn:
            return "easeIn";
        case MediaTimingFunctionName::easeOut:
            return "easeOut";
        case MediaTimingFunctionName::easeInEaseOut:
            return "easeInEaseOut";
        case MediaTimingFunctionName::default_:
            return "default";
    }
    return "default";
}

std::optional<MediaTimingFunctionName> MediaTimingFunctionName_fromRawValue(std::string_view text) {
    for (auto name :
         {MediaTimingFunctionName::linear, MediaTimingFunctionName::easeIn, MediaTimingFunctionName::easeOut,
          MediaTimingFunctionName::easeInEaseOut, MediaTimingFunctionName::default_}) {
        if (rawValue(name) == text) return name;
    }
    return std::nullopt;
}

MediaTimingFunction::MediaTimingFunction(float c1x, float c1y, float c2x, float c2y) : points_{c1x, c1y, c2x, c2y} {
    for (float v : points_) {
        if (!std::isfinite(v)) throw std::invalid_argument("MediaTimingFunction: control points must be finite");
    }
    if (c1x < 0 || c1x > 1 || c2x < 0 || c2x > 1) {
        // With x outside the unit interval the curve can fold back on itself
        // and give two values for one moment.
        throw std::invalid_argument("MediaTimingFunction: control point x values must lie within 0...1 (got " +
                                    std::to_string(c1x) + ", " + std::to_string(c2x) + ")");
    }
    const double p1x = c1x, p1y = c1y, p2x = c2x, p2y = c2y;
    cx_ = 3 * p1x;
    bx_ = 3 * (p2x - p1x) - cx_;
    ax_ = 1 - cx_ - bx_;
    cy_ = 3 * p1y;
    by_ = 3 * (p2y - p1y) - cy_;
    ay_ = 1 - cy_ - by_;
}

std::shared_ptr<MediaTimingFunction> MediaTimingFunction::named(MediaTimingFunctionName name) {
    switch (name) {
        case MediaTimingFunctionName::linear:
            return make(0.0f, 0.0f, 1.0f, 1.0f);
        case MediaTimingFunctionName::easeIn:
            return make(0.42f, 0.0f, 1.0f, 1.0f);
        case MediaTimingFunctionName::easeOut:
            return make(0.0f, 0.0f, 0.58f, 1.0f);
        case MediaTimingFunctionName::easeInEaseOut:
            return make(0.42f, 0.0f, 0.58f, 1.0f);
        case MediaTimingFunctionName::default_:
            return make(0.25f, 0.1f, 0.25f, 1.0f);
    }
    return make(0.25f, 0.1f, 0.25f, 1.0f);
}

gfx::Point MediaTimingFunction::controlPoint(std::size_t index) const {
    switch (index) {
        case 0:
            return {0, 0};
        case 1:
            return {points_[0], points_[1]};
        case 2:
            return {points_[2], points_[3]};
        case 3:
            return {1, 1};
        default:
            throw std::out_of_range("MediaTimingFunction: control point index " + std::to_string(index) +
                                    " is outside 0...3");
    }
}

double MediaTimingFunction::solveCurveX(double x) const {
    // Newton first: it converges in a few steps wherever the slope is not
    // flat.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = sampleX(s) - x;
        if (std::fabs(error) < timingSolveEpsilon) return s;
        const double slope = sampleDerivativeX(s);
        if (std::fabs(slope) < 1e-6) break;
        s -= error / slope;
    }
    // x(s) is monotonic on 0...1 because both x control values are, so
    // bisection always finds it.
    double lo = 0, hi = 1;
    s = x;
    for (int i = 0; i < 64; ++i) {
        const double value = sampleX(s);
        if (std::fabs(value - x) < timingSolveEpsilon) return s;
        if (x > value) {
            lo = s;
        } else {
            hi = s;
        }
        s = (lo + hi) / 2;
    }
    return s;
}

double MediaTimingFunction::valueAt(double x) const {
    if (!(x > 0)) return 0;  // also NaN
    if (x >= 1) return 1;
    // Control points on the diagonal make y(s) the same polynomial as x(s):
    // the curve is the identity, exactly.
    if (points_[0] == points_[1] && points_[2] == points_[3]) return x;
    return sampleY(solveCurveX(x));
}

}  // namespace ui
