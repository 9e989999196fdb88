#pragma once

#include <memory>

#include "Component/Views/Popup/AlertDialogTransitionStyle.h"
#include "ui/Transitioning.h"

namespace ui {
class View;
class ViewController;
class TransitionContext;
}  // namespace ui

namespace qev {

// The base of the popup's animators: the two durations it reports and the
// preparation every popup animation starts with.
//
// The duration reported for presenting (0.22 s) is shorter than the
// presenting animation itself (0.6 s): the overlay, which the presentation
// fades with the reported duration, is at full strength well before the
// card settles. Dismissing reports what it runs.
//
// `to` and `from` are filled by the preparation and read back by the
// animations. An animator is made for one transition and then dropped. Main
// thread only.
class TransitionAnimator : public ui::AnimatedTransitioning, public std::enable_shared_from_this<TransitionAnimator> {
public:
    TransitionAnimator(double inDuration, double outDuration, AnimationDirection direction);
    ~TransitionAnimator() override;

    const std::shared_ptr<ui::ViewController>& to() const { return to_; }
    void setTo(std::shared_ptr<ui::ViewController> to) { to_ = std::move(to); }
    const std::shared_ptr<ui::ViewController>& from() const { return from_; }
    void setFrom(std::shared_ptr<ui::ViewController> from) { from_ = std::move(from); }
    double inDuration() const { return inDuration_; }
    double outDuration() const { return outDuration_; }
    AnimationDirection direction() const { return direction_; }

    // inDuration when presenting, outDuration when dismissing; the context
    // is not read.
    double transitionDuration(const std::shared_ptr<ui::TransitionContext>& context) const override;
    // The preparation: takes both controllers from the context (stops
    // quietly when one is missing) and, when presenting, puts the popup's
    // view on top of the container. Subclasses call it first and animate
    // only when it returned true.
    void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override;

protected:
    // The preparation; false when the context lacks a controller.
    bool prepare(const std::shared_ptr<ui::TransitionContext>& context);

    // What the style animators share: presenting springs (or, for a fade,
    // eases) over 0.6 s from `start` to `end` and completes as successful;
    // dismissing eases in over outDuration to `end` and completes unless the
    // transition was cancelled. `start` runs before the animation, `end`
    // inside it; both get the popup's view and H (the presenter's view
    // height when presenting, the popup view's own when dismissing).
    using Step = void (*)(ui::View& popupView, double height);
    void runStyle(const std::shared_ptr<ui::TransitionContext>& context, Step start, Step end, bool spring);

private:
    std::shared_ptr<ui::ViewController> to_;
    std::shared_ptr<ui::ViewController> from_;
    const double inDuration_;
    const double outDuration_;
    const AnimationDirection direction_;
};

// The card comes up from one screen below and sinks away when dismissed.
class BounceUpTransition : public TransitionAnimator {
public:
    explicit BounceUpTransition(AnimationDirection direction);
    void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override;
};

// The card comes down from one screen above and leaves upwards.
class BounceDownTransition : public TransitionAnimator {
public:
    explicit BounceDownTransition(AnimationDirection direction);
    void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override;
};

// The card grows from a tenth of its size and shrinks away.
class ZoomTransition : public TransitionAnimator {
public:
    explicit ZoomTransition(AnimationDirection direction);
    void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override;
};

// Opacity only.
class FadeTransition : public TransitionAnimator {
public:
    explicit FadeTransition(AnimationDirection direction);
    void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override;
};

// The dismissal a pan finishes: slides down and fades over 0.32 s from
// wherever the card is, with the default ease-in-out curve.
class DismissInteractiveTransition : public TransitionAnimator {
public:
    DismissInteractiveTransition();
    void animateTransition(const std::shared_ptr<ui::TransitionContext>& context) override;
};

// A new animator of `style` for `direction`.
std::shared_ptr<TransitionAnimator> makeTransitionAnimator(AlertDialogTransitionStyle style,
                                                           AnimationDirection direction);

}  // namespace qev
