/*
 * Runs the screen where the three-digit code from the deposit is typed: a card imitates the bank
 * entry, a countdown limits the input and a tip points at the card's dots. Fixed values from the
 * view model are written once in bindData, while translated texts wait for applyTexts, which runs
 * on the first appearance and on each language change. The card, the tip and its preferences are
 * built on first use and then kept. The card subscribes to the model while it is built, so the
 * view model must be set before addSubviews.
 */
#include "ViewContrller/BankAuth/InputBankAuthNumberViewController.h"

#include <string>

#include "Component/Views/TextField/LineInputTextFieldRx.h"
#include "Define/K.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Manager/TooltipInsets.h"
#include "Util/Localize.h"
#include "ViewContrller/BankAuth/BankAuthInput.h"
#include "ViewContrller/BankAuth/BankAuthScreenSupport.h"
#include "ViewContrller/BankAuth/HighlightedText.h"
#include "kits/KeyboardManager.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Take.h"
#include "ui/Button.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/ImageView.h"
#include "ui/LayoutGuide.h"
#include "ui/TextFieldRx.h"
#include "ui/ViewControllerRx.h"

namespace qev {

namespace {

// Gives a label its font and colour at construction; applyTexts later reads both back from
// sendingDescriptionLabel_.
std::shared_ptr<ui::Label> depositLabel(const gfx::Font& font, const gfx::Color& colour) {
    auto l = ui::Label::make();
    l->setFont(font);
    l->setTextColor(colour);
    return l;
}

// Lines take 1.34 times the font's own height, so a 20-point line becomes 26.8.
gfx::ParagraphStyle depositLineHeight() {
    gfx::ParagraphStyle style;
    style.lineHeightMultiple = 1.34;
    return style;
}

}  // namespace

// The labels start without their translated texts, which applyTexts fills in. ownerLabel_,
// amountLabel_ and dotsStackView_ are made here but get their parent and constraints in
// authExplainView.
InputBankAuthNumberViewController::InputBankAuthNumberViewController()
    : descriptonLabel_(depositLabel(UIFont::R3_12(), UIColor::themed::green1())),
      sendingTitleLabel_(ui::Label::make()),
      sendingDescriptionLabel_(depositLabel(UIFont::B4_15(), UIColor::themed::green3())),
      ownerLabel_(depositLabel(UIFont::B3_17(), UIColor::sub::one::light())),
      dotsStackView_(ui::StackView::make()),
      amountLabel_(depositLabel(UIFont::B3_17(), UIColor::sub::one::light())),
      inputAuthNumberTitleLabel_(ui::Label::make()),
      authNumberTextField_(LineInputTextField::make()),
      _timerLabel(kits::CountdownLabel::make()),
      _retryLabel(depositLabel(UIFont::B6_12(), UIColor::themed::green1())),
      _errorLabel(depositLabel(UIFont::M3_12(), UIColor::themed::green1())) {
    descriptonLabel_->setNumberOfLines(0);
    // Two lines match the text built in applyTexts, the bank on the first and the masked account
    // on the second.
    sendingDescriptionLabel_->setNumberOfLines(2);
    sendingDescriptionLabel_->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);

    dotsStackView_->setAxis(ui::LayoutAxis::horizontal);
    dotsStackView_->setSpacing(4);
    // The three dots follow the owner's name on the card and also serve as the tip's anchor in
    // showTip.
    for (int i = 0; i < 3; ++i) dotsStackView_->addArrangedSubview(ui::ImageView::make(UIImage::image("dot")));

    inputAuthNumberTitleLabel_->setNumberOfLines(0);

    authNumberTextField_->setType(LineTextFieldType::none);
    authNumberTextField_->setPlaceholder(std::string("000"));
    authNumberTextField_->setKeyboardType(ui::KeyboardType::numberPad);
    authNumberTextField_->textField()->setAccessibilityIdentifier("qev.bank.code");

    _timerLabel->setTextAlignment(gfx::TextAlignment::right);
    _timerLabel->setFont(UIFont::R1_17());
    _timerLabel->setTextColor(UIColor::sub::four());
    _timerLabel->setTimeFormat("mm:ss");
    _timerLabel->setAnimationType(kits::CountdownLabel::AnimationType::none);

