#pragma once

#include <memory>
#include <string>

#include "Component/ViewController/RxViewController.h"
#include "kits/TooltipView.h"
#include "ui/View.h"

namespace qev {

// The tooltip of the two address screens: the process-wide tooltip look
// with a 12-point bold font, a top bubble inset of 2, 6 points of room
// around the text, the arrow on top (the bubble hangs below the field) and
// no dismissal by its own tap.
std::shared_ptr<kits::TooltipView> makeAddressTip(std::string text);

// Shows `tip` once, pointing at `target` inside the screen's view, when the
// screen first becomes visible; any later change of the keyboard's height,
// or a tap on the screen, dismisses it for good. The bindings live in the
// screen's container and hold neither the screen nor the target.
void bindOneTimeTip(RxViewController& screen, const std::shared_ptr<kits::TooltipView>& tip,
                    const std::shared_ptr<ui::View>& target);

}  // namespace qev
