/*
 * Builds the account-number form and ties it to its view model: typed digits go into the model's
 * relay, and the model's availability drives Next. The tip and the placeholder follow the language
 * through renewTip, while taps and focus in bindAction show or hide whichever tip is current.
 * Views must be in the tree before makeConstraints relates them to each other, and the view model
 * must be set before bindData and bindAction ask for it.
 */
#include "ViewContrller/BankAuth/InputAccountNumberViewController.h"

#include <optional>
#include <string>

#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/BankAuthInput.h"
#include "ViewContrller/BankAuth/BankAuthScreenSupport.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/StartWith.h"
#include "ui/Button.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/LayoutGuide.h"
#include "ui/TextFieldRx.h"

namespace qev {

namespace {
constexpr const char* accountTipText = "You can only verify yourself with the account number owned by the sender.";
}

// The tip gets a first text here so that tipView_ is not null before the language subscription in
// bindData replaces it. The placeholder is left to that subscription.
InputAccountNumberViewController::InputAccountNumberViewController()
    : accountNumberField_(ui::View::make()),
      accountTitle_(ui::Label::make()),
      infoImageView_(ui::ImageView::make(UIImage::image("Info"))),
      hiddenViewForTipArrow_(ui::View::make()),
      tipView_(kits::TooltipView::make(String::localized(accountTipText))),
      accountNumberTextField_(LineInputTextField::make()) {
    // Stored as written, whatever the language.
    accountTitle_->setText(std::string("계좌번호"));
    accountTitle_->setFont(UIFont::R2_15());
    // A tap recogniser does not make an image view touchable by itself.
    infoImageView_->setUserInteractionEnabled(true);
    infoImageView_->setAccessibilityIdentifier("qev.bank.info");
    // Hidden, but still laid out: it exists to give the tip a point to aim at.
    hiddenViewForTipArrow_->setHidden(true);
    accountNumberTextField_->setType(LineTextFieldType::none);
    accountNumberTextField_->setKeyboardType(ui::KeyboardType::numberPad);
    accountNumberTextField_->textField()->setAccessibilityIdentifier("qev.bank.account");
}

InputAccountNumberViewController::~InputAccountNumberViewController() = default;

void InputAccountNumberViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    view()->addSubview(accountNumberField_);
    accountNumberField_->addSubview(accountTitle_);
    accountNumberField_->addSubview(infoImageView_);
    accountNumberField_->addSubview(hiddenViewForTipArrow_);
    accountNumberField_->addSubview(accountNumberTextField_);
}

void InputAccountNumberViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    const auto root = view();
    accountNumberField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->top()).offset(225);
        // The title's 22 and the gap of 10 put the text field 32 below the top, which leaves 30 of
        // the 62 for it.
        make.height.equalTo(62);
        make.left.right.equalTo(root).inset(24);
    });
    accountTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.equalToSuperview();
        make.height.equalTo(22);
    });
    infoImageView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalTo(accountTitle_->right()).offset(5);
        make.centerY.equalTo(accountTitle_->centerY());
        make.width.height.equalTo(24);
    });
    // A one-point anchor on the field's bottom edge, 105 in from its left. Moving it moves the
    // tip, both on a tap and when renewTip shows the tip again.
    hiddenViewForTipArrow_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalTo(accountNumberTextField_->left()).offset(105);
        make.bottom.equalTo(accountNumberTextField_->bottom());
        make.width.height.equalTo(1);
    });
    accountNumberTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(accountTitle_->bottom()).offset(10);
        make.left.right.equalToSuperview();
    });
}

void InputAccountNumberViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& model = requireViewModel();

    // Digits only, and no more than any real account number has: what is
    // typed or pasted beyond that is dropped, and the field shows what is kept.
    keepDigits(accountNumberTextField_, BankAuthInput::maxAccountNumberDigits, model.inputAccountNumber(),
               disposeBag());

    // The current language is fed in ahead of any change, so the placeholder is set on entry and
    // not just after a switch. Delivery on the main scheduler matters because renewTip touches
    // views.
    auto self = std::static_pointer_cast<InputAccountNumberViewController>(shared_from_this());
    (model.changedLanguage().asObservable() | ::rx::startWith(Localize::currentLanguage()) |
     ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(self,
                   [](InputAccountNumberViewController& screen, const std::string& code) { screen.renewTip(code); })
        .disposed(disposeBag());
}

void InputAccountNumberViewController::renewTip(const std::string& languageCode) {
    // Read before the old tip is dismissed, since the answer decides whether the new one appears.
    // A tip takes its text when it is made, so a new language needs a new view; one that was
    // hidden is replaced without being shown.
    const bool showing = tipView_->superview() != nullptr;
    if (showing) tipView_->dismiss();
    tipView_ = kits::TooltipView::make(String::localized(accountTipText));
    if (showing) tipView_->show(hiddenViewForTipArrow_, view());
    // Two keys serve the same field: "en" looks up the plain sentence, and any other code, such as
    // "ko", looks up the one ending in "placeholder".
    accountNumberTextField_->setPlaceholder(String::localized(
        languageCode == "en" ? "Please enter your account number" : "Please enter your account number placeholder"));
}

void InputAccountNumberViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    auto& model = requireViewModel();
    auto self = std::static_pointer_cast<InputAccountNumberViewController>(shared_from_this());

    // The icon lies inside the view that carries the dismissing tap below. With neither recogniser
    // working alongside another, a tap on the icon does not also count as a tap on the screen.
    ui::tapGesture(infoImageView_, ui::SimultaneousRecognitionPolicy::never)
        .subscribe(self,
                   [](InputAccountNumberViewController& screen, const std::shared_ptr<ui::TapGestureRecognizer>&) {
                       // The tip is looked up at the time of the tap, because renewTip may have
                       // replaced it since this was bound.
                       screen.tipView_->show(screen.hiddenViewForTipArrow_, screen.view());
                   })
        .disposed(disposeBag());
    ui::tapGesture(view(), ui::SimultaneousRecognitionPolicy::never)
        .subscribe(self, [](InputAccountNumberViewController& screen,
                            const std::shared_ptr<ui::TapGestureRecognizer>&) { screen.tipView_->dismiss(); })
        .disposed(disposeBag());
    // A tap into the field is a tap on the screen as well, though the field
    // keeps the tap for itself: the tip goes once the field takes the focus,
    // so none of it is left under the keyboard or behind the raised Next.
    accountNumberTextField_->rx()
        .controlEvent(ui::ControlEvent::editingDidBegin)
        .subscribe(self, [](InputAccountNumberViewController& screen,
                            const std::monostate&) { screen.tipView_->dismiss(); })
        .disposed(disposeBag());

    // Without a Next button just this binding is skipped; the tip and the focus work as before.
    if (_nextButton) bindEnabled(_nextButton, model.isAvailableToNext(), disposeBag());
    focusOnEntry(shared_from_this(), accountNumberTextField_->textField(), disposeBag());
}

void InputAccountNumberViewController::viewDidLayoutSubviews() {
    // The base class lays out first, then the title shrinks to its text.
    AutomaticallyKeyboardDissmissViewController::viewDidLayoutSubviews();
    accountTitle_->sizeToFit();
}

}  // namespace qev
