/*
 * Builds navigation-bar and sheet close buttons whose icons follow the colour style, and connects
 * their taps to closures, relays or flow steps. BarItemButton keeps the icon it was given and the
 * states it serves, so the shown image can be derived again when traits change. Tap subscriptions
 * go into the caller's DisposeBag, whose lifetime therefore bounds how long taps are delivered.
 */
#include "Component/ViewController/NavigationController/BarButtons.h"

#include <string>
#include <utility>

#include "Component/Views/Image/ThemedIcon.h"
#include "Define/K.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "rx/Map.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"
#include "ui/Label.h"

namespace qev {

void BarItemButton::setIcon(const gfx::Image& icon, std::vector<ui::ControlState> states) {
    icon_ = icon;
    iconStates_ = std::move(states);
    showIcon();
}

void BarItemButton::traitCollectionDidChange(const ui::TraitCollection& previous) {
    ui::Button::traitCollectionDidChange(previous);
    // Titled and empty buttons have no icon, and showIcon dereferences icon_ without checking, so
    // this guard is required.
    if (icon_) showIcon();
}

void BarItemButton::showIcon() {
    // Derives from the stored icon each time, not from the image on display, so switching styles
    // back and forth does not stack one conversion on another.
    const gfx::Image shown = ThemedIcon::forStyle(*icon_, traitCollection().colorStyle());
    for (auto state : iconStates_) setImage(shown, state);
}

}  // namespace qev

namespace qev::part {

namespace {

constexpr char languageImageName[] = "Layer_1_2";

std::string barButtonIdentifier(const std::string& imageName) {
    return imageName == languageImageName ? "qev.language" : "qev.bar." + imageName;
}

}  // namespace

std::shared_ptr<ui::BarButtonItem> makeBarButtonItem(const BarButtonItemData& data, ::rx::DisposeBag& bag) {
    std::shared_ptr<BarItemButton> button;
    if (data.image) {
        button = BarItemButton::make({24, 24});
        button->setIcon(*data.image);
        // Fill alignment in both directions stretches the image over the whole 24 by 24 button
        // instead of leaving it at its own size.
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::fill);
        button->setContentVerticalAlignment(ui::ContentVerticalAlignment::fill);
        if (data.imageName) button->setAccessibilityIdentifier(barButtonIdentifier(*data.imageName));
    } else if (data.title) {
        button = BarItemButton::make({35, 40});
        button->setTitle(*data.title, ui::ControlState::normal);
        button->setTitleColor(UIColor::primary::violet(), ui::ControlState::normal);
        button->setTitleColor(UIColor::primary::violetDark(), ui::ControlState::disabled);
        button->titleLabel()->setFont(UIFont::navigationTitle());
    } else {
        // With neither image nor title the button's intrinsic size is zero, but it still becomes a
        // valid item and gets a tap subscription like the others.
        button = BarItemButton::make({0, 0});
    }
    auto item = ui::BarButtonItem::withCustomView(button);
    // The action is the view model's; the subscription holds it, never the
    // screen.
    bag.insert(ui::ButtonReactive(button).tap().subscribe([action = data.action](const std::monostate&) {
        // The action is captured by copy, since `data` is only a reference and taps come after
        // this function returns. Calling an empty std::function would throw, hence the check.
        if (action) action();
    }));
    return item;
}

std::shared_ptr<BarItemButton> makeCloseButton(double side, bool fill) {
    auto button = BarItemButton::make({side, side});
    // setIcon covers only the normal state by default, so the four states are listed to give each
    // its own image.
    button->setIcon(UIImage::image("close1"), {ui::ControlState::normal, ui::ControlState::highlighted,
                                               ui::ControlState::disabled, ui::ControlState::selected});
    if (fill) {
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::fill);
        button->setContentVerticalAlignment(ui::ContentVerticalAlignment::fill);
    }
    return button;
}

void bindCloseButton(const std::shared_ptr<ui::Button>& button, const ::rx::PublishRelay<std::monostate>& tappedToClose,
                     ::rx::DisposeBag& bag) {
    bag.insert(ui::ButtonReactive(button).tap().bind(tappedToClose));
}

void bindCloseButtonStep(const std::shared_ptr<ui::Button>& button, const ::rx::PublishRelay<flow::Step>& steps,
                         const flow::Step& step, ::rx::DisposeBag& bag) {
    // The step is copied into the closure, so the caller's `step` may be gone by the time of a
    // tap; each tap sends a fresh copy.
    bag.insert(
        (ui::ButtonReactive(button).tap() | ::rx::map([step](const std::monostate&) { return step; })).bind(steps));
}

void placeSheetCloseButton(const std::shared_ptr<ui::View>& sheetView, const std::shared_ptr<ui::Button>& button) {
    // The button needs its superview before constraints relative to it can be made. The negative
    // right offset moves inward: in a sheet 390 wide the button spans x 338 to 370 and y 15 to 47.
    sheetView->addSubview(button);
    button->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(15);
        make.right.equalToSuperview().offset(-20);
        make.width.height.equalTo(32);
    });
}

std::shared_ptr<ui::BarButtonItem> closeBarButtonItem(const std::shared_ptr<ui::Button>& button) {
    auto item = ui::BarButtonItem::withCustomView(button);
    button->setTransitionIdentifier(std::string(K::HeroID::close));
    return item;
}

}  // namespace qev::part
