#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "ui/Transitioning.h"
#include "ui/ViewController.h"

namespace ui {

class TransitionContext;

// Hands a running transition to the controllers that take part in it, so
// they can animate alongside it and act when it ends: a presentation or
// dismissal, a push or pop, or a change of the window's size (rotation).
//
// Alongside animations registered before the transition starts run in one
// animation block of the transition's duration when it starts (without
// animation when the transition is not animated); one registered later runs
// at once, in a block of the same duration. Completions run once, after the
// transition ended, in the order registered, with `isCancelled()` telling
// how it ended.
//
// Held by the controllers while the transition runs
// (ViewController::transitionCoordinator) and by whoever registered on it.
// Main thread only.
class TransitionCoordinator : public std::enable_shared_from_this<TransitionCoordinator> {
public:
    using Block = std::function<void(const TransitionCoordinator&)>;

    // For a transition between controllers.
    explicit TransitionCoordinator(std::shared_ptr<TransitionContext> context, double duration);
    // For a change of size: no controllers; the window is the container.
    TransitionCoordinator(std::shared_ptr<View> container, double duration, bool animated);

    // Returns false (and keeps nothing) once the transition has ended.
    bool animateAlongsideTransition(Block animation, Block completion = nullptr);
    // Runs when an interactive transition's interaction ends (finished or
    // cancelled).
    void notifyWhenInteractionChanges(Block handler);

    bool isAnimated() const;
    bool isInteractive() const;
    bool initiallyInteractive() const { return initiallyInteractive_; }
    bool isCancelled() const;
    double transitionDuration() const { return duration_; }
    double percentComplete() const;
    ModalPresentationStyle presentationStyle() const;
    std::shared_ptr<ViewController> viewController(TransitionContextKey key) const;
    std::shared_ptr<View> view(TransitionContextKey key) const;
    std::shared_ptr<View> containerView() const;
    bool hasEnded() const { return ended_; }

    // ---- for the toolkit
    void setInitiallyInteractive(bool interactive) { initiallyInteractive_ = interactive; }
    // Runs the alongside animations registered so far.
    void runAlongsideAnimations();
    // Tells the interaction observers.
    void interactionChanged();
    // The transition is over: completions run (once).
    void end(bool cancelled);

private:
    void runAnimationBlock(const std::vector<Block>& blocks);

    std::shared_ptr<TransitionContext> context_;
    std::shared_ptr<View> container_;
    double duration_ = 0;
    bool animated_ = false;
    bool initiallyInteractive_ = false;
    bool started_ = false;
    bool ended_ = false;
    bool cancelled_ = false;
    std::vector<Block> animations_;
    std::vector<Block> completions_;
    std::vector<Block> interactionHandlers_;
};

}  // namespace ui