    _retryLabel->setTextAlignment(gfx::TextAlignment::left);
    _retryLabel->setTransitionIdentifier(std::string(K::HeroID::resendLabel));
    _errorLabel->setNumberOfLines(0);
}

InputBankAuthNumberViewController::~InputBankAuthNumberViewController() = default;

// Builds the card on the first call and returns the same view afterwards, so addSubviews,
// makeConstraints and showTip can each call it freely. The early return also keeps the language
// subscription below from being made twice.
const std::shared_ptr<ui::View>& InputBankAuthNumberViewController::authExplainView() {
    if (authExplainView_) return authExplainView_;
    authExplainView_ = ui::View::make();
    authExplainView_->setBackgroundColor(gfx::Color::white());
    auto layer = authExplainView_->layer();
    layer->setCornerRadius(20);
    layer->setShadowColor(gfx::Color(0.14, 0, 1, 0.1));
    layer->setShadowRadius(20);
    layer->setShadowOffset({0, 5});
    // Full opacity leaves the strength of the shadow to its colour, whose alpha is 0.1; lowering
    // this value would thin it further.
    layer->setShadowOpacity(1.0);

    depositorHeader_ = depositLabel(UIFont::R3_12(), UIColor::sub::two());
    depositorHeader_->setText(String::localized("입금자명"));
    amountHeader_ = depositLabel(UIFont::R3_12(), UIColor::sub::two());
    amountHeader_->setTextAlignment(gfx::TextAlignment::right);
    amountHeader_->setText(String::localized("입금액"));

    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{depositorHeader_, amountHeader_, ownerLabel_,
                                                                amountLabel_, dotsStackView_}) {
        authExplainView_->addSubview(v);
    }
    depositorHeader_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(20);
        make.left.equalToSuperview().inset(24);
    });
    amountHeader_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(20);
        make.right.equalToSuperview().inset(39);
    });
    // The card has two rows, headers 20 from the top and values 42 from it. Each value shares its
    // header's side inset, 24 on the left and 39 on the right, so the columns line up.
    ownerLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(42);
        make.left.equalToSuperview().inset(24);
    });
    amountLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(42);
        make.right.equalToSuperview().inset(39);
    });
    // Tied to the owner's right edge, so the dots move along with the length of the name.
    dotsStackView_->makeConstraints([this](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(42);
        make.left.equalTo(ownerLabel_->right()).offset(17);
    });

    // The headers are translated here and not in applyTexts, so a language change reaches them
    // through this subscription. It holds them weakly and skips a label that is gone.
    std::weak_ptr<ui::Label> depositor = depositorHeader_;
    std::weak_ptr<ui::Label> amount = amountHeader_;
    (requireViewModel().changedLanguage().asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe([depositor, amount](const std::string&) {
            if (auto l = depositor.lock()) l->setText(String::localized("입금자명"));
            if (auto l = amount.lock()) l->setText(String::localized("입금액"));
        })
        .disposed(disposeBag());
    return authExplainView_;
}

// Works on a copy of the global preferences, so the changes stay with this screen's tip. The
// result is cached on first use, and later changes to the global ones do not reach it.
const kits::TooltipPreferences& InputBankAuthNumberViewController::tipViewPreferences() {
    if (!tipViewPreferences_) {
        auto preferences = kits::TooltipView::globalPreferences();
        preferences.drawing.font = UIFont::B6_12();
        preferences.drawing.arrowPosition = kits::ArrowPosition::bottom;
        preferences.positioning.bubbleInsets.bottom = 2;
        preferences.positioning.contentInsets = tooltipInsets(12, 12);
        // The bubble does not close itself when tapped; the tap gesture on the whole screen in
        // bindAction does the dismissing.
        preferences.animating.dismissOnTap = false;
        tipViewPreferences_ = preferences;
    }
    return *tipViewPreferences_;
}

// The first tip carries the untranslated text. When applyTexts finds it showing, it swaps in a tip
// with the localized one.
const std::shared_ptr<kits::TooltipView>& InputBankAuthNumberViewController::tipView() {
    if (!tipView_) tipView_ = kits::TooltipView::make("3자리 숫자 입력", tipViewPreferences());
    return tipView_;
}

void InputBankAuthNumberViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    if (!_backgroundScrollView) return;
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{
             descriptonLabel_, sendingTitleLabel_, sendingDescriptionLabel_, authExplainView(),
             inputAuthNumberTitleLabel_, authNumberTextField_, _retryLabel, _errorLabel}) {
        _backgroundScrollView->addSubview(v);
    }
    // The timer sits inside the field, so it moves with the field when the keyboard raises it.
    authNumberTextField_->addSubview(_timerLabel);
    // Next rides the keyboard just under the field: the retry link and the
    // message under the field are kept above it too.
    kits::KeyboardManager::shared().keepAboveKeyboard(authNumberTextField_, {_retryLabel, _errorLabel});
}

void InputBankAuthNumberViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    // The whole column hangs from the title, each block placed under the one before, so without a
    // title there is nothing to start from.
    if (!_titleLabel) return;
    const auto root = view();
    descriptonLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(_titleLabel->bottom()).offset(10);
        make.left.right.equalTo(root).inset(24);
    });
    sendingTitleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(descriptonLabel_->bottom()).offset(40);
        make.left.right.equalTo(root).inset(24);
    });
    sendingDescriptionLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(sendingTitleLabel_->bottom()).offset(10);
        make.left.right.equalTo(root).inset(48);
    });
    authExplainView()->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(sendingDescriptionLabel_->bottom()).offset(18);
        make.left.right.equalTo(root).inset(24);
        // The card's height is fixed because its contents are pinned to its top and sides but not
        // to its bottom.
        make.height.equalTo(90);
    });
    inputAuthNumberTitleLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(authExplainView()->bottom()).offset(46);
        make.left.equalToSuperview().inset(24);
    });
    authNumberTextField_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(inputAuthNumberTitleLabel_->bottom()).offset(35);
        make.left.right.equalTo(root).inset(24);
    });
    _timerLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerY.equalTo(authNumberTextField_->centerY());
        make.right.equalTo(authNumberTextField_->right()).inset(12);
    });
    _retryLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(authNumberTextField_->bottom()).offset(15);
        make.left.equalToSuperview().inset(24);
    });
    _errorLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        // Measured from the field and not from the retry label, so the message stays 35 below the
        // field whatever height the retry text takes.
        make.top.equalTo(authNumberTextField_->bottom()).offset(35);
        make.left.right.equalTo(root).inset(24);
    });
}

void InputBankAuthNumberViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& model = requireViewModel();
    // The owner and the amount do not depend on the language, so they are set once. The unit 원 is
    // appended as it is, in any language.
    ownerLabel_->setText(model.owner());
    amountLabel_->setText(model.amount() + "원");

    // Three ASCII digits at most: the code the deposit carries.
    keepDigits(authNumberTextField_, BankAuthInput::authCodeDigits, model.authString(), disposeBag());
}

void InputBankAuthNumberViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    // Without the button or the scroll view none of the bindings below are made, and the countdown
    // does not start either.
    if (!_nextButton || !_backgroundScrollView) return;
    auto& model = requireViewModel();
    auto self = std::static_pointer_cast<InputBankAuthNumberViewController>(shared_from_this());

    focusOnEntry(shared_from_this(), authNumberTextField_->textField(), disposeBag());
    // The countdown begins with the binding, not when the screen first appears.
    startTimer();

    ui::tapGesture(view(), ui::SimultaneousRecognitionPolicy::never)
        .subscribe(self, [](InputBankAuthNumberViewController& screen,
                            const std::shared_ptr<ui::TapGestureRecognizer>&) { screen.tipView()->dismiss(); })
        .disposed(disposeBag());

    bindEnabled(_nextButton, model.isAvailableToNext(), disposeBag());

    // The first visibility shows the tip, then both it and every change of
    // language apply the texts.
    auto firstVisible = rx().viewDidAppear() | ::rx::take(1) | ::rx::map([self = std::weak_ptr(self)](const bool&) {
                            // Showing the tip inside the map puts it ahead of applyTexts, which
                            // then finds it on screen and translates it. take(1) keeps the tip
                            // from returning on later appearances. The weak pointer matters
                            // because the screen's own bag keeps this subscription, and a strong
                            // one would keep the screen alive.
                            if (auto screen = self.lock()) screen->showTip();
                            return std::monostate{};
                        });
    // The language code is dropped so that both streams have the same type and can be merged;
    // applyTexts looks the texts up afresh.
    auto languages =
        model.changedLanguage().asObservable() | ::rx::map([](const std::string&) { return std::monostate{}; });
    (::rx::merge(firstVisible, languages) | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(self, [](InputBankAuthNumberViewController& screen, const std::monostate&) { screen.applyTexts(); })
        .disposed(disposeBag());
}

