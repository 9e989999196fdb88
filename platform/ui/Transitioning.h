#pragma once

#include <memory>

namespace ui {

class MediaTimingFunction;
class PresentationController;
class TransitionContext;
class ViewController;

// Which side of a transition: the controller (and view) leaving, or the one
// arriving. Presenting: from = the presenter, to = the presented controller;
// dismissing: the other way round.
enum class TransitionContextKey { from, to };

// Animates one transition. Made for one transition and then dropped.
class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    // Seconds the transition takes (coordinated animations run this long).
    virtual double transitionDuration(const std::shared_ptr<TransitionContext>& context) const = 0;
    // Puts the arriving view into the container (presenting), animates, and
    // calls context->completeTransition(...) when done.
    virtual void animateTransition(const std::shared_ptr<TransitionContext>& context) = 0;
    // After the transition ended, completed or not.
    virtual void animationEnded(bool /*transitionCompleted*/) {}
};

// Drives a transition by hand (a pan) instead of on its own.
class InteractiveTransitioning {
public:
    virtual ~InteractiveTransitioning() = default;
    virtual void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) = 0;
    // Speed of what is left once the interaction finishes or cancels.
    virtual double completionSpeed() const { return 1; }
    virtual std::shared_ptr<MediaTimingFunction> completionCurve() const { return nullptr; }
    // False: the transition starts on its own and an interaction may take
    // over later (the toolkit then runs it as an animated one).
    virtual bool wantsInteractiveStart() const { return true; }
};

// What a controller's custom presentation asks for. Every answer may be
// null: the toolkit's default then applies (a presentation controller whose
// presented view covers the container, the slide from the bottom edge that
// full-screen presentations use, no interaction). Controllers hold their
// delegate weakly.
class ViewControllerTransitioningDelegate {
public:
    virtual ~ViewControllerTransitioningDelegate() = default;
    // `source` is the controller `present` was called on; `presenting` the
    // one whose context presents.
    virtual std::shared_ptr<PresentationController> presentationController(
        const std::shared_ptr<ViewController>& /*presented*/, const std::shared_ptr<ViewController>& /*presenting*/,
        const std::shared_ptr<ViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationController(
        const std::shared_ptr<ViewController>& /*presented*/, const std::shared_ptr<ViewController>& /*presenting*/,
        const std::shared_ptr<ViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationController(
        const std::shared_ptr<ViewController>& /*dismissed*/) {
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForPresentation(
        const std::shared_ptr<AnimatedTransitioning>& /*animator*/) {
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<AnimatedTransitioning>& /*animator*/) {
        return nullptr;
    }
};

}  // namespace ui
