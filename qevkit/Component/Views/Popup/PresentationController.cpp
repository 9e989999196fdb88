/*
 * Manages the overlay behind a popup through its presentation. The overlay is made on first use,
 * sized and inserted when the presentation begins, and faded by animations attached to the
 * presented controller's transition. Each container layout then sets the popup's frame, fits the
 * overlay and renews its blur.
 */
#include "Component/Views/Popup/PresentationController.h"

#include "ui/TransitionCoordinator.h"

namespace qev {

namespace {

// Fades the overlay of `weakController` to `alpha` alongside the running
// transition of `presented`, if it has one.
void fadeOverlayAlongside(const std::shared_ptr<ui::ViewController>& presented,
                          const std::weak_ptr<ui::PresentationController>& weakController, double alpha) {
    if (!presented) return;
    auto coordinator = presented->transitionCoordinator();
    if (!coordinator) return;
    coordinator->animateAlongsideTransition([weakController, alpha](const ui::TransitionCoordinator&) {
        // The cast holds because both callers below pass their own weak_from_this(). A controller
        // gone by the time the animation runs is skipped.
        auto controller = std::static_pointer_cast<PresentationController>(weakController.lock());
        if (!controller) return;
        controller->overlay()->setAlpha(alpha);
    });
}

}  // namespace

const std::shared_ptr<AlertDialogOverlayView>& PresentationController::overlay() {
    if (!overlay_) overlay_ = AlertDialogOverlayView::make();
    return overlay_;
}

void PresentationController::presentationTransitionWillBegin() {
    auto container = containerView();
    if (!container) return;
    // Sized before insertion, so the overlay already fills the container when it appears.
    overlay()->resize(container->bounds());
    container->insertSubview(overlay(), 0);
    fadeOverlayAlongside(presentedViewController(), weak_from_this(), 1);
}

// Only the alpha changes here; the overlay is not removed from the container.
void PresentationController::dismissalTransitionWillBegin() {
    fadeOverlayAlongside(presentedViewController(), weak_from_this(), 0);
}

void PresentationController::containerViewWillLayoutSubviews() {
    auto presented = presentedView();
    if (!presented) return;
    presented->setFrame(frameOfPresentedViewInContainerView());
    if (auto container = containerView()) overlay()->resize(container->bounds());
    // The blur refreshes on request by default, so it must be asked for here. It comes after the
    // resize, so that the snapshot is taken at the new size.
    overlay()->blurView()->refresh();
}

}  // namespace qev
