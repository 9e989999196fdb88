/*
 * Shows a vertical stack of country buttons and passes the country of the tapped one to the view
 * model. The constructor creates the buttons with their countries, so they exist before bindAction
 * walks through the stack and merges their taps into one stream. The buttons carry the choice
 * themselves: no index or tag links a button to its country.
 */
#include "ViewContrller/QEV/SelectLanguageViewController.h"

#include <variant>
#include <vector>

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Component/Views/Button/RoundButtonRx.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Manager/Navigation/SharedServices.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"

namespace qev {

SelectLanguageViewController::CountryButton::CountryButton()
    : countryImageView_(std::make_shared<ui::ImageView>()),
      label_(ui::Label::make()),
      arrowImageView_(std::make_shared<ui::ImageView>()) {
    setBackgroundColor(UIColor::primary::main_light::green2());
    layer()->setCornerRadius(16);
    label_->setFont(UIFont::B3_17());
    label_->setTextColor(UIColor::sub::two());
    arrowImageView_->setImage(UIImage::image("arrow2_right"));
}

// Use this instead of the constructor, which creates the inner views but does not attach them.
// They are added once the button is owned by a shared_ptr, as shared_from_this cannot be used
// during construction.
std::shared_ptr<SelectLanguageViewController::CountryButton> SelectLanguageViewController::CountryButton::make() {
    auto button = std::make_shared<CountryButton>();
    button->layOut();
    return button;
}

void SelectLanguageViewController::CountryButton::layOut() {
    addSubview(countryImageView_);
    addSubview(label_);
    addSubview(arrowImageView_);
    countryImageView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        make.left.equalToSuperview().inset(15);
        make.width.height.equalTo(40);
    });
    // The flag ends at 15 + 40 = 55, so the text starts 30 points after it, at the same place in
    // every button.
    label_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().inset(85);
        make.centerY.equalToSuperview();
    });
    arrowImageView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.right.equalToSuperview().inset(25);
        make.centerY.equalToSuperview();
        make.width.height.equalTo(20);
    });
}

SelectLanguageViewController::CountryButton::~CountryButton() = default;

// An empty item clears both the flag and the text, so nothing of an earlier country stays visible.
void SelectLanguageViewController::CountryButton::setItem(std::optional<K::NationEnum> item) {
    item_ = std::move(item);
    countryImageView_->setImage(item_ ? item_->icon() : std::nullopt);
    label_->setText(item_ ? std::optional<std::string>(item_->languageTitle()) : std::nullopt);
}

SelectLanguageViewController::SelectLanguageViewController() : buttonsStackView_(std::make_shared<ui::StackView>()) {
    buttonsStackView_->setAxis(ui::LayoutAxis::vertical);
    buttonsStackView_->setDistribution(ui::StackViewDistribution::fillEqually);
    buttonsStackView_->setSpacing(16);
    // The order here is the order on screen, from top to bottom.
    for (auto nation : {K::NationEnum::대한민국, K::NationEnum::중국, K::NationEnum::미국}) {
        auto button = CountryButton::make();
        button->setItem(K::NationEnum(nation));
        // Built from the language code, so the identifier does not depend on the text shown.
        button->setAccessibilityIdentifier("qev.language." + K::NationEnum(nation).languageCode());
        buttonsStackView_->addArrangedSubview(button);
    }
}

SelectLanguageViewController::~SelectLanguageViewController() = default;

FlowScreen SelectLanguageViewController::makeScreen() {
    return flowScreen(instantiate(std::make_shared<SelectLanguageViewModel>(), sharedServices<SettingServices>()));
}

void SelectLanguageViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    view()->addSubview(buttonsStackView_);
}

void SelectLanguageViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    const auto screen = view();
    buttonsStackView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.right.equalTo(screen).inset(24);
        // Under a title on more lines than the Korean one, by as much lower.
        part::placeBelow(make, screen->safeAreaLayoutGuide()->top(), 180, _titleLabel, 34);
        // Three equal buttons with two gaps of 16 share this height: (242 - 32) / 3 = 70 points
        // each. Another country or a different spacing changes the button height unless this
        // number changes too.
        make.height.equalTo(242);
    });
}

void SelectLanguageViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    std::vector<::rx::Observable<std::optional<K::NationEnum>>> choices;
    for (const auto& view : buttonsStackView_->arrangedSubviews()) {
        auto button = std::dynamic_pointer_cast<CountryButton>(view);
        // Arranged views of another type are passed over and give no choices.
        if (!button) continue;
        // A strong pointer here would let the button's own tap stream keep the button alive for as
        // long as the binding lasts.
        std::weak_ptr<CountryButton> weak = button;
        choices.push_back(button->rx().tap() | ::rx::map([weak](const std::monostate&) {
                              auto b = weak.lock();
                              // The item is read at the tap, not when the stream is built, so a
                              // later setItem counts. A button that is gone gives an empty choice.
                              return b ? b->item() : std::nullopt;
                          }));
    }
    disposeBag().insert(::rx::merge(choices).bind(requireViewModel().selectedCountry()));
}

}  // namespace qev
