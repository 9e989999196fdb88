#include "ui/TransitionContext.h"

#include <algorithm>
#include <cmath>

#include "foundation/Logger.h"
#include "ui/TransitionCoordinator.h"

namespace ui {

TransitionContext::TransitionContext(Parts parts, std::function<void(bool)> onComplete)
    : parts_(std::move(parts)), onComplete_(std::move(onComplete)) {}

std::shared_ptr<ViewController> TransitionContext::viewController(TransitionContextKey key) const {
    return key == TransitionContextKey::from ? parts_.from : parts_.to;
}

std::shared_ptr<View> TransitionContext::view(TransitionContextKey key) const {
    return key == TransitionContextKey::from ? parts_.fromView : parts_.toView;
}

gfx::Rect TransitionContext::initialFrame(const std::shared_ptr<ViewController>& controller) const {
    if (controller && controller == parts_.from) return parts_.fromInitialFrame;
    if (controller && controller == parts_.to) return parts_.toInitialFrame;
    return {};
}

gfx::Rect TransitionContext::finalFrame(const std::shared_ptr<ViewController>& controller) const {
    if (controller && controller == parts_.from) return parts_.fromFinalFrame;
    if (controller && controller == parts_.to) return parts_.toFinalFrame;
    return {};
}

void TransitionContext::completeTransition(bool didComplete) {
    if (completed_) {
        foundation::Logger::shared().warning("completeTransition called twice for one transition; ignored");
        return;
    }
    completed_ = true;
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done(didComplete);
}

void TransitionContext::updateInteractiveTransition(double percent) {
    if (completed_) return;
    percent_ = std::isnan(percent) ? 0.0 : std::clamp(percent, 0.0, 1.0);
}

void TransitionContext::finishInteractiveTransition() {
    if (completed_ || !interactive_) return;
    interactive_ = false;
    cancelled_ = false;
    if (auto c = coordinator_.lock()) c->interactionChanged();
}

void TransitionContext::cancelInteractiveTransition() {
    if (completed_ || !interactive_) return;
    interactive_ = false;
    cancelled_ = true;
    if (auto c = coordinator_.lock()) c->interactionChanged();
}

}  // namespace ui
