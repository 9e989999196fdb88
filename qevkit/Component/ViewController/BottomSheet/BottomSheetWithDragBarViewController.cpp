/*
 * Measures the root view's direct subviews and uses the resulting height both as the sheet's
 * preferred size and as its middle sticky point. Measuring reads frames, so bindAction forces a
 * layout before anything asks for the size, and each appearance then measures again through
 * updatePreferredFrameIfNeeded. Position changes from the base class pass through
 * bottomSheetControllerAnimate, which picks the spring or the plain animation.
 */
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"

#include <string_view>
#include <utility>
#include <variant>

#include "Define/K.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"
#include "ui/ViewControllerRx.h"

namespace qev {

namespace {

constexpr double kNextButtonReserve = 90;
constexpr double kCornerRadius = 16;
constexpr double kBounce = 20;
constexpr double kAnimationDuration = 0.3;
constexpr double kSpringDamping = 0.7;

}  // namespace

BottomSheetWithDragBarViewController::BottomSheetWithDragBarViewController() = default;
BottomSheetWithDragBarViewController::~BottomSheetWithDragBarViewController() = default;

void BottomSheetWithDragBarViewController::addSubviews() {
    BottomSheetController::addSubviews();
}

void BottomSheetWithDragBarViewController::makeConstraints() {
    BottomSheetController::makeConstraints();
}

void BottomSheetWithDragBarViewController::bindAction() {
    BottomSheetController::bindAction();
    view()->layoutIfNeeded();
    // Held weakly because the subscriptions live in this screen's own disposeBag: a strong capture
    // would form a cycle and keep the screen alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    disposeBag().insert(rx().viewDidLayoutSubviews().subscribe([weak](std::monostate) {
        if (auto self = weak.lock()) {
            if (auto v = self->viewIfLoaded()) v->layer()->setCornerRadius(kCornerRadius);
        }
    }));
    disposeBag().insert(rx().viewDidAppear().subscribe([weak](bool) {
        if (auto self = std::static_pointer_cast<BottomSheetWithDragBarViewController>(weak.lock())) {
            self->updatePreferredFrameIfNeeded(true);
        }
    }));
}

gfx::Size BottomSheetWithDragBarViewController::bottomSheetControllerPreferredSize() {
    const auto& root = view();
    gfx::Rect content{0, 0, 0, 0};
    bool hasNextButton = false;
    for (const auto& subview : root->subviews()) {
        if (subview->transitionIdentifier() == K::HeroID::nextButton) {
            hasNextButton = true;
            continue;
        }
        // The union starts from a zero rectangle at the origin, so the gap above the first subview
        // counts. Subviews spanning y 20 to 120 and 140 to 340 give 340; with an inset of 34 and a
        // Next button the sheet is 340 + 34 + 90 = 464.
        content = content.union_(subview->frame());
    }
    const double height =
        content.size.height + firstWindowBottomInset().value_or(0) + (hasNextButton ? kNextButtonReserve : 0);
    return {ui::Screen::main().bounds().size.width, height};
}

std::vector<double> BottomSheetWithDragBarViewController::bottomSheetControllerMiddleStickyPoints() {
    // Repeats the preferred height on purpose of order: with a height of 464 and an initial point
    // of 140 the sorted list is 140, 464, 464, and with an initial point of 600 it is 464, 464,
    // 600. The second entry, which updatePreferredFrameIfNeeded moves to, is the content height in
    // both cases.
    return {bottomSheetControllerPreferredSize().height};
}

double BottomSheetWithDragBarViewController::bottomSheetControllerBounceOffset() {
    return kBounce;
}

void BottomSheetWithDragBarViewController::bottomSheetControllerAnimate(Action action, double,
                                                                        std::function<void()> animations,
                                                                        std::function<void(bool)> completion) {
    if (action == Action::move) {
        ui::View::animate(kAnimationDuration, 0, kSpringDamping, 0, ui::AnimationOptions::none, std::move(animations),
                          std::move(completion));
    } else {
        ui::View::animate(kAnimationDuration, std::move(animations), std::move(completion));
    }
}

}  // namespace qev
