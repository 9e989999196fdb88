#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dispatch/Cancellable.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/GradientLayer.h"
#include "ui/View.h"

namespace qev {

// A view filled with a linear gradient that keeps shifting between its
// colours: once started, every `animationDuration` seconds the colour list
// turns by one place, so each colour in turn takes the start point. The
// shifting stops when the view goes. Main thread only.
class AnimatedGradientView : public ui::View {
public:
    AnimatedGradientView();
    ~AnimatedGradientView() override;

    static std::shared_ptr<AnimatedGradientView> make() { return std::make_shared<AnimatedGradientView>(); }

    // Unit coordinates of the view's bounds, as the gradient layer's.
    void setStartPoint(gfx::Point point) { gradientLayer_->setStartPoint(point); }
    void setEndPoint(gfx::Point point) { gradientLayer_->setEndPoint(point); }
    gfx::Point startPoint() const { return gradientLayer_->startPoint(); }
    gfx::Point endPoint() const { return gradientLayer_->endPoint(); }

    void setColors(std::vector<gfx::Color> colors);
    const std::vector<gfx::Color>& colors() const { return colors_; }

    // Seconds per step. A duration that is not positive and finite keeps
    // the colours where they are.
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    double animationDuration() const { return animationDuration_; }

    // Starts (or restarts) the shifting with the current duration.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return animating_; }

    // The colours as shown at this moment.
    const std::vector<gfx::Color>& currentColors() const { return gradientLayer_->colors(); }
    const std::shared_ptr<ui::GradientLayer>& gradientLayer() const { return gradientLayer_; }

    void layoutSubviews() override;

    std::string className() const override { return "AnimatedGradientView"; }

private:
    void step();

    std::shared_ptr<ui::GradientLayer> gradientLayer_;
    std::vector<gfx::Color> colors_;
    std::size_t phase_ = 0;
    double animationDuration_ = 1.0;
    bool animating_ = false;
    dispatch::Cancellable timer_;
};

}  // namespace qev
