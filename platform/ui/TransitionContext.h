#pragma once

#include <functional>
#include <memory>

#include "gfx/Geometry.h"
#include "ui/Transitioning.h"
#include "ui/ViewController.h"

namespace ui {

class TransitionCoordinator;

// The state of one transition between two controllers, handed to the
// animator and to an interaction controller. The animator puts the arriving
// view into `containerView()` (presenting) and calls `completeTransition`
// when its animation ends; an interaction controller reports progress and
// then finishes or cancels.
//
// Made by the toolkit (presentations); held by whoever needs it until the
// transition completed. Main thread only.
class TransitionContext : public std::enable_shared_from_this<TransitionContext> {
public:
    struct Parts {
        std::shared_ptr<View> containerView;
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        // The views that move: null when that side's view stays put (the
        // presenter of a custom presentation).
        std::shared_ptr<View> fromView;
        std::shared_ptr<View> toView;
        gfx::Rect fromInitialFrame;
        gfx::Rect fromFinalFrame;
        gfx::Rect toInitialFrame;
        gfx::Rect toFinalFrame;
        bool animated = true;
        ModalPresentationStyle presentationStyle = ModalPresentationStyle::fullScreen;
        std::shared_ptr<AnimatedTransitioning> animator;
    };
    // `onComplete` runs once, with the value given to completeTransition.
    // The context keeps the controllers and views weakly: an animation that
    // never ends (its window gone) keeps nothing alive.
    TransitionContext(const Parts& parts, std::function<void(bool)> onComplete);

    std::shared_ptr<View> containerView() const { return container_.lock(); }
    std::shared_ptr<ViewController> viewController(TransitionContextKey key) const;
    std::shared_ptr<View> view(TransitionContextKey key) const;
    // Where `controller`'s view starts / ends (zero for a controller that is
    // not part of the transition, and for the ends a view does not have).
    gfx::Rect initialFrame(const std::shared_ptr<ViewController>& controller) const;
    gfx::Rect finalFrame(const std::shared_ptr<ViewController>& controller) const;
    bool isAnimated() const { return animated_; }
    bool isInteractive() const { return interactive_; }
    bool transitionWasCancelled() const { return cancelled_; }
    ModalPresentationStyle presentationStyle() const { return style_; }
    double percentComplete() const { return percent_; }
    // The animator running the transition (null for one without).
    std::shared_ptr<AnimatedTransitioning> animator() const { return animator_.lock(); }
    bool isCompleted() const { return completed_; }

    // ---- for the animator: the transition is over. A second call is
    // ignored (logged).
    void completeTransition(bool didComplete);

    // ---- for the interaction controller
    // `percent` is clamped to 0...1.
    void updateInteractiveTransition(double percent);
    // The interaction is over; the transition goes on to its end / back to
    // its start. The coordinator's interaction observers hear it.
    void finishInteractiveTransition();
    void cancelInteractiveTransition();

    // ---- for the toolkit
    void setInteractive(bool interactive) { interactive_ = interactive; }
    void setCoordinator(std::weak_ptr<TransitionCoordinator> coordinator) { coordinator_ = std::move(coordinator); }
    std::shared_ptr<TransitionCoordinator> coordinator() const { return coordinator_.lock(); }

private:
    std::weak_ptr<View> container_;
    std::weak_ptr<ViewController> from_;
    std::weak_ptr<ViewController> to_;
    std::weak_ptr<View> fromView_;
    std::weak_ptr<View> toView_;
    gfx::Rect fromInitial_, fromFinal_, toInitial_, toFinal_;
    bool animated_;
    ModalPresentationStyle style_;
    std::weak_ptr<AnimatedTransitioning> animator_;
    std::function<void(bool)> onComplete_;
    std::weak_ptr<TransitionCoordinator> coordinator_;
    bool interactive_ = false;
    bool cancelled_ = false;
    bool completed_ = false;
    double percent_ = 0;
};

}  // namespace ui
