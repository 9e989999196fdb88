#include "ui/ShapeLayer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

namespace {

template <class T>
const T& shapeExpect(std::string_view key, const AnimValue& value) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    throw std::invalid_argument("shape layer key path '" + std::string(key) + "' does not take a " +
                                animValueTypeName(value));
}

double shapeClampUnit(double v) {
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

AnimValue shapeOptionalColor(const std::optional<gfx::Color>& c) {
    return c ? AnimValue(*c) : AnimValue();
}

// A path as polylines (curves split into straight pieces); closed subpaths
// end with their start point.
std::vector<std::vector<gfx::Point>> shapeFlatten(const gfx::Path& path) {
    constexpr int steps = 16;
    std::vector<std::vector<gfx::Point>> lines;
    gfx::Point current, start;
    for (const auto& e : path.elements()) {
        if (const auto* m = std::get_if<gfx::Path::MoveTo>(&e)) {
            lines.push_back({m->to});
            current = start = m->to;
        } else if (const auto* l = std::get_if<gfx::Path::LineTo>(&e)) {
            if (lines.empty()) lines.push_back({current});
            lines.back().push_back(l->to);
            current = l->to;
        } else if (const auto* c = std::get_if<gfx::Path::CurveTo>(&e)) {
            if (lines.empty()) lines.push_back({current});
            gfx::Point p0 = current;
            for (int i = 1; i <= steps; ++i) {
                double t = static_cast<double>(i) / steps, u = 1 - t;
                double a = u * u * u, b = 3 * u * u * t, cc = 3 * u * t * t, d = t * t * t;
                lines.back().push_back({a * p0.x + b * c->control1.x + cc * c->control2.x + d * c->to.x,
                                        a * p0.y + b * c->control1.y + cc * c->control2.y + d * c->to.y});
            }
            current = c->to;
        } else {
            if (!lines.empty()) lines.back().push_back(start);
            current = start;
        }
    }
    return lines;
}

double shapeDistance(gfx::Point a, gfx::Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

}  // namespace

void ShapeLayer::setPath(std::optional<gfx::Path> path) {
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
    start = shapeClampUnit(start);
    end = shapeClampUnit(end);
    if (start <= 0 && end >= 1) return path;
    gfx::Path out;
    if (end <= start) return out;
    auto lines = shapeFlatten(path);
    double total = 0;
    for (const auto& l : lines) {
        for (std::size_t i = 1; i < l.size(); ++i) total += shapeDistance(l[i - 1], l[i]);
    }
    if (total <= 0) return out;
    double from = start * total, to = end * total, walked = 0;
    for (const auto& l : lines) {
        bool drawing = false;
        for (std::size_t i = 1; i < l.size(); ++i) {
            double len = shapeDistance(l[i - 1], l[i]);
            double s0 = walked, s1 = walked + len;
            walked = s1;
            if (len == 0) continue;
            if (s1 <= from || s0 >= to) {
                drawing = false;
                continue;
            }
            auto at = [&](double s) {
                double t = (s - s0) / len;
                return gfx::Point{l[i - 1].x + t * (l[i].x - l[i - 1].x), l[i - 1].y + t * (l[i].y - l[i - 1].y)};
            };
            gfx::Point a = s0 < from ? at(from) : l[i - 1];
            gfx::Point b = s1 > to ? at(to) : l[i];
            if (!drawing) out.moveTo(a);
            out.lineTo(b);
            drawing = true;
        }
    }
    return out;
}

void ShapeLayer::drawContents(gfx::Canvas& canvas) const {
    if (!path_ || path_->isEmpty()) return;
    if (fillColor_) canvas.fillPath(*path_, *fillColor_, fillRule_);
    if (strokeColor_ && lineWidth_ > 0 && strokeEnd_ > strokeStart_) {
        gfx::StrokeStyle style;
        style.width = lineWidth_;
        style.cap = lineCap_;
        style.join = lineJoin_;
        style.miterLimit = miterLimit_;
        style.dash = lineDashPattern_;
        style.dashPhase = lineDashPhase_;
        if (strokeStart_ > 0 || strokeEnd_ < 1) {
            canvas.strokePath(trimmedPath(*path_, strokeStart_, strokeEnd_), *strokeColor_, style);
        } else {
            canvas.strokePath(*path_, *strokeColor_, style);
        }
    }
}

std::optional<AnimValue> ShapeLayer::valueForKey(std::string_view key) const {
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
    keys.insert(keys.end(),
                {"path", "fillColor", "strokeColor", "lineWidth", "strokeStart", "strokeEnd", "lineDashPhase"});
    return keys;
}

std::shared_ptr<Layer> ShapeLayer::clone() const {
    auto copy = std::make_shared<ShapeLayer>();
    copyPropertiesTo(*copy);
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
