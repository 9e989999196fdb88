#include "ViewContrller/Setting/AskToLaterOrPhoneAuthViewController.h"

#include "Component/Views/Button/RoundButtonRx.h"
#include "Define/K.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Manager/ThemeMananger.h"
#include "Util/Localize.h"
#include "rx/Map.h"
#include "ui/ButtonRx.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

std::shared_ptr<RoundButton> sheetButton(const std::string& titleKey, const gfx::Color& background) {
    auto button = RoundButton::make();
    button->titleLabel()->setFont(UIFont::B3_17());
    button->layer()->setCornerRadius(25);
    button->setTitle(String::localized(titleKey), ui::ControlState::normal);
    button->setBackgroundColor(background);
    return button;
}

}  // namespace

AskToLaterOrPhoneAuthViewController::AskToLaterOrPhoneAuthViewController()
    : bottomStackView_(std::make_shared<ui::StackView>()),
      laterButton_(sheetButton("다음에 하기", gfx::Color::black())),
      phoneAuthButton_(sheetButton("인증하기", UIColor::states::active())) {
    bottomStackView_->setAxis(ui::LayoutAxis::horizontal);
    bottomStackView_->setDistribution(ui::StackViewDistribution::fillEqually);
    bottomStackView_->setSpacing(12);
    phoneAuthButton_->setTransitionIdentifier(std::string(K::HeroID::nextButton));
}

AskToLaterOrPhoneAuthViewController::~AskToLaterOrPhoneAuthViewController() = default;

void AskToLaterOrPhoneAuthViewController::addSubviews() {
    BottomSheetWithDragBarViewController::addSubviews();
    // The sheet's small left title: the mode's text as written, not
    // localised; its colour follows the theme's sub colour one.
    _titleLabel = ui::Label::make();
    _titleLabel->setFont(UIFont::B2_20());
    _titleLabel->setTextAlignment(gfx::TextAlignment::left);
    _titleLabel->setNumberOfLines(0);
    _titleLabel->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    _titleLabel->setText(requireViewModel().title());
    view()->addSubview(_titleLabel);
    view()->addSubview(bottomStackView_);
    bottomStackView_->addArrangedSubview(laterButton_);
    bottomStackView_->addArrangedSubview(phoneAuthButton_);
}

void AskToLaterOrPhoneAuthViewController::makeConstraints() {
    BottomSheetWithDragBarViewController::makeConstraints();
    _titleLabel->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(48);
        make.left.equalToSuperview().inset(24);
    });
    bottomStackView_->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.right.equalToSuperview().inset(24);
        make.height.equalTo(52);
        make.top.equalToSuperview().inset(171);
    });
}

void AskToLaterOrPhoneAuthViewController::bindData() {
    BottomSheetWithDragBarViewController::bindData();
    if (const auto& services = requireViewModel().services()) {
        std::weak_ptr<ui::Label> title = _titleLabel;
        disposeBag().insert(services->themeService().rx().subColor1().subscribe([title](const gfx::Color& color) {
            if (auto l = title.lock()) l->setTextColor(color);
        }));
    }
}

void AskToLaterOrPhoneAuthViewController::bindAction() {
    BottomSheetWithDragBarViewController::bindAction();
    auto& vm = requireViewModel();
    disposeBag().insert(laterButton_->rx().tap().bind(vm.tappedLater()));
    disposeBag().insert(phoneAuthButton_->rx().tap().bind(vm.tappedAuth()));
}

}  // namespace qev
