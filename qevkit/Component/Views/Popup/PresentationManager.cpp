/*
 * Hands the toolkit the objects that present and dismiss a popup. The presentation and the entry
 * animation do not depend on the pan; for a dismissal, the interactor's state decides both the
 * animator and whether an interaction is offered.
 */
#include "Component/Views/Popup/PresentationManager.h"

#include "Component/Views/Popup/PresentationController.h"
#include "Component/Views/Popup/TransitionAnimator.h"

namespace qev {

PresentationManager::PresentationManager(AlertDialogTransitionStyle transitionStyle,
                                         std::shared_ptr<InteractiveTransition> interactor)
    : transitionStyle_(transitionStyle), interactor_(std::move(interactor)) {}

std::shared_ptr<ui::PresentationController> PresentationManager::presentationController(
    const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& /*presenting*/,
    const std::shared_ptr<ui::ViewController>& source) {
    // Passes on `source`, not the presenting controller, as the second argument.
    return std::make_shared<PresentationController>(presented, source);
}

std::shared_ptr<ui::AnimatedTransitioning> PresentationManager::animationController(
    const std::shared_ptr<ui::ViewController>& /*presented*/, const std::shared_ptr<ui::ViewController>& /*presenting*/,
    const std::shared_ptr<ui::ViewController>& /*source*/) {
    // The style is read at each call, so changing it while the popup is up affects only the way it
    // leaves.
    return makeTransitionAnimator(transitionStyle_, AnimationDirection::in);
}

std::shared_ptr<ui::AnimatedTransitioning> PresentationManager::animationController(
    const std::shared_ptr<ui::ViewController>& /*dismissed*/) {
    // Without an interactor, or with one whose pan neither runs nor left a finish verdict, the
    // style's own exit animation is used.
    if (interactor_ && (interactor_->hasStarted() || interactor_->shouldFinish())) {
        return std::make_shared<DismissInteractiveTransition>();
    }
    return makeTransitionAnimator(transitionStyle_, AnimationDirection::out);
}

std::shared_ptr<ui::InteractiveTransitioning> PresentationManager::interactionControllerForDismissal(
    const std::shared_ptr<ui::AnimatedTransitioning>& /*animator*/) {
    // Stricter than the animator's test: a verdict left from an earlier pan gives the interactive
    // animator but no interaction, as no running pan would drive it.
    if (interactor_ && interactor_->hasStarted()) return interactor_;
    return nullptr;
}

}  // namespace qev
