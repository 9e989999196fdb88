/*
 * Stacks a blur layer and a black layer into the backdrop of a popup and keeps both at its own
 * size. The whole view carries the fade, while the black layer has its own fixed opacity; the two
 * multiply, so halfway through a fade the black shows at 0.5 * 0.7 = 0.35.
 */
#include "Component/Views/Popup/AlertDialogOverlayView.h"

namespace qev {

AlertDialogOverlayView::AlertDialogOverlayView(const gfx::Rect& frame)
    : ui::View(frame), blurView_(kits::BlurView::make()), overlay_(ui::View::make()) {
    blurView_->setBlurRadius(8);
    blurView_->setRefreshMode(kits::BlurView::RefreshMode::onRequest);
    blurView_->setDeepRendering(true);
    blurView_->setStyle(kits::BlurView::Style::none);
    blurView_->setTintColor(gfx::Color::clear());
    overlay_->setBackgroundColor(gfx::Color::black());
    overlay_->setAlpha(0.7);
}

AlertDialogOverlayView::~AlertDialogOverlayView() = default;

std::shared_ptr<AlertDialogOverlayView> AlertDialogOverlayView::make(const gfx::Rect& frame) {
    auto view = std::make_shared<AlertDialogOverlayView>(frame);
    view->setBackgroundColor(gfx::Color::clear());
    view->setAlpha(0);
    // Order matters: the blur goes in first so that the black layer lies above it and darkens it.
    view->addSubview(view->blurView_);
    view->addSubview(view->overlay_);
    return view;
}

void AlertDialogOverlayView::setLiveBlurEnabled(bool live) {
    blurView_->setRefreshMode(live ? kits::BlurView::RefreshMode::continuous : kits::BlurView::RefreshMode::onRequest);
}

void AlertDialogOverlayView::resize(const gfx::Rect& frame) {
    // The own frame is set first because the layers take their size from bounds(), which follows
    // from it. They use bounds() and not `frame`, being placed in this view's coordinates.
    setFrame(frame);
    blurView_->setFrame(bounds());
    overlay_->setFrame(bounds());
}

// Both layers follow the overlay's size, as a flexible width and height
// would make them.
void AlertDialogOverlayView::layoutSubviews() {
    ui::View::layoutSubviews();
    blurView_->setFrame(bounds());
    overlay_->setFrame(bounds());
}

}  // namespace qev
