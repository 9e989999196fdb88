/*
 * Draws a linear or elliptical gradient across the layer's bounds and opens its colours, locations
 * and two points to key paths. Writes by key go to the typed setters, so they take the same route
 * as direct calls: store the value, then report old and new to the engine if it listens. The key
 * strings in the setters, the two by-key methods and animatableKeys have to match.
 */
#include "ui/GradientLayer.h"

#include <cmath>
#include <stdexcept>

#include "gfx/Canvas.h"

namespace ui {

namespace {

// Gives a reference into `value`, which the setters then copy from. No conversion is tried: a
// value of another type throws std::invalid_argument naming the key.
template <class T>
const T& gradientExpect(std::string_view key, const AnimValue& value) {
    if (const T* v = std::get_if<T>(&value)) return *v;
    throw std::invalid_argument("gradient layer key path '" + std::string(key) + "' does not take a " +
                                animValueTypeName(value));
}

}  // namespace

void GradientLayer::setColors(std::vector<gfx::Color> colors) {
    if (engineListens()) {
        // The old list has to be copied before the move replaces it; that copy is made only when
        // the engine listens.
        AnimValue old = colors_;
        colors_ = std::move(colors);
        reportChange("colors", old, colors_);
        return;
    }
    colors_ = std::move(colors);
}

void GradientLayer::setLocations(std::vector<double> locations) {
    if (engineListens()) {
        AnimValue old = locations_;
        locations_ = std::move(locations);
        reportChange("locations", old, locations_);
        return;
    }
    locations_ = std::move(locations);
}

void GradientLayer::setStartPoint(gfx::Point p) {
    // An equal point ends here, so it causes no report.
    if (p == startPoint_) return;
    gfx::Point old = startPoint_;
    startPoint_ = p;
    if (engineListens()) reportChange("startPoint", old, p);
}

void GradientLayer::setEndPoint(gfx::Point p) {
    if (p == endPoint_) return;
    gfx::Point old = endPoint_;
    endPoint_ = p;
    if (engineListens()) reportChange("endPoint", old, p);
}

void GradientLayer::drawContents(gfx::Canvas& canvas) const {
    if (colors_.empty()) return;
    gfx::Rect b = bounds();
    if (b.isEmpty()) return;
    gfx::Gradient gradient{colors_, locations_};
    // Locations that do not pair up one to one with the colours are dropped: three colours with
    // two locations are drawn as if none were set.
    if (!locations_.empty() && locations_.size() != colors_.size()) gradient.locations.clear();
    // Unit points are scaled by the size and shifted by the origin: (0.5, 1) in 200 by 100 bounds
    // at (10, 20) becomes (110, 120).
    gfx::Point start{b.origin.x + startPoint_.x * b.size.width, b.origin.y + startPoint_.y * b.size.height};
    gfx::Point end{b.origin.x + endPoint_.x * b.size.width, b.origin.y + endPoint_.y * b.size.height};
    canvas.save();
    canvas.clipToRect(b);
    if (type_ == GradientType::axial) {
        canvas.drawLinearGradient(gradient, start, end);
    } else {
        // An ellipse around the start point reaching the end point on each axis.
        double rx = std::abs(end.x - start.x);
        double ry = std::abs(end.y - start.y);
        // A zero radius takes the other axis's value. The default points in 200 by 100 bounds give
        // rx 0 and ry 100, hence a circle of radius 100. If both points coincide, nothing is
        // drawn.
        if (rx == 0) rx = ry;
        if (ry == 0) ry = rx;
        if (rx > 0) {
            canvas.translate(start.x, start.y);
            canvas.scaleBy(rx, ry);
            canvas.drawRadialGradient(gradient, {0, 0}, 0, {0, 0}, 1);
        }
    }
    canvas.restore();
}

std::optional<AnimValue> GradientLayer::valueForKey(std::string_view key) const {
    if (key == "colors") return colors_;
    if (key == "locations") return locations_;
    if (key == "startPoint") return startPoint_;
    if (key == "endPoint") return endPoint_;
    return Layer::valueForKey(key);
}

void GradientLayer::setValueForKey(std::string_view key, const AnimValue& value) {
    if (key == "colors") return setColors(gradientExpect<std::vector<gfx::Color>>(key, value));
    if (key == "locations") return setLocations(gradientExpect<std::vector<double>>(key, value));
    if (key == "startPoint") return setStartPoint(gradientExpect<gfx::Point>(key, value));
    if (key == "endPoint") return setEndPoint(gradientExpect<gfx::Point>(key, value));
    Layer::setValueForKey(key, value);
}

std::vector<std::string> GradientLayer::animatableKeys() const {
    auto keys = Layer::animatableKeys();
    keys.insert(keys.end(), {"colors", "locations", "startPoint", "endPoint"});
    return keys;
}

std::shared_ptr<Layer> GradientLayer::clone() const {
    // Fields are assigned directly, past the setters, so copying reports no change. A new field
    // must be added here too, or clones lose it.
    auto copy = std::make_shared<GradientLayer>();
    copyPropertiesTo(*copy);
    copy->colors_ = colors_;
    copy->locations_ = locations_;
    copy->startPoint_ = startPoint_;
    copy->endPoint_ = endPoint_;
    copy->type_ = type_;
    return copy;
}

}  // namespace ui
