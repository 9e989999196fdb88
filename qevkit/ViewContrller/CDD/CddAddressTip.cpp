/*
 * Builds the address tooltip and ties its one showing to a screen's life. makeAddressTip() only
 * prepares the tip; bindOneTimeTip() shows it on the first appearance and dismisses it on keyboard
 * or tap events.
 */
#include "ViewContrller/CDD/CddAddressTip.h"

#include "Define/UIFont.h"
#include "Manager/TooltipInsets.h"
#include "rx/Filter.h"
#include "rx/Skip.h"
#include "rx/Take.h"
#include "ui/GestureRx.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardRx.h"
#include "ui/ViewControllerRx.h"

namespace qev {

std::shared_ptr<kits::TooltipView> makeAddressTip(std::string text) {
    auto preferences = kits::TooltipView::globalPreferences();
    preferences.drawing.font = UIFont::B6_12();
    preferences.positioning.bubbleInsets.top = 2;
    preferences.positioning.contentInsets = tooltipInsets(12, 12);
    preferences.drawing.arrowPosition = kits::ArrowPosition::top;
    preferences.animating.dismissOnTap = false;
    auto tip = kits::TooltipView::make(std::move(text), preferences);
    tip->setAccessibilityIdentifier("qev.addr.tip");
    return tip;
}

void bindOneTimeTip(RxViewController& screen, const std::shared_ptr<kits::TooltipView>& tip,
                    const std::shared_ptr<ui::View>& target) {
    // Weak, because the subscriptions sit in the screen's own container and strong references
    // could form a cycle. The caller must therefore keep the tip alive until it is shown.
    std::weak_ptr<kits::TooltipView> weakTip = tip;
    std::weak_ptr<ui::View> weakTarget = target;
    std::weak_ptr<ui::View> weakView = screen.view();
    // Shown once: the first appearance only (a dismissal before it, such
    // as the keyboard of the screen below closing, does not count).
    auto dismiss = [weakTip](const auto&) {
        if (auto t = weakTip.lock()) t->dismiss();
    };
    // The filter must come before take(1): for false, true, false, true it passes the first true
    // and then ends, whereas taking first would spend the single turn on the false.
    screen.disposeBag().insert(
        (screen.rx().isVisible() | ::rx::filter([](const bool& visible) { return visible; }) | ::rx::take(1))
            .subscribe([weakTip, weakTarget, weakView](const bool&) {
                auto t = weakTip.lock();
                auto target = weakTarget.lock();
                auto view = weakView.lock();
                if (!t || !target || !view) return;
                t->show(target, view);
            }));
    // The relay's first value is the current height, not a change, so it is skipped.
    screen.disposeBag().insert(
        (ui::Keyboard::shared().rx().visibleHeight().asObservable() | ::rx::skip(1)).subscribe(dismiss));
    screen.disposeBag().insert(
        ui::tapGesture(screen.view(), ui::SimultaneousRecognitionPolicy::never).subscribe(dismiss));
}

}  // namespace qev
