/*
 * Runs the screen that shows the number to enter during a verification call and counts down while
 * the user waits for that call. The constructor makes the views, addSubviews and makeConstraints
 * place them, and bindData and bindAction connect them to the view model, the latter also starting
 * the first count. While a count runs, Next is disabled; shortly after it ends, the timer label
 * turns into a link that asks for another call, and Next is enabled. A tap on the link goes
 * through the view model's isRequiredCall, whose subscription here starts a new count.
 */
#include "ViewContrller/ARSAuth/AuthViaCallViewController.h"

#include <utility>

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "Util/Localize.h"
#include "ViewContrller/ARSAuth/CallCardViews.h"
#include "dispatch/MainQueue.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Take.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/ViewControllerRx.h"

namespace qev {

namespace {

// This sentence is itself the key given to String::localized, so a change of wording here also
// changes which entry is looked up.
constexpr char tooltipKey[] =
    "전화번호 (****-****)가 ‘수신차단’ 된 경우일 수 있어요. 수신거부 해제 후 ARS인증을 진행해 주세요";
constexpr char noteKey[] = "If you don't get a call after 15 seconds, please try to get back on the phone.";
// Shown as it stands from construction until refreshTexts first runs and puts the localised
// noteKey text in its place.
constexpr char firstNote[] = "전화를 걸고 있어요\n15초 후에도 전화가 오지 않으면 ‘전화 다시받기’ 시도해 주세요";

}  // namespace

AuthViaCallViewController::AuthViaCallViewController()
    : descriptionLabel_(CallCardViews::makeLabel(UIFont::R1_17(), UIColor::themed::subThree(), true)),
      authNumberView_(CallCardViews::makeNumberCard()),
      numberCaption_(CallCardViews::makeLabel(UIFont::B3_17(), UIColor::themed::subTwo())),
      authNumberLabel_(CallCardViews::makeLabel(UIFont::B7_32(), UIColor::primary::main::green())),
      notCallLabel_(CallCardViews::makeLabel(UIFont::R2_15(), dynamicThemeColor<UIColor::sub::one>())),
      infoImageView_(ui::ImageView::make()),
      tipView_(kits::TooltipView::make(String::localized(tooltipKey))),
      _timerLabel(kits::CountdownLabel::make()),
      _timerUnderlineView(ui::View::make()),
      callingDescriptionLabel_(CallCardViews::makeLabel(UIFont::R3_12(), UIColor::themed::green1(), true)) {
    numberCaption_->setText(std::string("ARS에 입력할 숫자"));
    authNumberView_->addSubview(numberCaption_);
    notCallLabel_->setText(std::string("전화가 오지 않나요?"));
    infoImageView_->setImage(UIImage::image("Info"));
    infoImageView_->setAccessibilityIdentifier("qev.ars.info");
    // The icon and the link answer taps, which an image view and a label
    // do not by default.
    infoImageView_->setUserInteractionEnabled(true);
    _timerLabel->setTextAlignment(gfx::TextAlignment::center);
    _timerLabel->setFont(UIFont::R2_15());
    _timerLabel->setTimeFormat("mm:ss");
    _timerLabel->setAnimationType(kits::CountdownLabel::AnimationType::evaporate);
    _timerLabel->setAccessibilityIdentifier("qev.ars.timer");
    _timerLabel->setUserInteractionEnabled(true);
    callingDescriptionLabel_->setAttributedText(CallCardViews::spaced(firstNote, 1.26, gfx::TextAlignment::center));
}

AuthViaCallViewController::~AuthViaCallViewController() = default;

void AuthViaCallViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    const auto root = view();
    unwrap(root);
    // The list needs one element type, hence the conversions of the labels and the image view to
    // the plain view pointer.
    for (const std::shared_ptr<ui::View>& v :
         {std::shared_ptr<ui::View>(descriptionLabel_), authNumberView_, std::shared_ptr<ui::View>(notCallLabel_),
          std::shared_ptr<ui::View>(infoImageView_), std::shared_ptr<ui::View>(_timerLabel),
          std::shared_ptr<ui::View>(callingDescriptionLabel_)})
        root->addSubview(v);
    // The number goes inside the card, not on the root, because its constraints are written
    // against its superview. It has to be there before makeConstraints runs.
    authNumberView_->addSubview(authNumberLabel_);
    _timerLabel->addSubview(_timerUnderlineView);
}

void AuthViaCallViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    // The column of views below hangs from the title, so without one none of this screen's own
    // constraints are made.
    if (!_titleLabel) return;
    const auto root = view();
    const auto guide = root->safeAreaLayoutGuide();
    _titleLabel->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(guide->top()).offset(74);
        make.left.equalTo(root).inset(24);
        make.right.equalTo(root).inset(24).priority(part::titleRightPriority);
    });
    // The title makes way for the customer-service pill on its line (the
    // title part keeps the pill right of it), and a title or description on
    // more lines than the Part's pushes the rest down by as much.
    descriptionLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        part::placeBelow(make, guide->top(), 152, _titleLabel, 6);
        make.left.right.equalTo(root).inset(24);
    });
    authNumberView_->makeConstraints([&](ui::ConstraintMaker& make) {
        part::placeBelow(make, guide->top(), 238, descriptionLabel_, 62);
        make.height.equalTo(70);
        make.left.right.equalTo(root).inset(24);
    });
    numberCaption_->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        make.left.equalToSuperview().inset(24);
    });
    authNumberLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        make.right.equalToSuperview().inset(41);
    });
    notCallLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        // The fixed position and the gap agree when the card sits at its own 238: 238 + 70 of
        // height + 26 = 334.
        part::placeBelow(make, guide->top(), 334, authNumberView_, 26);
        make.left.equalTo(root).inset(24);
    });
    infoImageView_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.width.height.equalTo(20);
        make.centerY.equalTo(notCallLabel_);
        make.left.equalTo(notCallLabel_->right()).offset(5);
    });
    _timerLabel->makeConstraints([&](ui::ConstraintMaker& make) {
        make.centerX.equalTo(root);
        // The timer and the note under it are tied to the bottom of the safe area, so longer texts
        // above do not move them. Their bottom edges lie 165 - 109 = 56 apart.
        make.bottom.equalTo(guide->bottom()).offset(-165);
    });
    _timerUnderlineView->makeConstraints([&](ui::ConstraintMaker& make) {
        // Tied to the label's edges, the line follows its width when the count gives way to the
        // link text.
        make.left.bottom.right.equalTo(_timerLabel);
        make.height.equalTo(1);
    });
    callingDescriptionLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.right.equalTo(root);
        make.bottom.equalTo(guide->bottom()).offset(-109);
    });
}

void AuthViaCallViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    requireViewModel()
        .authNumber()
        .asObservable()
        .subscribe(authNumberLabel_, [](ui::Label& label, const std::optional<std::string>& n) { label.setText(n); })
        .disposed(disposeBag());
}

// Needs the controller to be owned by a shared_ptr already, since shared_from_this is used here
// and in startTimer. Without a Next button nothing is bound and no count starts. Every restart
// passes through isRequiredCall, so anything that emits on that relay restarts the count, not just
// a tap on the link.
void AuthViaCallViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    if (!_nextButton) return;
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    const auto main = ::rx::MainScheduler::instance();
    const std::weak_ptr<AuthViaCallViewController> weak =
        std::static_pointer_cast<AuthViaCallViewController>(shared_from_this());

    // The button only mirrors the relay: startTimer sends false and showCallAgainLink sends true.
    vm.isAvailableToNext()
        .asObservable()
        .subscribe(_nextButton, [](RoundButton& button, bool enabled) { button.setEnabled(enabled); })
        .disposed(bag);

    // The icon shows the bubble; a tap elsewhere on the screen hides it.
    (ui::tapGesture(infoImageView_, ui::SimultaneousRecognitionPolicy::never) | ::rx::observeOn(main))
        .subscribe(weak.lock(),
                   [](AuthViaCallViewController& self, const auto&) {
                       if (auto root = self.view()) self.tipView_->show(self.infoImageView_, root);
                   })
        .disposed(bag);
    (ui::tapGesture(view(), ui::SimultaneousRecognitionPolicy::never) | ::rx::observeOn(main))
        .subscribe(weak.lock(), [](AuthViaCallViewController& self, const auto&) { self.tipView_->dismiss(); })
        .disposed(bag);

    // The link restarts the count only once it has ended.
    (ui::tapGesture(_timerLabel) | ::rx::filter([weak](const auto&) {
         // Read at the moment of the tap, so a tap during a running count is dropped before it
         // reaches the view model.
         auto self = weak.lock();
         return self && !self->_timerLabel->isCounting();
     }) |
     ::rx::map([](const auto&) { return std::monostate{}; }))
        .bind(vm.isRequiredCall())
        .disposed(bag);
    (vm.isRequiredCall().asObservable() | ::rx::observeOn(main))
        .subscribe(weak.lock(), [](AuthViaCallViewController& self, std::monostate) { self.startTimer(); })
        .disposed(bag);

    (::rx::merge(rx().isVisible() | ::rx::filter([](bool visible) { return visible; }) | ::rx::take(1) |
                     ::rx::map([](bool) { return std::monostate{}; }),
                 vm.changedLanguage().asObservable() | ::rx::map([](const std::string&) { return std::monostate{}; })) |
     ::rx::observeOn(main))
        .subscribe(weak.lock(), [](AuthViaCallViewController& self, std::monostate) { self.refreshTexts(); })
        .disposed(bag);

    // Comes after the subscriptions, so that the false sent by startTimer reaches the Next button.
    // The first count is started directly, without emitting on isRequiredCall, which stands for a
    // request for another call.
    startTimer();
}

