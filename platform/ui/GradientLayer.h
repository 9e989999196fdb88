#pragma once

#include <vector>

#include "ui/Layer.h"

namespace ui {

enum class GradientType { axial, radial };

// A layer that fills its bounds with a gradient. Points are in unit
// coordinates of the bounds; an axial gradient runs from `startPoint` to
// `endPoint`, a radial one is centred on `startPoint` and reaches
// `endPoint`. Without locations the colours are spread evenly.
// Extra key paths: colors, locations, startPoint, endPoint.
class GradientLayer : public Layer {
public:
    static std::shared_ptr<GradientLayer> make() { return std::make_shared<GradientLayer>(); }

    const std::vector<gfx::Color>& colors() const { return colors_; }
    void setColors(std::vector<gfx::Color> colors);
    const std::vector<double>& locations() const { return locations_; }
    void setLocations(std::vector<double> locations);
    gfx::Point startPoint() const { return startPoint_; }
    void setStartPoint(gfx::Point p);
    gfx::Point endPoint() const { return endPoint_; }
    void setEndPoint(gfx::Point p);
    GradientType type() const { return type_; }
    void setType(GradientType type) { type_ = type; }

    void drawContents(gfx::Canvas& canvas) const override;
    std::optional<AnimValue> valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const AnimValue& value) override;
    std::vector<std::string> animatableKeys() const override;
    std::shared_ptr<Layer> clone() const override;

private:
    std::vector<gfx::Color> colors_;
    std::vector<double> locations_;
    gfx::Point startPoint_{0.5, 0};
    gfx::Point endPoint_{0.5, 1};
    GradientType type_ = GradientType::axial;
};

}  // namespace ui
