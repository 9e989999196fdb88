/*
 * Lets a layout yield to longer text through a preferred place and required minimum gaps.
 */
#include "Component/ViewController/Protocol/RoomForText.h"

#include "ui/Constraint.h"

namespace qev::part {

namespace {

constexpr double titleClearance = 8;

}  // namespace

void placeBelow(ui::ConstraintMaker& make, const ui::LayoutYAxisAnchor& anchor, double offset,
                const std::shared_ptr<ui::View>& above, double gap) {
    // Under the texts' own compression resistance, which keeps every line
    // of the text above.
    make.top.equalTo(anchor).offset(offset).priority(ui::LayoutPriority::defaultHigh - 1);
    // Required, so it beats the offset: with offset 100, gap 12 and `above` ending 95 below the
    // anchor, the top lands at 107.
    if (above) make.top.greaterThanOrEqualTo(above->bottom()).offset(gap);
}

void keepRightOfTitle(const std::shared_ptr<ui::View>& control, const std::shared_ptr<ui::Label>& title) {
    // Two missing superviews would compare equal, hence the separate null check.
    if (!control || !title || !control->superview() || control->superview() != title->superview()) return;
    control->makeConstraints(
        [&](ui::ConstraintMaker& make) { make.left.greaterThanOrEqualTo(title->right()).offset(titleClearance); });
}

}  // namespace qev::part