void InputBankAuthNumberViewController::showTip() {
    tipView()->show(dotsStackView_, authExplainView());
}

void InputBankAuthNumberViewController::startTimer() {
    _timerLabel->setCountdownTime(countdownSeconds);
    _timerLabel->start();
    // The field holds the timer label as a subview and the label holds this callback, so a strong
    // capture would close a cycle and neither would be freed.
    std::weak_ptr<LineInputTextField> field = authNumberTextField_;
    _timerLabel->then(kits::CountdownLabel::refreshInterval, [field] {
        if (auto f = field.lock()) f->setIsEnabled(false);
    });
}

// Safe to repeat, since each text is set anew and nothing is appended. It runs on the main
// scheduler because it writes to views.
void InputBankAuthNumberViewController::applyTexts() {
    auto& model = requireViewModel();
    const auto green = UIColor::primary::main_dark::green1();

    descriptonLabel_->setText(
        String::localized("You can only verify yourself with the account number owned by the sender. no line break"));

    // The number is put before both the sentence and the lead-in, so their offsets agree. Where
    // the lookups return the English keys, the lead-in is 12 units long and "1 won" takes units 12
    // to 17.
    sendingTitleLabel_->setAttributedText(HighlightedText::make(
        "1. " + String::localized("QEV sent 1 won to your account."), "1. " + String::localized("QEV sent "),
        String::localized("1 won"),
        gfx::TextAttributes{.font = UIFont::B3_17(), .foregroundColor = dynamicThemeColor<UIColor::sub::one>()}, green));

    // A tip the user has dismissed stays away: a new one is made just when the old one is showing.
    // The member is replaced before showTip, which shows whatever tipView returns.
    if (tipView()->isShowing()) {
        tipView_->dismiss();
        tipView_ = kits::TooltipView::make(String::localized("3자리 숫자 입력"), tipViewPreferences());
        showTip();
    }

    const std::string description = String::localized("은행") + " : " + model.bank().title() + " \n" +
                                    String::localized("계좌번호") + " : " +
                                    BankAuthInput::maskedAccountNumber(model.accountNumber());
    // Font and colour are read back from the label, which leaves the constructor as the one place
    // that chooses them; the attributes add the line height.
    sendingDescriptionLabel_->setAttributedText(
        gfx::AttributedString(description, gfx::TextAttributes{.font = sendingDescriptionLabel_->font(),
                                                               .foregroundColor = sendingDescriptionLabel_->textColor(),
                                                               .paragraphStyle = depositLineHeight()}));

    // In English the lead-in "2. Please enter " is 16 units and the fragment 15, so green covers
    // units 16 to 31. A translation with another word order keeps the plain colour.
    inputAuthNumberTitleLabel_->setAttributedText(
        HighlightedText::make("2. " + String::localized("Please enter 3-digit numbers after QEV"),
                              "2. " + String::localized("Please enter "), String::localized("3-digit numbers"),
                              gfx::TextAttributes{.font = UIFont::B3_17(),
                                                  .foregroundColor = dynamicThemeColor<UIColor::sub::one>(),
                                                  .paragraphStyle = depositLineHeight()},
                              green));

    _retryLabel->setText(String::localized("다시 시도하기>"));
    _errorLabel->setText(String::localized("계좌로 1원을 다시 보냈어요 계좌내역을 확인해 주세요"));

    // The sizes are fitted last, once the texts are in place.
    ownerLabel_->sizeToFit();
    amountLabel_->sizeToFit();
    inputAuthNumberTitleLabel_->sizeToFit();
}

}  // namespace qev