// Serves both the first count and each repeat, so it also undoes what showCallAgainLink did: Next
// is disabled again and the label and its underline go back from green to the count's colour.
void AuthViaCallViewController::startTimer() {
    requireViewModel().isAvailableToNext().accept(false);
    _timerLabel->setTextColor(dynamicThemeColor<UIColor::sub::one>());
    _timerUnderlineView->setBackgroundColor(dynamicThemeColor<UIColor::sub::one>());
    _timerLabel->setCountdownTime(countdownSeconds);
    _timerLabel->start();
    const std::weak_ptr<AuthViaCallViewController> weak =
        std::static_pointer_cast<AuthViaCallViewController>(shared_from_this());
    // The link is not shown from this callback directly, because showCallAgainLink gives up while
    // the label is still counting. The delay has to be long enough for the count to have stopped,
    // or the link would not appear for it.
    _timerLabel->then(0.01, [weak] {
        // Both closures hold the controller weakly: a screen closed during the count or the delay
        // is not kept alive by them, and the late task then does nothing.
        dispatch::MainQueue::shared().asyncAfter(linkDelay, [weak] {
            if (auto self = weak.lock()) self->showCallAgainLink();
        });
    });
    _timerLabel->sizeToFit();
}

void AuthViaCallViewController::showCallAgainLink() {
    // A count restarted within the delay keeps counting: the link belongs to
    // the count that ended.
    if (_timerLabel->isCounting()) return;
    // Takes the place of the count's last text in the same label, so the tap gesture bound in
    // bindAction serves the link as well.
    _timerLabel->setText(String::localized("전화다시받기"));
    _timerLabel->setTextColor(UIColor::themed::green1());
    _timerUnderlineView->setBackgroundColor(UIColor::themed::green1());
    requireViewModel().isAvailableToNext().accept(true);
}

// Runs when the screen first becomes visible and again on each language change, so it must be able
// to replace texts already on show.
void AuthViaCallViewController::refreshTexts() {
    descriptionLabel_->setAttributedText(
        CallCardViews::spaced(String::localized("Please get a call and enter a code"), 1.18));
    notCallLabel_->setText(String::localized("전화가 오지 않나요?"));
    // Having a superview is what tells that the bubble is on screen. This is read before tipView_
    // is replaced, since the new bubble has not been shown yet. The old one is dismissed first,
    // because after the assignment this class no longer has a pointer to it.
    const bool showing = tipView_->superview() != nullptr;
    if (showing) tipView_->dismiss();
    // The bubble gets its text when it is made, so a new language means a new bubble, shown again
    // at the icon if the old one was open.
    tipView_ = kits::TooltipView::make(String::localized(tooltipKey));
    if (showing) {
        if (auto root = view()) tipView_->show(infoImageView_, root);
    }
    callingDescriptionLabel_->setAttributedText(
        CallCardViews::spaced(String::localized(noteKey), 1.26, gfx::TextAlignment::center));
}

}  // namespace qev
