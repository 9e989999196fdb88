/*
 * Shrinks the text rectangle by four insets when drawing and adds them to the sizes the plain
 * label reports. Drawing and measuring read the insets through virtual accessors, so an override
 * of one affects both.
 */
#include "Component/Views/Label/InsetLabel.h"

namespace qev {

InsetLabel::InsetLabel() : ui::Label() {}

InsetLabel::InsetLabel(const gfx::Rect& frame) : ui::Label(frame) {}

InsetLabel::~InsetLabel() = default;

gfx::EdgeInsets InsetLabel::insets() const {
    return gfx::EdgeInsets{topInset(), leftInset(), bottomInset(), rightInset()};
}

void InsetLabel::setInsets(const gfx::EdgeInsets& insets) {
    setTopInset(insets.top);
    setLeftInset(insets.left);
    setBottomInset(insets.bottom);
    setRightInset(insets.right);
}

void InsetLabel::drawText(gfx::Canvas& canvas, const gfx::Rect& rect) {
    gfx::EdgeInsets i = insets();
    // A left inset of 14 turns a rectangle 100 wide at x 0 into one 86 wide at x 14.
    gfx::Rect inner{rect.origin.x + i.left, rect.origin.y + i.top, rect.size.width - (i.left + i.right),
                    rect.size.height - (i.top + i.bottom)};
    ui::Label::drawText(canvas, inner);
}

gfx::Size InsetLabel::sizeThatFits(gfx::Size size) const {
    gfx::Size fit = ui::Label::sizeThatFits(size);
    return {fit.width + (leftInset() + rightInset()), fit.height + (topInset() + bottomInset())};
}

gfx::Size InsetLabel::intrinsicContentSize() const {
    gfx::Size size = ui::Label::intrinsicContentSize();
    // The reverse of drawText: 86 of text plus 14 gives 100.
    return {size.width + (leftInset() + rightInset()), size.height + (topInset() + bottomInset())};
}

}  // namespace qev
