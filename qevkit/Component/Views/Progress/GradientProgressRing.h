#pragma once

#include <functional>
#include <memory>
#include <numbers>

#include "Component/Views/Progress/ProgressTimingFunction.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Path.h"
#include "ui/GradientLayer.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"

namespace qev {

// The circular sibling of GradientProgressBar: a groove arc and a gradient
// fill arc (the gradient masked by the stroked ring) whose end animates to
// a fraction, under the layer key "fill", from the value shown on screen.
//
// Main thread only.
class GradientProgressRing : public ui::View {
public:
    static constexpr const char* fillAnimationKey = "fill";

    GradientProgressRing();
    explicit GradientProgressRing(const gfx::Rect& frame);
    ~GradientProgressRing() override;

    static std::shared_ptr<GradientProgressRing> make() { return std::make_shared<GradientProgressRing>(); }

    double lineWidth() const { return lineWidth_; }
    // Sets ringWidth and grooveWidth alike.
    virtual void setLineWidth(double width);
    double ringWidth() const { return ringWidth_; }
    virtual void setRingWidth(double width);
    double grooveWidth() const { return grooveWidth_; }
    virtual void setGrooveWidth(double width);
    const gfx::Color& startColor() const { return startColor_; }
    virtual void setStartColor(const gfx::Color& color);
    const gfx::Color& endColor() const { return endColor_; }
    virtual void setEndColor(const gfx::Color& color);
    const gfx::Color& grooveColor() const { return grooveColor_; }
    virtual void setGrooveColor(const gfx::Color& color);
    // Radians, clockwise in view coordinates. Setting either rebuilds the
    // ring's path at once; the groove follows at the next layout.
    double startAngle() const { return startAngle_; }
    virtual void setStartAngle(double angle);
    double endAngle() const { return endAngle_; }
    virtual void setEndAngle(double angle);
    gfx::Point startGradientPoint() const { return startGradientPoint_; }
    virtual void setStartGradientPoint(gfx::Point point);
    gfx::Point endGradientPoint() const { return endGradientPoint_; }
    virtual void setEndGradientPoint(gfx::Point point);
    double duration() const { return duration_; }
    virtual void setDuration(double seconds) { duration_ = seconds; }
    ProgressTimingFunction timingFunction() const { return timingFunction_; }
    virtual void setTimingFunction(ProgressTimingFunction function) { timingFunction_ = function; }

    // Both equal half the shorter side less half the wider stroke, so the
    // two arcs share one centre line.
    virtual double ringRadius() const;
    virtual double grooveRadius() const;

    double progress() const { return progress_; }
    virtual void setProgressValue(double progress) { progress_ = progress; }
    // As GradientProgressBar::setProgress.
    virtual void setProgress(float progress, bool animated, std::function<void()> completion = nullptr);

    void layoutSubviews() override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
    std::string className() const override { return "GradientProgressRing"; }

    const std::shared_ptr<ui::ShapeLayer>& ringLayer() const { return ringLayer_; }
    const std::shared_ptr<ui::ShapeLayer>& grooveLayer() const { return grooveLayer_; }
    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }

protected:
    virtual void setup();
    virtual void styleRingLayer();
    virtual void configureRing();
    virtual gfx::Path ringPath() const;
    virtual gfx::Path groovePath() const;

private:
    gfx::Path arcPath(double radius) const;
    void applyGradient();

    double lineWidth_ = 10;
    double ringWidth_ = 10;
    double grooveWidth_ = 10;
    gfx::Color startColor_ = gfx::Color::systemPink();
    gfx::Color endColor_ = gfx::Color::systemRed();
    gfx::Color grooveColor_ = gfx::Color::systemGray().withAlphaComponent(0.2);
    double startAngle_ = -std::numbers::pi / 2;
    double endAngle_ = 3 * std::numbers::pi / 2;
    gfx::Point startGradientPoint_{0.5, 0};
    gfx::Point endGradientPoint_{0.5, 1};
    double duration_ = 2.0;
    ProgressTimingFunction timingFunction_ = ProgressTimingFunction::easeOutExpo;
    double progress_ = 0;
    std::shared_ptr<ui::ShapeLayer> ringLayer_;
    std::shared_ptr<ui::ShapeLayer> grooveLayer_;
    std::shared_ptr<ui::GradientLayer> gradientLayer_;
};

}  // namespace qev
