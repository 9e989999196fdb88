#pragma once

#include <memory>

#include "Component/Views/Popup/AlertDialogOverlayView.h"
#include "ui/PresentationController.h"

namespace qev {

// The popup's presentation: lays the blurred, dimmed overlay behind the
// popup (at the back of the container) and fades it in alongside the
// presentation (over the 0.22 s the animator reports) and out alongside the
// dismissal. The popup's view covers the whole container. Every layout of
// the container takes the blurred snapshot again.
//
// No container: no overlay. No coordinator: the overlay does not fade.
// The alongside animations hold this controller weakly. Main thread only.
class PresentationController : public ui::PresentationController {
public:
    using ui::PresentationController::PresentationController;

    const std::shared_ptr<AlertDialogOverlayView>& overlay();

    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void containerViewWillLayoutSubviews() override;

private:
    std::shared_ptr<AlertDialogOverlayView> overlay_;
};

}  // namespace qev
