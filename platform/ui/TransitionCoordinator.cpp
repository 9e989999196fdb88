/*
 * Collects blocks from the participants of a transition and runs them at three moments: alongside
 * animations at the start, interaction handlers when an interaction ends, completions at the end.
 * The toolkit side calls runAlongsideAnimations once and then end; started_ and ended_ decide
 * whether a new block is queued, run at once or refused. Questions about the controllers are
 * passed to the context when there is one.
 */
#include "ui/TransitionCoordinator.h"

#include "ui/TransitionContext.h"
#include "ui/ViewAnimation.h"

namespace ui {

TransitionCoordinator::TransitionCoordinator(std::shared_ptr<TransitionContext> context, double duration)
    : context_(std::move(context)), duration_(duration) {
    if (context_) {
        // The context holds the container weakly; this strong copy keeps it alive as long as the
        // coordinator.
        container_ = context_->containerView();
        animated_ = context_->isAnimated();
    }
}

TransitionCoordinator::TransitionCoordinator(std::shared_ptr<View> container, double duration, bool animated)
    : container_(std::move(container)), duration_(duration), animated_(animated) {}

bool TransitionCoordinator::animateAlongsideTransition(Block animation, Block completion) {
    if (ended_) return false;
    // Stored before the animation is looked at, so a completion registered without an animation
    // still runs.
    if (completion) completions_.push_back(std::move(completion));
    if (!animation) return true;
    if (started_) {
        runAnimationBlock({std::move(animation)});
    } else {
        animations_.push_back(std::move(animation));
    }
    return true;
}

void TransitionCoordinator::notifyWhenInteractionChanges(Block handler) {
    if (handler && !ended_) interactionHandlers_.push_back(std::move(handler));
}

bool TransitionCoordinator::isAnimated() const {
    return animated_;
}

bool TransitionCoordinator::isInteractive() const {
    return context_ && context_->isInteractive();
}

bool TransitionCoordinator::isCancelled() const {
    // The context reports a cancelled interaction at once, while cancelled_ is set only in end().
    return cancelled_ || (context_ && context_->transitionWasCancelled());
}

double TransitionCoordinator::percentComplete() const {
    if (context_) return context_->percentComplete();
    // Without a context there is no progress to read, so the answer jumps from 0 to 1 at the end.
    return ended_ ? 1.0 : 0.0;
}

ModalPresentationStyle TransitionCoordinator::presentationStyle() const {
    return context_ ? context_->presentationStyle() : ModalPresentationStyle::fullScreen;
}

std::shared_ptr<ViewController> TransitionCoordinator::viewController(TransitionContextKey key) const {
    return context_ ? context_->viewController(key) : nullptr;
}

std::shared_ptr<View> TransitionCoordinator::view(TransitionContextKey key) const {
    return context_ ? context_->view(key) : nullptr;
}

std::shared_ptr<View> TransitionCoordinator::containerView() const {
    return container_;
}

void TransitionCoordinator::runAlongsideAnimations() {
    // Raised before the blocks run, so an animation registered by one of them runs at once instead
    // of waiting in a list already taken.
    started_ = true;
    auto blocks = std::move(animations_);
    animations_.clear();
    if (!blocks.empty()) runAnimationBlock(blocks);
}

void TransitionCoordinator::runAnimationBlock(const std::vector<Block>& blocks) {
    // Keeps the coordinator alive while the blocks run, even if one of them drops the last outside
    // reference.
    auto self = shared_from_this();
    auto body = [self, &blocks] {
        for (const auto& b : blocks) b(*self);
    };
    if (animated_ && duration_ > 0) {
        View::animate(duration_, 0, AnimationOptions::curveEaseInOut, body);
    } else {
        View::performWithoutAnimation(body);
    }
}

void TransitionCoordinator::interactionChanged() {
    // Iterates over a copy, because a handler may register another one or cause end(), which
    // clears the list.
    auto handlers = interactionHandlers_;
    for (const auto& h : handlers) h(*this);
}

void TransitionCoordinator::end(bool cancelled) {
    if (ended_) return;
    // Set before the completions run, so a nested end() returns and a block registered from a
    // completion is refused. Animations that never started are dropped.
    ended_ = true;
    cancelled_ = cancelled;
    animations_.clear();
    interactionHandlers_.clear();
    auto completions = std::move(completions_);
    completions_.clear();
    for (const auto& c : completions) c(*this);
}

}  // namespace ui
