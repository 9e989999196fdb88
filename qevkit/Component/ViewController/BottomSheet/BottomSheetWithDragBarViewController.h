#pragma once

#include <functional>

#include "Component/ViewController/BottomSheet/BottomSheetController.h"
#include "gfx/Geometry.h"

namespace qev {

// The base of the journeys' sheet screens: a pull-up sheet as tall as its
// content plus the home-indicator inset (and 90 points for a bottom Next
// button), which also sticks at that height, lets a drag overshoot by 20
// points, moves with a spring, rounds its corners (16) and rises to its
// full height each time it has appeared. The whole sheet view is the drag
// surface.
//
// Content: direct subviews of the root view, laid out from the top; the
// lowest bottom edge decides the height. A direct subview whose transition
// identifier is "nextButton" (K::HeroID::nextButton) is the Next button: it
// is left out of the content (it sits on the sheet's bottom, so measuring
// it would make the sheet grow with every appearance) and 90 points are
// reserved for it instead. Descendants are never examined.
class BottomSheetWithDragBarViewController : public BottomSheetController {
public:
    BottomSheetWithDragBarViewController();
    ~BottomSheetWithDragBarViewController() override;

    // Sheet screens call these from their overrides (bindAction before
    // their own bindings). The first two only run the base hooks.
    void addSubviews() override;
    void makeConstraints() override;
    // The base bindAction, then lays the root view out at once (so the
    // first measurement, during attachment, sees the content's frames);
    // then rounds the corners after every layout pass and rises to the
    // content height after every appearance. The subscriptions hold the
    // screen weakly and live in its disposeBag.
    void bindAction() override;

    // Width: the main screen's; height: content + the application's first
    // window's bottom safe-area inset (0 without a window) + 90 when there
    // is a Next button. Measured afresh on every read.
    gfx::Size bottomSheetControllerPreferredSize() override;
    // One point: the preferred height.
    std::vector<double> bottomSheetControllerMiddleStickyPoints() override;
    // 20.
    double bottomSheetControllerBounceOffset() override;
    // Moves: a 0.3 s spring (damping 0.7); attaching and removing: a plain
    // 0.3 s animation. The requested duration is not used.
    void bottomSheetControllerAnimate(Action action, double duration, std::function<void()> animations,
                                      std::function<void(bool)> completion) override;
};

}  // namespace qev
