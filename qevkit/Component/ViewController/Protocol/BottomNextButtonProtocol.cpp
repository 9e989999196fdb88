/*
 * Builds the Next button and keeps its colour, title and bottom edge in step with the enabled
 * state, theme, language and keyboard. The subscriptions go into the caller's bag and receive the
 * button as an argument. The button needs a superview before it is constrained, since its edges
 * are measured from there.
 */
#include "Component/ViewController/Protocol/BottomNextButtonProtocol.h"

#include <tuple>

#include "Define/K.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "rx/CombineLatest.h"
#include "rx/Filter.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"
#include "ui/Keyboard.h"
#include "ui/KeyboardRx.h"
#include "ui/Layer.h"

namespace qev::part {

namespace {

// Equal to the height BottomLogoProtocol gives its strip, so the button rests on the strip's top
// edge; change the two together.
constexpr double restingInset = 47;
constexpr double buttonHeight = 52;
constexpr double sideInset = 24;

// Remaking drops the earlier constraints, so a new bottom inset never competes with the previous
// one.
void placeNextButton(ui::View& button, double bottomInset) {
    button.remakeConstraints([&](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview().inset(bottomInset);
        make.height.equalTo(buttonHeight);
        make.left.right.equalToSuperview().inset(sideInset);
    });
}

}  // namespace

std::shared_ptr<RoundButton> makeNextButton() {
    auto button = RoundButton::make();
    button->setTransitionIdentifier(std::string(K::HeroID::nextButton));
    button->titleLabel()->setFont(UIFont::B3_17());
    button->layer()->setCornerRadius(25);
    return button;
}

void bindNextButton(const std::shared_ptr<RoundButton>& button,
                    const ::rx::BehaviorRelay<std::optional<std::string>>& nextButtonTitle, ThemeMananger& theme,
                    ::rx::DisposeBag& bag) {
    // An identifier the screen has already set is kept.
    if (button->accessibilityIdentifier().empty()) button->setAccessibilityIdentifier("qev.next");
    auto enabled = ui::reactive(button).enabled();
    // Passes on a colour only while the enabled state equals `state`. When the button goes from
    // disabled to enabled, the `true` stream emits the enabled colour and the `false` stream's
    // pair is filtered out, so the merge below delivers one colour. A theme change in the colour
    // not in use is dropped the same way.
    auto colourWhen = [&](bool state, const ::rx::Observable<gfx::Color>& colours) {
        return ::rx::combineLatest(
                   enabled, colours,
                   [](bool isEnabled, const gfx::Color& colour) { return std::pair(isEnabled, colour); }) |
               ::rx::filter([state](const std::pair<bool, gfx::Color>& pair) { return pair.first == state; }) |
               ::rx::map([](const std::pair<bool, gfx::Color>& pair) { return pair.second; });
    };
    auto colours = ::rx::merge(colourWhen(true, theme.rx().enabledBottomNextButtonColor()),
                               colourWhen(false, theme.rx().disabledBottomNextButtonColor()));
    bag.insert(
        colours.subscribe(button, [](RoundButton& b, const gfx::Color& colour) { b.setBackgroundColor(colour); }));

    // The single `just` event sets the first title without waiting for a language change.
    auto triggers =
        ::rx::merge(theme.rx().changedLaguage() | ::rx::map([](const std::string&) { return std::monostate{}; }),
                    ::rx::just(std::monostate{}));
    // The key is read inside the map, so each trigger uses the relay's current value, but a new
    // key alone triggers nothing.
    auto titles = triggers | ::rx::map([nextButtonTitle](const std::monostate&) -> std::optional<std::string> {
                      auto key = nextButtonTitle.value();
                      if (!key) return std::nullopt;
                      return String::localized(*key);
                  });
    bag.insert(titles.subscribe(button, [](RoundButton& b, const std::optional<std::string>& title) {
        b.setTitle(title, ui::ControlState::normal);
    }));
}

void constrainNextButton(const std::shared_ptr<RoundButton>& button, ::rx::DisposeBag& bag) {
    // Gives the button a full layout of its own before the keyboard subscription takes over.
    button->makeConstraints([](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview().inset(restingInset);
        make.height.equalTo(buttonHeight);
        make.left.right.equalToSuperview().inset(sideInset);
    });
    // The height comes at once when subscribed: it must replace the resting
    // place, not be joined by it (a screen opened while the keyboard shows
    // would hold two bottoms that cannot both be met).
    auto heights = ui::Keyboard::shared().rx().visibleHeight().asObservable();
    // A height of 0 means no keyboard and falls back to 47; a height of 300 puts the button's
    // bottom 300 above the superview's bottom, which meets the keyboard's top when that view
    // reaches the bottom of the screen.
    bag.insert(heights.subscribe(
        button, [](RoundButton& b, double height) { placeNextButton(b, height > 0 ? height : restingInset); }));
}

void bindNextButtonTaps(const std::shared_ptr<RoundButton>& button, const ::rx::PublishRelay<std::monostate>& tapped,
                        ::rx::DisposeBag& bag) {
    bag.insert(ui::ButtonReactive(button).tap().bind(tapped));
}

}  // namespace qev::part
