/*
 * Maps each easing case to its name and to the timing-function object that animates with it. One
 * static table holds everything: the name lookup and the object factory index it by the case's
 * numeric value, while the reverse lookup and the list of cases walk it from the top. The table's
 * order must therefore stay that of the enum.
 */
#include "Component/Views/Progress/ProgressTimingFunction.h"

#include <array>

namespace qev {

namespace {

// One table row. When `system` is set the curve is a platform one and `points` is ignored;
// otherwise `points` holds x1, y1, x2, y2 of the two inner control points.
struct ProgressCurveRow {
    ProgressTimingFunction value;
    std::string_view name;
    std::optional<ui::MediaTimingFunctionName> system;
    std::array<float, 4> points;
};

using TFN = ui::MediaTimingFunctionName;
using PTF = ProgressTimingFunction;

// Filler for the rows with a system name; function() returns before reading it.
constexpr std::array<float, 4> kNoPoints{0, 0, 0, 0};

// Row n must describe the case whose numeric value is n: easeInSine is 5 and sits at index 5. A
// new case needs its row at the same position and a larger array size. The y values may leave 0 to
// 1, as in easeInBack (-0.28) and easeOutBack (1.275), which lets those curves overshoot; x values
// must stay within 0 to 1.
const std::array<ProgressCurveRow, 29>& progressCurveRows() {
    static const std::array<ProgressCurveRow, 29> rows{{
        {PTF::default_, "default", TFN::default_, kNoPoints},
        {PTF::linear, "linear", TFN::linear, kNoPoints},
        {PTF::easeIn, "easeIn", TFN::easeIn, kNoPoints},
        {PTF::easeOut, "easeOut", TFN::easeOut, kNoPoints},
        {PTF::easeInEaseOut, "easeInEaseOut", TFN::easeInEaseOut, kNoPoints},
        {PTF::easeInSine, "easeInSine", std::nullopt, {0.47f, 0.f, 0.745f, 0.715f}},
        {PTF::easeOutSine, "easeOutSine", std::nullopt, {0.39f, 0.575f, 0.565f, 1.f}},
        {PTF::easeInOutSine, "easeInOutSine", std::nullopt, {0.445f, 0.05f, 0.55f, 0.95f}},
        {PTF::easeInQuad, "easeInQuad", std::nullopt, {0.55f, 0.085f, 0.68f, 0.53f}},
        {PTF::easeOutQuad, "easeOutQuad", std::nullopt, {0.25f, 0.46f, 0.45f, 0.94f}},
        {PTF::easeInOutQuad, "easeInOutQuad", std::nullopt, {0.455f, 0.03f, 0.515f, 0.955f}},
        {PTF::easeInCubic, "easeInCubic", std::nullopt, {0.55f, 0.055f, 0.675f, 0.19f}},
        {PTF::easeOutCubic, "easeOutCubic", std::nullopt, {0.215f, 0.61f, 0.355f, 1.f}},
        {PTF::easeInOutCubic, "easeInOutCubic", std::nullopt, {0.645f, 0.045f, 0.355f, 1.f}},
        {PTF::easeInQuart, "easeInQuart", std::nullopt, {0.895f, 0.03f, 0.685f, 0.22f}},
        {PTF::easeOutQuart, "easeOutQuart", std::nullopt, {0.165f, 0.84f, 0.44f, 1.f}},
        {PTF::easeInOutQuart, "easeInOutQuart", std::nullopt, {0.77f, 0.f, 0.175f, 1.f}},
        {PTF::easeInQuint, "easeInQuint", std::nullopt, {0.755f, 0.05f, 0.855f, 0.06f}},
        {PTF::easeOutQuint, "easeOutQuint", std::nullopt, {0.23f, 1.f, 0.32f, 1.f}},
        {PTF::easeInOutQuint, "easeInOutQuint", std::nullopt, {0.86f, 0.f, 0.07f, 1.f}},
        {PTF::easeInExpo, "easeInExpo", std::nullopt, {0.95f, 0.05f, 0.795f, 0.035f}},
        {PTF::easeOutExpo, "easeOutExpo", std::nullopt, {0.19f, 1.f, 0.22f, 1.f}},
        {PTF::easeInOutExpo, "easeInOutExpo", std::nullopt, {1.f, 0.f, 0.f, 1.f}},
        {PTF::easeInCirc, "easeInCirc", std::nullopt, {0.6f, 0.04f, 0.98f, 0.335f}},
        {PTF::easeOutCirc, "easeOutCirc", std::nullopt, {0.075f, 0.82f, 0.165f, 1.f}},
        {PTF::easeInOutCirc, "easeInOutCirc", std::nullopt, {0.785f, 0.135f, 0.15f, 0.86f}},
        {PTF::easeInBack, "easeInBack", std::nullopt, {0.6f, -0.28f, 0.735f, 0.045f}},
        {PTF::easeOutBack, "easeOutBack", std::nullopt, {0.175f, 0.885f, 0.32f, 1.275f}},
        {PTF::easeInOutBack, "easeInOutBack", std::nullopt, {0.68f, -0.55f, 0.265f, 1.55f}},
    }};
    return rows;
}

// Indexes without a bounds check, so the value must be a declared case, not a number cast from
// elsewhere.
const ProgressCurveRow& progressCurveRow(ProgressTimingFunction value) {
    return progressCurveRows()[static_cast<std::size_t>(value)];
}

}  // namespace

// The view points at a string literal, so it stays valid for the whole run.
std::string_view rawValue(ProgressTimingFunction value) { return progressCurveRow(value).name; }

// A linear scan over 29 rows. An empty text matches no row, and "default_" gives none because that
// case is named "default".
std::optional<ProgressTimingFunction> ProgressTimingFunction_fromRawValue(std::string_view text) {
    for (const auto& row : progressCurveRows()) {
        if (row.name == text) return row.value;
    }
    return std::nullopt;
}

// Filled from the table on the first call; later calls return the same vector.
const std::vector<ProgressTimingFunction>& ProgressTimingFunction_allCases() {
    static const std::vector<ProgressTimingFunction> cases = [] {
        std::vector<ProgressTimingFunction> all;
        for (const auto& row : progressCurveRows()) all.push_back(row.value);
        return all;
    }();
    return cases;
}

// For example, linear takes the named branch, while easeOutExpo has no system name and is made
// from 0.19, 1, 0.22, 1.
std::shared_ptr<ui::MediaTimingFunction> function(ProgressTimingFunction value) {
    const auto& row = progressCurveRow(value);
    if (row.system) return ui::MediaTimingFunction::named(*row.system);
    const auto& p = row.points;
    return ui::MediaTimingFunction::make(p[0], p[1], p[2], p[3]);
}

}  // namespace qev
