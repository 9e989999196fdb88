#pragma once

#include <memory>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/GradientLayer.h"
#include "ui/View.h"

namespace kits {

// A view that fills its bounds with a linear gradient whose colours keep
// moving: once started, every `animationDuration` seconds the colour list
// shifts one place (the first colour takes the second's place, ..., the last
// the first's), blending over the whole step, and after as many steps as
// there are colours it is back where it began and goes round again, until
// stopped.
//
// It runs as one repeating keyframe animation of the gradient layer's
// "colors" on the main queue's clock, so it schedules no timers of its own
// and a view that is freed takes its animation with it. The model colours
// stay as set; `layer()->presentation()` shows the moving ones.
//
// Changing the colours, points or duration while it runs starts the cycle
// again from the new values. Fewer than two colours have nothing to move
// between: the view then shows them still. Main thread only.
class AnimatedGradientView : public ui::View {
public:
    AnimatedGradientView();
    explicit AnimatedGradientView(const gfx::Rect& frame);
    ~AnimatedGradientView() override;

    static std::shared_ptr<AnimatedGradientView> make(const gfx::Rect& frame = {}) {
        return std::make_shared<AnimatedGradientView>(frame);
    }

    // Unit coordinates of the bounds; top centre to bottom centre by default.
    gfx::Point startPoint() const;
    void setStartPoint(gfx::Point point);
    gfx::Point endPoint() const;
    void setEndPoint(gfx::Point point);

    const std::vector<gfx::Color>& colors() const;
    void setColors(std::vector<gfx::Color> colors);

    // Seconds per step; 5 by default. Values that are not positive and
    // finite throw std::invalid_argument.
    double animationDuration() const { return duration_; }
    void setAnimationDuration(double seconds);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // The key the animation runs under on the gradient layer.
    static constexpr const char* animationKey = "kits.gradient.shift";

    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradient_; }
    std::string className() const override { return "AnimatedGradientView"; }

private:
    void restartIfAnimating();
    void install();

    std::shared_ptr<ui::GradientLayer> gradient_;
    double duration_ = 5;
    bool animating_ = false;
};

// The two-colour gradient of skeleton (loading placeholder) views: a base
// colour with a lighter or darker secondary one sweeping across it.
struct SkeletonGradient {
    gfx::Color baseColor;
    gfx::Color secondaryColor;

    SkeletonGradient(gfx::Color base, gfx::Color secondary)
        : baseColor(std::move(base)), secondaryColor(std::move(secondary)) {}

    // The colour list a gradient layer or view draws it with: base,
    // secondary, base.
    std::vector<gfx::Color> colors() const { return {baseColor, secondaryColor, baseColor}; }

    friend bool operator==(const SkeletonGradient&, const SkeletonGradient&) = default;
};

}  // namespace kits
