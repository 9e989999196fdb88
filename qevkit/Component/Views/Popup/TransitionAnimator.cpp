/*
 * Moves the popup's view in or out during a controller transition and reports the end to the
 * context. Each animator first takes the two controllers from the context through prepare, which
 * also puts the popup into the container when presenting, and then starts a view animation. The
 * four styles differ only in the start and end steps they hand to runStyle, while the pan's
 * dismissal starts its own animation. Controllers stored by prepare are read back inside the
 * animation blocks, so prepare has to succeed first.
 */
#include "Component/Views/Popup/TransitionAnimator.h"

#include "gfx/Geometry.h"
#include "ui/TransitionContext.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"
#include "ui/ViewController.h"

namespace qev {

namespace {

// Used by runStyle for presenting in place of inDuration_, which only feeds the reported duration.
constexpr double kPresentDuration = 0.6;
constexpr double kSpringDamping = 0.6;

// Sets the origin to exactly (0, dy) and keeps the size; dy is not added to the old origin, so
// shifted(b, 0) brings the content back to rest from any offset. A negative dy shows the content
// lower: with dy = -800 it is drawn 800 points further down.
gfx::Rect shifted(const gfx::Rect& bounds, double dy) {
    return gfx::Rect{0, dy, bounds.size.width, bounds.size.height};
}

}  // namespace

TransitionAnimator::TransitionAnimator(double inDuration, double outDuration, AnimationDirection direction)
    : inDuration_(inDuration), outDuration_(outDuration), direction_(direction) {}

TransitionAnimator::~TransitionAnimator() = default;

double TransitionAnimator::transitionDuration(const std::shared_ptr<ui::TransitionContext>& /*context*/) const {
    return direction_ == AnimationDirection::in ? inDuration_ : outDuration_;
}

// The base only prepares and drops the result. It starts no animation and does not complete the
// context; the overrides in this file do both through runStyle or their own code.
void TransitionAnimator::animateTransition(const std::shared_ptr<ui::TransitionContext>& context) {
    prepare(context);
}

// Both controllers are checked before either is stored, so a false return leaves to_ and from_ as
// they were. A missing container is tolerated: the view is then not added, but the result is still
// true.
bool TransitionAnimator::prepare(const std::shared_ptr<ui::TransitionContext>& context) {
    if (!context) return false;
    auto to = context->viewController(ui::TransitionContextKey::to);
    auto from = context->viewController(ui::TransitionContextKey::from);
    if (!to || !from) return false;
    to_ = to;
    from_ = from;
    if (direction_ == AnimationDirection::in) {
        if (auto container = context->containerView()) container->addSubview(to->view());
    }
    return true;
}

// `start` and `spring` matter only when presenting; the dismissing path ignores them. Steps are
// plain function pointers and cannot capture, which is why the height is passed to them as an
// argument.
void TransitionAnimator::runStyle(const std::shared_ptr<ui::TransitionContext>& context, Step start, Step end,
                                  bool spring) {
    if (!prepare(context)) return;
    // weak_from_this yields an empty pointer unless a shared_ptr owns the animator, and the end
    // step would then be skipped. makeTransitionAnimator meets this by using make_shared.
    std::weak_ptr<TransitionAnimator> weakSelf = weak_from_this();
    if (direction_ == AnimationDirection::in) {
        auto popupView = to_->view();
        const double height = from_->view()->bounds().size.height;
        // Runs outside the animation so the view jumps to its starting state unseen; prepare has
        // already added it to the container by now.
        if (start) start(*popupView, height);
        auto animations = [weakSelf, end, height] {
            auto self = weakSelf.lock();
            if (!self || !self->to_) return;
            end(*self->to_->view(), height);
        };
        // Holds the context itself rather than the animator, so the transition is completed even
        // if the animator is gone by then. The finished flag is ignored.
        auto completion = [context](bool) { context->completeTransition(true); };
        if (spring) {
            ui::View::animate(kPresentDuration, 0, kSpringDamping, 0, ui::AnimationOptions::curveEaseOut, animations,
                              completion);
        } else {
            ui::View::animate(kPresentDuration, 0, ui::AnimationOptions::curveEaseOut, animations, completion);
        }
        return;
    }
    // When dismissing, `from` is the popup, so this is its own height. It is measured before the
    // animation and captured by value, so the end step works with that figure.
    const double height = from_->view()->bounds().size.height;
    ui::View::animate(
        outDuration_, 0, ui::AnimationOptions::curveEaseIn,
        [weakSelf, end, height] {
            auto self = weakSelf.lock();
            if (!self || !self->from_) return;
            end(*self->from_->view(), height);
        },
        [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}

// ---- the four styles

BounceUpTransition::BounceUpTransition(AnimationDirection direction) : TransitionAnimator(0.22, 0.2, direction) {}

// With a presenter 800 high, the bounds origin goes from -800 to 0, so the card starts 800 points
// low and springs up. Dismissing takes the origin back to minus the popup's height while the alpha
// drops to 0.
void BounceUpTransition::animateTransition(const std::shared_ptr<ui::TransitionContext>& context) {
    if (direction() == AnimationDirection::in) {
        runStyle(
            context, [](ui::View& view, double h) { view.setBounds(shifted(view.bounds(), -h)); },
            [](ui::View& view, double) { view.setBounds(shifted(view.bounds(), 0)); }, true);
    } else {
        runStyle(
            context, nullptr,
            [](ui::View& view, double h) {
                view.setBounds(shifted(view.bounds(), -h));
                view.setAlpha(0);
            },
            false);
    }
}

BounceDownTransition::BounceDownTransition(AnimationDirection direction) : TransitionAnimator(0.22, 0.2, direction) {}

// Mirrors BounceUpTransition with the sign turned round: an origin of +800 draws the card 800
// points higher, and the way to 0 brings it down.
void BounceDownTransition::animateTransition(const std::shared_ptr<ui::TransitionContext>& context) {
    if (direction() == AnimationDirection::in) {
        runStyle(
            context, [](ui::View& view, double h) { view.setBounds(shifted(view.bounds(), h)); },
            [](ui::View& view, double) { view.setBounds(shifted(view.bounds(), 0)); }, true);
    } else {
        runStyle(
            context, nullptr,
            [](ui::View& view, double h) {
                view.setBounds(shifted(view.bounds(), h));
                view.setAlpha(0);
            },
            false);
    }
}

ZoomTransition::ZoomTransition(AnimationDirection direction) : TransitionAnimator(0.22, 0.2, direction) {}

// The height is unused here. A card 300 wide starts 30 wide and ends at scale 1, which leaves no
// scaling behind; dismissing goes back to a tenth and needs the alpha to make the remainder
// vanish.
void ZoomTransition::animateTransition(const std::shared_ptr<ui::TransitionContext>& context) {
    if (direction() == AnimationDirection::in) {
        runStyle(
            context, [](ui::View& view, double) { view.setTransform(gfx::AffineTransform::scale(0.1, 0.1)); },
            [](ui::View& view, double) { view.setTransform(gfx::AffineTransform::scale(1, 1)); }, true);
    } else {
        runStyle(
            context, nullptr,
            [](ui::View& view, double) {
                view.setTransform(gfx::AffineTransform::scale(0.1, 0.1));
                view.setAlpha(0);
            },
            false);
    }
}

FadeTransition::FadeTransition(AnimationDirection direction) : TransitionAnimator(0.22, 0.2, direction) {}

// The start step sets alpha 0 first, since a view already at 1 would have nothing to fade. Without
// the spring, presenting uses the plain ease-out animation.
void FadeTransition::animateTransition(const std::shared_ptr<ui::TransitionContext>& context) {
    if (direction() == AnimationDirection::in) {
        runStyle(
            context, [](ui::View& view, double) { view.setAlpha(0); }, [](ui::View& view, double) { view.setAlpha(1); },
            false);
    } else {
        runStyle(
            context, nullptr, [](ui::View& view, double) { view.setAlpha(0); }, false);
    }
}

// ---- the pan's dismissal

DismissInteractiveTransition::DismissInteractiveTransition()
    : TransitionAnimator(0.22, 0.32, AnimationDirection::out) {}

// Bypasses runStyle because it needs other animation options: beginFromCurrentState picks the view
// up where it is. The target origin is absolute, so a card 800 high already at -200 travels only
// the remaining 600.
void DismissInteractiveTransition::animateTransition(const std::shared_ptr<ui::TransitionContext>& context) {
    if (!prepare(context)) return;
    std::weak_ptr<TransitionAnimator> weakSelf = weak_from_this();
    const double height = from()->view()->bounds().size.height;
    ui::View::animate(
        outDuration(), 0, ui::AnimationOptions::beginFromCurrentState,
        [weakSelf, height] {
            auto self = weakSelf.lock();
            if (!self || !self->from()) return;
            auto& view = *self->from()->view();
            view.setBounds(shifted(view.bounds(), -height));
            view.setAlpha(0);
        },
        [context](bool) { context->completeTransition(!context->transitionWasCancelled()); });
}

// Does not return null: fade leaves the switch and shares the final return with any value outside
// the listed styles. A new style needs its own case here, or it fades.
std::shared_ptr<TransitionAnimator> makeTransitionAnimator(AlertDialogTransitionStyle style,
                                                           AnimationDirection direction) {
    switch (style) {
        case AlertDialogTransitionStyle::bounceUp:
            return std::make_shared<BounceUpTransition>(direction);
        case AlertDialogTransitionStyle::bounceDown:
            return std::make_shared<BounceDownTransition>(direction);
        case AlertDialogTransitionStyle::zoom:
            return std::make_shared<ZoomTransition>(direction);
        case AlertDialogTransitionStyle::fade:
            break;
    }
    return std::make_shared<FadeTransition>(direction);
}

}  // namespace qev
