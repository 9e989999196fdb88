/*
 * Drives a gradient layer's colours through an endless cycle of rotated colour lists. The point
 * and colour setters write to the layer, the duration setter to duration_, and each then calls
 * restartIfAnimating(), which rebuilds the animation only while animating_ is set. install() reads
 * the layer's current colours, so a new value must be stored before the restart.
 */
#include "kits/AnimatedGradientView.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "ui/Animation.h"
#include "ui/AnimationEngine.h"
#include "ui/MediaTimingFunction.h"

namespace kits {

AnimatedGradientView::AnimatedGradientView() : AnimatedGradientView(gfx::Rect{}) {}

// The unchecked cast holds because the base class has just been given a GradientLayer as this
// view's layer.
AnimatedGradientView::AnimatedGradientView(const gfx::Rect& frame)
    : View(ui::GradientLayer::make(), frame), gradient_(std::static_pointer_cast<ui::GradientLayer>(layer())) {
    ui::AnimationEngine::shared();  // layer animations need the engine
    gradient_->setStartPoint({0.5, 0});
    gradient_->setEndPoint({0.5, 1});
}

AnimatedGradientView::~AnimatedGradientView() = default;

gfx::Point AnimatedGradientView::startPoint() const {
    return gradient_->startPoint();
}

void AnimatedGradientView::setStartPoint(gfx::Point point) {
    gradient_->setStartPoint(point);
    restartIfAnimating();
}

gfx::Point AnimatedGradientView::endPoint() const {
    return gradient_->endPoint();
}

void AnimatedGradientView::setEndPoint(gfx::Point point) {
    gradient_->setEndPoint(point);
    restartIfAnimating();
}

const std::vector<gfx::Color>& AnimatedGradientView::colors() const {
    return gradient_->colors();
}

void AnimatedGradientView::setColors(std::vector<gfx::Color> colors) {
    gradient_->setColors(std::move(colors));
    restartIfAnimating();
}

void AnimatedGradientView::setAnimationDuration(double seconds) {
    // Checked before the assignment, so a throw leaves the old duration and a running cycle as
    // they were; NaN fails isfinite.
    if (!std::isfinite(seconds) || seconds <= 0) {
        throw std::invalid_argument("AnimatedGradientView: the animation duration must be positive and finite");
    }
    duration_ = seconds;
    restartIfAnimating();
}

void AnimatedGradientView::startAnimating() {
    animating_ = true;
    install();
}

void AnimatedGradientView::stopAnimating() {
    animating_ = false;
    gradient_->removeAnimation(animationKey);
}

void AnimatedGradientView::restartIfAnimating() {
    if (animating_) install();
}

void AnimatedGradientView::install() {
    const std::vector<gfx::Color>& base = gradient_->colors();
    const std::size_t n = base.size();
    // Drops a cycle built from an earlier, longer list. animating_ stays set, so a later setColors
    // with two or more colours starts moving again.
    if (n < 2) {
        gradient_->removeAnimation(animationKey);
        return;
    }
    // One keyframe per step: the list shifted by 0, 1, ..., n places, the
    // last equal to the first so that the repeat is seamless.
    std::vector<ui::AnimValue> values;
    values.reserve(n + 1);
    // Colours A, B, C give ABC, BCA, CAB, ABC: four keyframes for three steps.
    for (std::size_t shift = 0; shift <= n; ++shift) {
        std::vector<gfx::Color> shifted(n);
        for (std::size_t i = 0; i < n; ++i) shifted[i] = base[(i + shift) % n];
        values.emplace_back(std::move(shifted));
    }
    // One curve per gap between keyframes, hence n and not n + 1.
    std::vector<std::shared_ptr<ui::MediaTimingFunction>> pacing(
        n, ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::easeInEaseOut));

    auto animation = ui::KeyframeAnimation::make("colors");
    animation->setValues(std::move(values));
    animation->setTimingFunctions(std::move(pacing));
    // duration_ is per step: three colours at 5 s make a 15 s cycle.
    animation->setDuration(duration_ * static_cast<double>(n));
    animation->setRepeatCount(std::numeric_limits<double>::infinity());
    gradient_->add(animation, animationKey);
}

}  // namespace kits
