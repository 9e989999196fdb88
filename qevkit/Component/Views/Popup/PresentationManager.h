#pragma once

#include <memory>

#include "Component/Views/Popup/AlertDialogTransitionStyle.h"
#include "Component/Views/Popup/InteractiveTransition.h"
#include "ui/Transitioning.h"

namespace qev {

// The popup's transitioning delegate: a PresentationController with the
// overlay, the animator of `transitionStyle` in and out, and the pan's
// interaction. Once a pan has started or its last change passed the finish
// threshold, dismissals are animated by DismissInteractiveTransition; the
// interaction itself is offered only while the pan has started.
//
// The popup owns it (the toolkit holds a transitioning delegate weakly).
// Main thread only.
class PresentationManager : public ui::ViewControllerTransitioningDelegate {
public:
    PresentationManager(AlertDialogTransitionStyle transitionStyle, std::shared_ptr<InteractiveTransition> interactor);

    AlertDialogTransitionStyle transitionStyle() const { return transitionStyle_; }
    void setTransitionStyle(AlertDialogTransitionStyle style) { transitionStyle_ = style; }
    const std::shared_ptr<InteractiveTransition>& interactor() const { return interactor_; }
    void setInteractor(std::shared_ptr<InteractiveTransition> interactor) { interactor_ = std::move(interactor); }

    std::shared_ptr<ui::PresentationController> presentationController(
        const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
        const std::shared_ptr<ui::ViewController>& source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationController(
        const std::shared_ptr<ui::ViewController>& presented, const std::shared_ptr<ui::ViewController>& presenting,
        const std::shared_ptr<ui::ViewController>& source) override;
    std::shared_ptr<ui::AnimatedTransitioning> animationController(
        const std::shared_ptr<ui::ViewController>& dismissed) override;
    std::shared_ptr<ui::InteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<ui::AnimatedTransitioning>& animator) override;

private:
    AlertDialogTransitionStyle transitionStyle_;
    std::shared_ptr<InteractiveTransition> interactor_;
};

}  // namespace qev
