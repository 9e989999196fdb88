/*
 * Runs the screen where the user types the six-digit code sent to the phone, with a countdown, a
 * resend link and an error line. The constructor only creates and styles the views; addSubviews
 * attaches them, makeConstraints places them, and then bindData and bindAction connect them to the
 * view model. Typed text flows to the view model as digits, while error text, the Next button's
 * state and language changes flow back. The error state drives two things at once, the error
 * label's visibility and the resend link's position, so makeConstraints has to store that link's
 * top constraint before errors can move it.
 */
#include "ViewContrller/PhoneAuth/InputAuthNumberViewController.h"

#include <utility>

#include "Define/DynamicThemeColor.h"
#include "Component/ViewController/FocusOnEntry.h"
#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Define/K.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ViewContrller/PhoneAuth/FieldTextBinding.h"
#include "rx/Map.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Share.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/ViewControllerRx.h"

namespace qev {

namespace {

constexpr char authTitleText[] = "인증번호 6자리";
constexpr char resendText[] = "인증번호 다시 받기";
// The resend link sits below the error text while one shows.
constexpr double resendOffsetWithError = 42;
// This is also the error label's own offset, so without an error the link takes its place. With
// one, 42 - 20 leaves 22 for the error text.
constexpr double resendOffset = 20;

}  // namespace

InputAuthNumberViewController::InputAuthNumberViewController()
    : authNumberField_(ui::View::make()),
      authTitle_(ui::Label::make()),
      authNumberTextField_(LineInputTextField::make()),
      _timerLabel(kits::CountdownLabel::make()),
      _resendLabel(ui::Label::make()),
      _errorLabel(ui::Label::make()) {
    authTitle_->setText(std::string(authTitleText));
    authTitle_->setFont(UIFont::R2_15());

    authNumberTextField_->setType(LineTextFieldType::none);
    // Six zeros match the length of the expected code.
    authNumberTextField_->setPlaceholder("000000");
    authNumberTextField_->setKeyboardType(ui::KeyboardType::numberPad);
    // The identifier goes on the inner text field, the view that takes the typing, and not on the
    // wrapper around it.
    authNumberTextField_->textField()->setAccessibilityIdentifier("qev.sms.code");

    _timerLabel->setTextAlignment(gfx::TextAlignment::right);
    _timerLabel->setFont(UIFont::R1_17());
    _timerLabel->setTextColor(UIColor::sub::four());
    _timerLabel->setAnimationType(kits::CountdownLabel::AnimationType::evaporate);
    _timerLabel->setTimeFormat("mm:ss");

    _resendLabel->setTextAlignment(gfx::TextAlignment::left);
    _resendLabel->setFont(UIFont::B6_12());
    _resendLabel->setTextColor(UIColor::themed::green1());
    _resendLabel->setText(std::string(resendText));
    _resendLabel->setTransitionIdentifier(std::string(K::HeroID::resendLabel));

    _errorLabel->setFont(UIFont::M3_12());
    _errorLabel->setTextColor(UIColor::states::notice_active());
    // Zero sets no line limit, as in UIKit.
    _errorLabel->setNumberOfLines(0);
}

InputAuthNumberViewController::~InputAuthNumberViewController() = default;

void InputAuthNumberViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    const auto root = view();
    unwrap(root);
    root->addSubview(authNumberField_);
    root->addSubview(_errorLabel);
    root->addSubview(_resendLabel);
    authNumberField_->addSubview(authTitle_);
    authNumberField_->addSubview(authNumberTextField_);
    // The countdown is a child of the text field, so it moves with the field, at its right edge.
    authNumberTextField_->addSubview(_timerLabel);
}

void InputAuthNumberViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    const auto root = view();
    authNumberField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->top()).offset(225);
        make.left.right.equalTo(root).inset(24);
        // The title takes 22 and the gap 10, which leaves 30 of the 62 for the text field; that
        // field gets a top and sides below but no height of its own.
        make.height.equalTo(62);
    });
    authTitle_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.top.right.equalTo(authNumberField_);
        make.height.equalTo(22);
    });
    authNumberTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(authTitle_->bottom()).offset(10);
        make.left.right.equalTo(authNumberField_);
    });
    _timerLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerY.equalTo(authNumberTextField_);
        make.right.equalTo(authNumberTextField_).inset(12);
    });
    _errorLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(authNumberField_->bottom()).offset(20);
        make.left.equalTo(root).inset(24);
    });
    _resendLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        // The constraint is kept so that bindAction can change its offset later without remaking
        // the link's other constraints.
        _topConstraintOfResendLabel = make.top.equalTo(authNumberField_->bottom()).offset(resendOffset).constraint();
        make.left.equalTo(root).inset(24);
    });
}

void InputAuthNumberViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    // Digits only, six of them; the view model hears what the field shows.
    FieldText::keep(
        authNumberTextField_->rx().text(), [](std::string_view text) { return FieldText::digits(text, codeLimit); },
        vm.inputAuthNumber(), bag);
    // Only the text is set here; whether the label shows is bound in bindAction. An empty optional
    // clears the text.
    vm.errorText()
        .asObservable()
        .subscribe(_errorLabel, [](ui::Label& label, const std::optional<std::string>& text) { label.setText(text); })
        .disposed(bag);
}

void InputAuthNumberViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    auto& next = unwrap(_nextButton);
    const auto main = ::rx::MainScheduler::instance();
    // Taken from shared_from_this, so a shared_ptr must already own the screen when the actions
    // are bound.
    const std::weak_ptr<InputAuthNumberViewController> weak =
        std::static_pointer_cast<InputAuthNumberViewController>(shared_from_this());

    focusOnEntry(shared_from_this(), authNumberTextField_->textField(), bag);
    // The countdown starts while the actions are being bound, and does not wait for the first
    // digit.
    startTimer();

    // Any text, even an empty one, counts as an error; only a missing one does not. Two
    // subscriptions use this stream, and share(1) lets them share one mapping while the later one
    // still receives the latest value.
    auto hasError = vm.errorText().asObservable() |
                    ::rx::map([](const std::optional<std::string>& text) { return text.has_value(); }) | ::rx::share(1);
    hasError.subscribe(_errorLabel, [](ui::Label& label, bool shown) { label.setHidden(!shown); }).disposed(bag);

    // Labels ignore touches by default, as in UIKit, so without this the tap gesture below would
    // never fire.
    _resendLabel->setUserInteractionEnabled(true);
    (ui::tapGesture(_resendLabel) | ::rx::map([](const auto&) { return std::monostate{}; }))
        .bind(vm.rquireToNewAuthNumber())
        .disposed(bag);

    // The view model alone decides when Next is enabled; this screen does not check the length of
    // the code itself.
    vm.isAvailableToNext()
        .asObservable()
        .subscribe(_nextButton, [](RoundButton& button, bool enabled) { button.setEnabled(enabled); })
        .disposed(bag);
    (void)next;

    (hasError | ::rx::observeOn(main))
        .subscribe(weak.lock(),
                   [](InputAuthNumberViewController& self, bool shown) {
                       // The constraint is empty until makeConstraints has run, hence the check.
                       // The new offset must be set before the animation: layoutIfNeeded inside
                       // the block then moves the link over 0.1 seconds instead of making it jump.
                       if (self._topConstraintOfResendLabel)
                           self._topConstraintOfResendLabel->setConstant(shown ? resendOffsetWithError : resendOffset);
                       // The animation block holds the root view weakly, so it does not keep the
                       // view of a closed screen alive.
                       std::weak_ptr<ui::View> root = self.view();
                       ui::View::animate(0.1, [root] {
                           if (auto r = root.lock()) r->layoutIfNeeded();
                       });
                   })
        .disposed(bag);

    (vm.changedLanguage().asObservable() | ::rx::observeOn(main))
        .subscribe(weak.lock(),
                   [](InputAuthNumberViewController& self, const std::optional<std::string>&) {
                       // The language value itself is not used; the same two constants are simply
                       // set again on the labels.
                       self.authTitle_->setText(std::string(authTitleText));
                       self._resendLabel->setText(std::string(resendText));
                   })
        .disposed(bag);
}

// Starts the countdown and arranges for the code field to be locked at its end.
void InputAuthNumberViewController::startTimer() {
    _timerLabel->setCountdownTime(countdownSeconds);
    _timerLabel->start();
    // The label keeps its follow-ups; the field is held weakly so that a
    // screen that is gone is not kept by its own timer.
    std::weak_ptr<LineInputTextField> field = authNumberTextField_;
    // The follow-up runs when the countdown is down to 0.01 seconds, in effect at zero. From then
    // on the field takes no more typing, but the text already in it stays.
    _timerLabel->then(0.01, [field] {
        if (auto f = field.lock()) f->setIsEnabled(false);
    });
}

}  // namespace qev
