#pragma once

#include <optional>
#include <vector>

#include "gfx/Canvas.h"
#include "gfx/Path.h"
#include "ui/Layer.h"

namespace ui {

// A layer that draws a vector path (gfx::Path) in its own coordinates:
// filled, then stroked between `strokeStart` and `strokeEnd` (fractions of
// the path's length, 0...1) with an optional dash pattern.
// Extra key paths: path, fillColor, strokeColor, lineWidth, strokeStart,
// strokeEnd, lineDashPhase.
class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> make() { return std::make_shared<ShapeLayer>(); }

    const std::optional<gfx::Path>& path() const { return path_; }
    void setPath(std::optional<gfx::Path> path);
    // Absent: no fill. Default black, as the platform has it.
    const std::optional<gfx::Color>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<gfx::Color> color);
    gfx::FillRule fillRule() const { return fillRule_; }
    void setFillRule(gfx::FillRule rule) { fillRule_ = rule; }
    // Absent (the default): no stroke.
    const std::optional<gfx::Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<gfx::Color> color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    gfx::LineCap lineCap() const { return lineCap_; }
    void setLineCap(gfx::LineCap cap) { lineCap_ = cap; }
    gfx::LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(gfx::LineJoin join) { lineJoin_ = join; }
    double miterLimit() const { return miterLimit_; }
    void setMiterLimit(double limit) { miterLimit_ = limit; }
    double strokeStart() const { return strokeStart_; }
    void setStrokeStart(double fraction);  // clamped to 0...1
    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double fraction);  // clamped to 0...1
    const std::vector<double>& lineDashPattern() const { return lineDashPattern_; }
    void setLineDashPattern(std::vector<double> pattern) { lineDashPattern_ = std::move(pattern); }
    double lineDashPhase() const { return lineDashPhase_; }
    void setLineDashPhase(double phase);

    void drawContents(gfx::Canvas& canvas) const override;
    std::optional<AnimValue> valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const AnimValue& value) override;
    std::vector<std::string> animatableKeys() const override;
    std::shared_ptr<Layer> clone() const override;

    // The part of `path` between the fractions `start` and `end` of its
    // length (curves flattened), for partial strokes.
    static gfx::Path trimmedPath(const gfx::Path& path, double start, double end);

private:
    std::optional<gfx::Path> path_;
    std::optional<gfx::Color> fillColor_ = gfx::Color::black();
    gfx::FillRule fillRule_ = gfx::FillRule::nonZero;
    std::optional<gfx::Color> strokeColor_;
    double lineWidth_ = 1;
    gfx::LineCap lineCap_ = gfx::LineCap::butt;
    gfx::LineJoin lineJoin_ = gfx::LineJoin::miter;
    double miterLimit_ = 10;
    double strokeStart_ = 0;
    double strokeEnd_ = 1;
    std::vector<double> lineDashPattern_;
    double lineDashPhase_ = 0;
};

}  // namespace ui
