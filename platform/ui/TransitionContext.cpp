/*
 * Keeps the state of one transition. The constructor records both ends, an interaction may then
 * report progress and finish or cancel, and completeTransition closes it, after which progress and
 * interaction calls do nothing. Finishing or cancelling sets flags and tells the coordinator;
 * neither completes the transition.
 */
#include "ui/TransitionContext.h"

#include <algorithm>
#include <cmath>

#include "foundation/Logger.h"
#include "ui/TransitionCoordinator.h"

namespace ui {

TransitionContext::TransitionContext(const Parts& parts, std::function<void(bool)> onComplete)
    : container_(parts.containerView),
      from_(parts.from),
      to_(parts.to),
      fromView_(parts.fromView),
      toView_(parts.toView),
      fromInitial_(parts.fromInitialFrame),
      fromFinal_(parts.fromFinalFrame),
      toInitial_(parts.toInitialFrame),
      toFinal_(parts.toFinalFrame),
      animated_(parts.animated),
      style_(parts.presentationStyle),
      animator_(parts.animator),
      onComplete_(std::move(onComplete)) {}

std::shared_ptr<ViewController> TransitionContext::viewController(TransitionContextKey key) const {
    return key == TransitionContextKey::from ? from_.lock() : to_.lock();
}

std::shared_ptr<View> TransitionContext::view(TransitionContextKey key) const {
    return key == TransitionContextKey::from ? fromView_.lock() : toView_.lock();
}

gfx::Rect TransitionContext::initialFrame(const std::shared_ptr<ViewController>& controller) const {
    // The null test matters: once from_ has expired it locks to null, and a null argument would
    // match it.
    if (controller && controller == from_.lock()) return fromInitial_;
    if (controller && controller == to_.lock()) return toInitial_;
    return {};
}

gfx::Rect TransitionContext::finalFrame(const std::shared_ptr<ViewController>& controller) const {
    if (controller && controller == from_.lock()) return fromFinal_;
    if (controller && controller == to_.lock()) return toFinal_;
    return {};
}

void TransitionContext::completeTransition(bool didComplete) {
    if (completed_) {
        foundation::Logger::shared().warning("completeTransition called twice for one transition; ignored");
        return;
    }
    // Set before the callback runs, so a nested call is ignored. Moving the callback out releases
    // what it captured when this method returns.
    completed_ = true;
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done(didComplete);
}

void TransitionContext::updateInteractiveTransition(double percent) {
    if (completed_) return;
    // NaN needs its own branch because comparisons with it are false, which leaves clamp nothing
    // to work with. 1.3 becomes 1 and -0.2 becomes 0.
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
    // The flags are settled first, since handlers read them through the coordinator's
    // isInteractive and isCancelled.
    if (auto c = coordinator_.lock()) c->interactionChanged();
}

}  // namespace ui
