/*
 * Lays out two buttons under the sheet's title and passes their taps to the view model. The
 * constructor styles the views, addSubviews and makeConstraints place them, and bindAction
 * connects them, each override running its base version first. The view model must be set before
 * bindAction.
 */
#include "ViewContrller/Setting/AskToLaterOrPhoneAuthViewController.h"

#include "Component/Views/Button/RoundButtonRx.h"
#include "Define/K.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "rx/Map.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

// Font, radius and text lookup are shared, so the two buttons differ only in title and background.
// The title is looked up once, here.
std::shared_ptr<RoundButton> sheetButton(const std::string& titleKey, const gfx::Color& background) {
    auto button = RoundButton::make();
    button->titleLabel()->setFont(UIFont::B3_17());
    // Just under half of the 52 height set in makeConstraints, which gives nearly round ends;
    // change the two together.
    button->layer()->setCornerRadius(25);
    button->setTitle(String::localized(titleKey), ui::ControlState::normal);
    button->setBackgroundColor(background);
    return button;
}

}  // namespace

AskToLaterOrPhoneAuthViewController::AskToLaterOrPhoneAuthViewController()
    : bottomStackView_(std::make_shared<ui::StackView>()),
      laterButton_(sheetButton("다음에 하기", gfx::Color::black())),
      phoneAuthButton_(sheetButton("인증하기", UIColor::themed::filledGreen())) {
    bottomStackView_->setAxis(ui::LayoutAxis::horizontal);
    bottomStackView_->setDistribution(ui::StackViewDistribution::fillEqually);
    bottomStackView_->setSpacing(12);
    phoneAuthButton_->setTransitionIdentifier(std::string(K::HeroID::nextButton));
}

AskToLaterOrPhoneAuthViewController::~AskToLaterOrPhoneAuthViewController() = default;

void AskToLaterOrPhoneAuthViewController::addSubviews() {
    BottomSheetWithDragBarViewController::addSubviews();
    view()->addSubview(bottomStackView_);
    bottomStackView_->addArrangedSubview(laterButton_);
    bottomStackView_->addArrangedSubview(phoneAuthButton_);
}

void AskToLaterOrPhoneAuthViewController::makeConstraints() {
    BottomSheetWithDragBarViewController::makeConstraints();
    // With equal filling and a spacing of 12, a sheet 375 wide gives each button (375 - 48 - 12) /
    // 2 = 157.5. The row spans 171 to 223 from the top.
    bottomStackView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.right.equalToSuperview().inset(24);
        make.height.equalTo(52);
        make.top.equalToSuperview().inset(171);
    });
}

void AskToLaterOrPhoneAuthViewController::bindAction() {
    BottomSheetWithDragBarViewController::bindAction();
    auto& vm = requireViewModel();
    disposeBag().insert(laterButton_->rx().tap().bind(vm.tappedLater()));
    disposeBag().insert(phoneAuthButton_->rx().tap().bind(vm.tappedAuth()));
}

}  // namespace qev
