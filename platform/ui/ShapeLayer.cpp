/*
 * Draws a path with an optional fill and a stroke that can be cut to a part of its length, and
 * opens these properties to key-path animation. The setters normalise their input, store it and,
 * while engineListens() holds, report the old and new value under the property's key. Key-based
 * writes go through the same setters, so they are normalised and reported alike. Keys not handled
 * here fall through to Layer. Drawing reads the stored fields only and relies on the ranges the
 * setters keep.
 */
#include "ui/ShapeLayer.h"

#include "ui/RenderPathTrim.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

namespace {

// Returns a reference into `value`, so the result lives no longer than the argument. There is no
// conversion between types: an empty value for a number key such as lineWidth throws as well.
template <class T>
const T& shapeExpect(std::string_view key, const AnimValue& value) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    throw std::invalid_argument("shape layer key path '" + std::string(key) + "' does not take a " +
                                animValueTypeName(value));
}

double shapeClampUnit(double v) {
    // NaN is handled apart because std::clamp would hand it back, and a stored NaN would never
    // equal the next value in the setters' checks for change. 1.4 becomes 1, NaN becomes 0.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

// An absent colour becomes the empty AnimValue, which setValueForKey turns back into an absent
// colour.
AnimValue shapeOptionalColor(const std::optional<gfx::Color>& c) {
    return c ? AnimValue(*c) : AnimValue();
}

}  // namespace

void ShapeLayer::setPath(std::optional<gfx::Path> path) {
    // The old path has to be captured before the member is overwritten. Paths are copied into
    // AnimValues only when someone listens; otherwise the new one is just moved in.
    if (engineListens()) {
        AnimValue old = path_ ? AnimValue(*path_) : AnimValue();
        path_ = std::move(path);
        reportChange("path", old, path_ ? AnimValue(*path_) : AnimValue());
        return;
    }
    path_ = std::move(path);
}

void ShapeLayer::setFillColor(std::optional<gfx::Color> color) {
    AnimValue old = engineListens() ? shapeOptionalColor(fillColor_) : AnimValue();
    fillColor_ = std::move(color);
    if (engineListens()) reportChange("fillColor", old, shapeOptionalColor(fillColor_));
}

void ShapeLayer::setStrokeColor(std::optional<gfx::Color> color) {
    AnimValue old = engineListens() ? shapeOptionalColor(strokeColor_) : AnimValue();
    strokeColor_ = std::move(color);
    if (engineListens()) reportChange("strokeColor", old, shapeOptionalColor(strokeColor_));
}

void ShapeLayer::setLineWidth(double width) {
    // Negative, infinite and NaN widths all become 0, and drawContents draws no stroke at width 0.
    // The comparison comes after this, so setting -3 on a layer of width 0 reports nothing.
    if (!std::isfinite(width) || width < 0) width = 0;
    if (width == lineWidth_) return;
    double old = lineWidth_;
    lineWidth_ = width;
    if (engineListens()) reportChange("lineWidth", old, width);
}

void ShapeLayer::setStrokeStart(double fraction) {
    fraction = shapeClampUnit(fraction);
    if (fraction == strokeStart_) return;
    double old = strokeStart_;
    strokeStart_ = fraction;
    if (engineListens()) reportChange("strokeStart", old, fraction);
}

void ShapeLayer::setStrokeEnd(double fraction) {
    fraction = shapeClampUnit(fraction);
    if (fraction == strokeEnd_) return;
    double old = strokeEnd_;
    strokeEnd_ = fraction;
    if (engineListens()) reportChange("strokeEnd", old, fraction);
}

void ShapeLayer::setLineDashPhase(double phase) {
    if (!std::isfinite(phase)) phase = 0;
    if (phase == lineDashPhase_) return;
    double old = lineDashPhase_;
    lineDashPhase_ = phase;
    if (engineListens()) reportChange("lineDashPhase", old, phase);
}

gfx::Path ShapeLayer::trimmedPath(const gfx::Path& path, double start, double end) {
    return trimPath(path, start, end);
}

