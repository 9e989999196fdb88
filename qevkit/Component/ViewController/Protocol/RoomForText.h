#pragma once

#include <memory>

#include "ui/ConstraintMaker.h"
#include "ui/Label.h"
#include "ui/Anchor.h"

// How a screen drawn for its Korean texts makes room for longer ones: what
// was placed at a fixed distance keeps that place while the text above fits
// the Part, and moves down by the text's extra height when it does not.
namespace qev::part {

// A fixed place that gives way: while `make` runs, the view's top lies
// `offset` below `anchor` (just under the texts' compression resistance),
// and never closer than
// `gap` below `above`'s bottom. Choose `gap` as the distance the Part
// leaves under the Korean text, so that Korean keeps its place.
void placeBelow(ui::ConstraintMaker& make, const ui::LayoutYAxisAnchor& anchor, double offset,
                const std::shared_ptr<ui::View>& above, double gap);

// A control on a title's line (the customer-service pill) keeps 8 points
// right of the title's text: made through the control's own maker, so a
// screen that remakes its title keeps it. The title's right edge must hold
// below required (titleRightPriority). Nothing unless both share a
// superview.
void keepRightOfTitle(const std::shared_ptr<ui::View>& control, const std::shared_ptr<ui::Label>& title);

// A title's right edge holds at this priority, under the caption of a
// control on its line (customerServiceCaptionPriority): a control that grows
// for a longer caption narrows the title, which wraps, instead of lying over
// it or cutting its own caption.
inline constexpr double titleRightPriority = 990;
inline constexpr double customerServiceCaptionPriority = 999;

}  // namespace qev::part
