/*
 * Ties a presented controller's view to the container it is shown in. Attaching records the
 * container, its size and the style, and makes this object the container's owner. The layout
 * callbacks then notice a changed size and set the presented view's frame again before the
 * subclass hook runs.
 */
#include "ui/PresentationController.h"

namespace ui {

PresentationController::PresentationController(const std::shared_ptr<ViewController>& presented,
                                               const std::shared_ptr<ViewController>& presenting)
    : presented_(presented), presenting_(presenting) {}

PresentationController::~PresentationController() = default;

std::shared_ptr<View> PresentationController::presentedView() const {
    auto presented = presented_.lock();
    return presented ? presented->view() : nullptr;
}

gfx::Rect PresentationController::frameOfPresentedViewInContainerView() const {
    return container_ ? container_->bounds() : gfx::Rect{};
}

bool PresentationController::shouldRemovePresentersView() const {
    return style_ == ModalPresentationStyle::fullScreen;
}

void PresentationController::attach(const std::shared_ptr<View>& container, ModalPresentationStyle style) {
    container_ = container;
    style_ = style;
    if (container_) {
        lastContainerSize_ = container_->bounds().size;
        // shared_from_this needs a shared_ptr already owning this object, so attaching can't
        // happen in a constructor.
        container_->setOwner(std::static_pointer_cast<ViewOwner>(shared_from_this()));
    }
}

void PresentationController::ownedViewWillLayoutSubviews(View& view) {
    if (&view != container_.get()) return;
    gfx::Size size = view.bounds().size;
    if (size != lastContainerSize_) {
        lastContainerSize_ = size;
        // During a transition the frame is left alone, since setting it here would override the
        // one being animated. The superview check skips a presented view that sits elsewhere.
        if (!transitionRunning_) {
            if (auto presented = presentedView(); presented && presented->superview().get() == &view) {
                presented->setFrame(frameOfPresentedViewInContainerView());
            }
        }
    }
    containerViewWillLayoutSubviews();
}

void PresentationController::ownedViewDidLayoutSubviews(View& view) {
    if (&view != container_.get()) return;
    containerViewDidLayoutSubviews();
}

}  // namespace ui
