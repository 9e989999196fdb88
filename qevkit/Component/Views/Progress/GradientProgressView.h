#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Component/Views/Progress/ProgressTimingFunction.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Path.h"
#include "ui/GradientLayer.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"

namespace qev {

// What the gradient progress bar and ring have in common: a groove shape in
// one colour and, above it, a two-colour gradient masked by a stroked fill
// shape, whose end animates to a fraction. Only the paths and widths
// differ between the two, so they are left to the subclass.
//
// The layer tree: the groove, then the gradient, are sublayers of the
// view's layer; the fill shape is never a sublayer but the gradient's mask,
// so only what its stroke covers of the gradient shows.
//
// Animated changes run under the layer key "fill" and start from the value
// shown on screen, so a new value given mid-animation continues smoothly.
//
// Main thread only.
class GradientProgressView : public ui::View {
public:
    // The key of the fill animation on the fill's shape layer.
    static constexpr const char* fillAnimationKey = "fill";

    ~GradientProgressView() override;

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

    // The layers, for inspection.
    const std::shared_ptr<ui::ShapeLayer>& ringLayer() const { return ringLayer_; }
    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }

protected:
    // The gradient runs from `startGradientPoint` to `endGradientPoint` (the
    // gradient layer's unit space) until told otherwise.
    GradientProgressView(const gfx::Rect& frame, gfx::Point startGradientPoint, gfx::Point endGradientPoint);

    const std::shared_ptr<ui::ShapeLayer>& grooveLayer() const { return grooveLayer_; }

    // Gives the groove and the fill their paths, all three layers the view's
    // bounds, and the gradient its mask.
    void placeLayers(const gfx::Path& groovePath, const gfx::Path& fillPath);
    // Applies every colour again (resolved for the current appearance), the
    // widths (a negative one counts as 0), the fill's end at the stored
    // progress and the gradient's points. The fill's stroke colour counts
    // only for its opacity; absent, the fill shows nothing.
    void styleLayers(double grooveWidth, double fillWidth, std::optional<gfx::Color> fillStrokeColor);

private:
    void applyGradient();

    gfx::Color startColor_ = gfx::Color::systemPink();
    gfx::Color endColor_ = gfx::Color::systemRed();
    gfx::Color grooveColor_ = gfx::Color::systemGray().withAlphaComponent(0.2);
    gfx::Point startGradientPoint_;
    gfx::Point endGradientPoint_;
    double duration_ = 2.0;
    ProgressTimingFunction timingFunction_ = ProgressTimingFunction::easeOutExpo;
    double progress_ = 0;
    std::shared_ptr<ui::ShapeLayer> ringLayer_;
    std::shared_ptr<ui::ShapeLayer> grooveLayer_;
    std::shared_ptr<ui::GradientLayer> gradientLayer_;
};

}  // namespace qev
