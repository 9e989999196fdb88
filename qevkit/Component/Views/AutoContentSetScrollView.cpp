/*
 * Fits the content size to the subviews on request and ends editing on touch.
 */
#include "Component/Views/AutoContentSetScrollView.h"

namespace qev {

void AutoContentSetScrollView::updateContentSize(double extraHeight) {
    // Starting at the origin keeps the space above the first subview: one reaching from 40 to 100
    // gives a height of 100, not 60.
    gfx::Rect covered{0, 0, 0, 0};
    for (const auto& subview : subviews()) covered = covered.union_(subview->frame());
    setContentSize({frame().width(), covered.height() + extraHeight});
}

void AutoContentSetScrollView::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // Keeps the view alive to the end of the call, should a handler release its last other owner.
    auto keep = shared_from_this();
    ui::ScrollView::touchesBegan(touches, event);
    endEditing(true);
}

}  // namespace qev
