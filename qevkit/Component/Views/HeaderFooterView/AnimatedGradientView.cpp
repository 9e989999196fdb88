/*
 * Turns a colour list around a gradient layer on a repeating main-queue timer. setColors stores
 * the list and resets the rotation, startAnimation schedules step, and step hands the layer a
 * rotated copy while colors_ keeps its given order. Stopping leaves phase_ alone, so a restart
 * carries on from the place reached.
 */
#include "Component/Views/HeaderFooterView/AnimatedGradientView.h"

#include <cmath>

#include "dispatch/MainQueue.h"

namespace qev {

AnimatedGradientView::AnimatedGradientView() : ui::View(gfx::Rect{}), gradientLayer_(ui::GradientLayer::make()) {
    layer()->addSublayer(gradientLayer_);
}

AnimatedGradientView::~AnimatedGradientView() {
    timer_.cancel();
}

void AnimatedGradientView::setColors(std::vector<gfx::Color> colors) {
    colors_ = std::move(colors);
    phase_ = 0;
    gradientLayer_->setColors(colors_);
}

void AnimatedGradientView::startAnimation() {
    stopAnimation();
    // The negated comparison also turns away NaN, which compares false with everything.
    if (!(animationDuration_ > 0) || !std::isfinite(animationDuration_)) return;
    animating_ = true;
    std::weak_ptr<ui::View> weak = shared_from_this();
    timer_ = dispatch::MainQueue::shared().scheduleRepeating(animationDuration_, [weak] {
        if (auto view = std::static_pointer_cast<AnimatedGradientView>(weak.lock())) view->step();
    });
}

void AnimatedGradientView::stopAnimation() {
    timer_.cancel();
    timer_ = dispatch::Cancellable();
    animating_ = false;
}

void AnimatedGradientView::step() {
    if (colors_.size() < 2) return;
    phase_ = (phase_ + 1) % colors_.size();
    std::vector<gfx::Color> shifted;
    shifted.reserve(colors_.size());
    // With colours A, B, C and phase_ 1 the layer gets B, C, A.
    for (std::size_t i = 0; i < colors_.size(); ++i) shifted.push_back(colors_[(i + phase_) % colors_.size()]);
    gradientLayer_->setColors(std::move(shifted));
}

void AnimatedGradientView::layoutSubviews() {
    ui::View::layoutSubviews();
    gradientLayer_->setFrame(bounds());
}

}  // namespace qev
