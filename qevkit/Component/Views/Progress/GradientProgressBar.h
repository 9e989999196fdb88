#pragma once

#include <functional>
#include <memory>

#include "Component/Views/Progress/ProgressTimingFunction.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/GradientLayer.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"

namespace qev {

// A pill-shaped horizontal progress bar: a groove in one colour and, over
// it, a two-colour gradient fill whose length animates to a fraction.
// The fill's shape is a stroked line used as the mask of the gradient, so
// only the stroked part of the gradient shows.
//
// Animated changes run under the layer key "fill" and start from the value
// shown on screen, so a new value given mid-animation continues smoothly.
//
// Main thread only.
class GradientProgressBar : public ui::View {
public:
    // The key of the fill animation on the fill's shape layer.
    static constexpr const char* fillAnimationKey = "fill";

    GradientProgressBar();
    explicit GradientProgressBar(const gfx::Rect& frame);
    ~GradientProgressBar() override;

    static std::shared_ptr<GradientProgressBar> make() { return std::make_shared<GradientProgressBar>(); }

    double barEdgeInset() const { return barEdgeInset_; }
    virtual void setBarEdgeInset(double inset);
    const gfx::Color& startColor() const { return startColor_; }
    virtual void setStartColor(const gfx::Color& color);
    const gfx::Color& endColor() const { return endColor_; }
    virtual void setEndColor(const gfx::Color& color);
    const gfx::Color& grooveColor() const { return grooveColor_; }
    virtual void setGrooveColor(const gfx::Color& color);
    gfx::Point startGradientPoint() const { return startGradientPoint_; }
    virtual void setStartGradientPoint(gfx::Point point);
    gfx::Point endGradientPoint() const { return endGradientPoint_; }
    virtual void setEndGradientPoint(gfx::Point point);
    // Read by the next animated setProgress.
    double duration() const { return duration_; }
    virtual void setDuration(double seconds) { duration_ = seconds; }
    ProgressTimingFunction timingFunction() const { return timingFunction_; }
    virtual void setTimingFunction(ProgressTimingFunction function) { timingFunction_ = function; }
    // The last target; stored as given, applied at the next layout.
    double progress() const { return progress_; }
    virtual void setProgressValue(double progress) { progress_ = progress; }

    // Moves the fill to `progress`, capped at 1 (no lower bound). Animated,
    // the completion runs when the fill animation ends; not animated, every
    // running animation is removed and the completion runs before this
    // returns.
    virtual void setProgress(float progress, bool animated, std::function<void()> completion = nullptr);

    void layoutSubviews() override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
    std::string className() const override { return "GradientProgressBar"; }

    // The layers, for inspection.
    const std::shared_ptr<ui::ShapeLayer>& ringLayer() const { return ringLayer_; }
    const std::shared_ptr<ui::ShapeLayer>& barLayer() const { return barLayer_; }
    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }

protected:
    virtual void setup();
    virtual void styleBarLayer();
    virtual void configureBar();

private:
    void applyGradient();

    double barEdgeInset_ = 0;
    gfx::Color startColor_ = gfx::Color::systemPink();
    gfx::Color endColor_ = gfx::Color::systemRed();
    gfx::Color grooveColor_ = gfx::Color::systemGray().withAlphaComponent(0.2);
    gfx::Point startGradientPoint_{0, 0.5};
    gfx::Point endGradientPoint_{1, 0.5};
    double duration_ = 2.0;
    ProgressTimingFunction timingFunction_ = ProgressTimingFunction::easeOutExpo;
    double progress_ = 0;
    std::shared_ptr<ui::ShapeLayer> ringLayer_;
    std::shared_ptr<ui::ShapeLayer> barLayer_;
    std::shared_ptr<ui::GradientLayer> gradientLayer_;
};

}  // namespace qev
