/*
 * Holds a transition context from its start until finish() or cancel() and passes progress on to
 * it. Both of these give up the context before doing anything else, so a second call, or one made
 * from a callback, finds nothing to act on. After finish() the animator has to complete the
 * context, or it is completed here if there is no animator; cancel() completes it itself.
 */
#include "ui/PercentDrivenInteractiveTransition.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/TransitionContext.h"
#include "ui/TransitionCoordinator.h"

namespace ui {

PercentDrivenInteractiveTransition::~PercentDrivenInteractiveTransition() = default;

void PercentDrivenInteractiveTransition::startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) {
    if (!context) return;
    context_ = context;
    percent_ = 0;
    auto animator = context->animator();
    duration_ = animator ? animator->transitionDuration(context) : 0.0;
    // A bad duration from an animator counts as 0, so cancel() completes at once instead of
    // scheduling a meaningless delay.
    if (!std::isfinite(duration_) || duration_ < 0) duration_ = 0;
}

void PercentDrivenInteractiveTransition::setCompletionSpeed(double speed) {
    // Written as !(speed > 0) so that NaN is refused too; cancel() divides by this value.
    if (!(speed > 0) || !std::isfinite(speed)) {
        throw std::invalid_argument("completion speed must be a finite number above 0");
    }
    completionSpeed_ = speed;
}

void PercentDrivenInteractiveTransition::update(double percentComplete) {
    if (!context_) return;
    // NaN is handled first because std::clamp would hand it back unchanged.
    percent_ = std::isnan(percentComplete) ? 0.0 : std::clamp(percentComplete, 0.0, 1.0);
    context_->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::finish() {
    auto context = std::move(context_);
    context_ = nullptr;
    // The context may have been completed by other means during the interaction; it must not be
    // completed twice.
    if (!context || context->isCompleted()) return;
    context->finishInteractiveTransition();
    if (auto animator = context->animator()) {
        animator->animateTransition(context);
    } else {
        context->completeTransition(true);
        return;
    }
    if (auto coordinator = context->coordinator()) coordinator->runAlongsideAnimations();
}

void PercentDrivenInteractiveTransition::cancel() {
    auto context = std::move(context_);
    context_ = nullptr;
    if (!context || context->isCompleted()) return;
    context->cancelInteractiveTransition();
    // Progress 0.4 of a 0.5 second transition at speed 1 gives 0.2 seconds; speed 2 halves that.
    double back = percent_ * duration_ / completionSpeed_;
    if (!(back > 0)) {
        context->completeTransition(false);
        return;
    }
    // The block owns the context, so it stays alive for the delay even if this object goes away.
    dispatch::MainQueue::shared().asyncAfter(back, [context] { context->completeTransition(false); });
}

}  // namespace ui