void ShapeLayer::drawContents(gfx::Canvas& canvas) const {
    if (!path_ || path_->isEmpty()) return;
    if (fillColor_) canvas.fillPath(*path_, *fillColor_, fillRule_);
    // A start at or beyond the end leaves nothing to stroke: 0.5 to 0.25 draws no stroke, and the
    // range does not wrap around. The fill above ignores both fractions.
    if (strokeColor_ && lineWidth_ > 0 && strokeEnd_ > strokeStart_) {
        gfx::StrokeStyle style;
        style.width = lineWidth_;
        style.cap = lineCap_;
        style.join = lineJoin_;
        style.miterLimit = miterLimit_;
        style.dash = lineDashPattern_;
        style.dashPhase = lineDashPhase_;
        // The whole path is stroked as it is; only a partial range pays for trimming, which also
        // flattens the curves.
        if (strokeStart_ > 0 || strokeEnd_ < 1) {
            canvas.strokePath(trimmedPath(*path_, strokeStart_, strokeEnd_), *strokeColor_, style);
        } else {
            canvas.strokePath(*path_, *strokeColor_, style);
        }
    }
}

std::optional<AnimValue> ShapeLayer::valueForKey(std::string_view key) const {
    // An absent path or colour comes back as an engaged optional holding an empty AnimValue, not
    // as std::nullopt.
    if (key == "path") return path_ ? AnimValue(*path_) : AnimValue();
    if (key == "fillColor") return shapeOptionalColor(fillColor_);
    if (key == "strokeColor") return shapeOptionalColor(strokeColor_);
    if (key == "lineWidth") return lineWidth_;
    if (key == "strokeStart") return strokeStart_;
    if (key == "strokeEnd") return strokeEnd_;
    if (key == "lineDashPhase") return lineDashPhase_;
    return Layer::valueForKey(key);
}

void ShapeLayer::setValueForKey(std::string_view key, const AnimValue& value) {
    // An empty value clears the path or a colour. shapeExpect is evaluated only in the other
    // branch, so clearing does not throw.
    bool none = std::holds_alternative<std::monostate>(value);
    if (key == "path") return setPath(none ? std::nullopt : std::optional(shapeExpect<gfx::Path>(key, value)));
    if (key == "fillColor") {
        return setFillColor(none ? std::nullopt : std::optional(shapeExpect<gfx::Color>(key, value)));
    }
    if (key == "strokeColor") {
        return setStrokeColor(none ? std::nullopt : std::optional(shapeExpect<gfx::Color>(key, value)));
    }
    if (key == "lineWidth") return setLineWidth(shapeExpect<double>(key, value));
    if (key == "strokeStart") return setStrokeStart(shapeExpect<double>(key, value));
    if (key == "strokeEnd") return setStrokeEnd(shapeExpect<double>(key, value));
    if (key == "lineDashPhase") return setLineDashPhase(shapeExpect<double>(key, value));
    Layer::setValueForKey(key, value);
}

std::vector<std::string> ShapeLayer::animatableKeys() const {
    auto keys = Layer::animatableKeys();
    // These names must match the ones that valueForKey and setValueForKey compare against; a new
    // animatable property needs an entry in all three.
    keys.insert(keys.end(),
                {"path", "fillColor", "strokeColor", "lineWidth", "strokeStart", "strokeEnd", "lineDashPhase"});
    return keys;
}

std::shared_ptr<Layer> ShapeLayer::clone() const {
    auto copy = std::make_shared<ShapeLayer>();
    copyPropertiesTo(*copy);
    // The fields are assigned directly rather than through setters, so the copy reports no
    // changes. A field added to the class must be added here too, or clones get its default.
    copy->path_ = path_;
    copy->fillColor_ = fillColor_;
    copy->fillRule_ = fillRule_;
    copy->strokeColor_ = strokeColor_;
    copy->lineWidth_ = lineWidth_;
    copy->lineCap_ = lineCap_;
    copy->lineJoin_ = lineJoin_;
    copy->miterLimit_ = miterLimit_;
    copy->strokeStart_ = strokeStart_;
    copy->strokeEnd_ = strokeEnd_;
    copy->lineDashPattern_ = lineDashPattern_;
    copy->lineDashPhase_ = lineDashPhase_;
    return copy;
}

}  // namespace ui
