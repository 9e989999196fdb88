/*
 * Swaps in a shared page layout, resizes the view to match, and paints it on request.
 */
#include "web/DocumentView.h"

namespace web {

void DocumentView::setDocumentLayout(std::shared_ptr<const DocumentLayout> layout) {
    layout_ = std::move(layout);
    // Null is allowed: the frame takes a default-constructed size and draw paints nothing.
    const gfx::Size size = layout_ ? layout_->contentSize() : gfx::Size();
    setFrame({0, 0, size.width, size.height});
    setNeedsDisplay();
}

void DocumentView::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    if (layout_) layout_->draw(canvas);
}

}  // namespace web
