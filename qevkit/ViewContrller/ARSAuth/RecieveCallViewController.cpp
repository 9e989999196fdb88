/*
 * Builds and wires the ARS introduction screen. The constructor makes the plain labels, while the
 * two cards are made on first use and need the view model by then, because they subscribe to its
 * language changes. addSubviews has to run before makeConstraints, since the constraints relate
 * views of one tree. bindData then fills the labels from the model, and bindAction ties the Next
 * button and the text refresh to it. Texts that depend on the language are looked up again after
 * each change of it.
 */
#include "ViewContrller/ARSAuth/RecieveCallViewController.h"

#include <utility>

#include "Component/ViewController/Protocol/RoomForText.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "ViewContrller/ARSAuth/CallCardViews.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Take.h"
#include "ui/ConstraintMaker.h"
#include "ui/ViewControllerRx.h"

namespace qev {

// Only the description wraps; the other three labels keep the default of makeLabel.
RecieveCallViewController::RecieveCallViewController()
    : descriptionLabel_(CallCardViews::makeLabel(UIFont::R1_17(), UIColor::themed::subThree(), true)),
      authNumberLabel_(CallCardViews::makeLabel(UIFont::B7_32(), UIColor::primary::main::green())),
      ownerLabel_(CallCardViews::makeLabel(UIFont::B3_17(), dynamicThemeColor<UIColor::sub::one>())),
      phoneNumberLabel_(CallCardViews::makeLabel(UIFont::B3_17(), dynamicThemeColor<UIColor::sub::one>())) {}

RecieveCallViewController::~RecieveCallViewController() = default;

const std::shared_ptr<ui::View>& RecieveCallViewController::authNumberView() {
    // Later calls return the same card. Without this check each call from addSubviews and
    // makeConstraints would build another card and another subscription.
    if (authNumberView_) return authNumberView_;
    authNumberView_ = CallCardViews::makeNumberCard();
    numberCaption_ = CallCardViews::makeLabel(UIFont::B3_17(), UIColor::themed::subTwo());
    numberCaption_->setText(String::localized("ARS에 입력할 숫자"));
    authNumberView_->addSubview(numberCaption_);
    numberCaption_->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        make.left.equalToSuperview().inset(24);
    });
    // setText stores the finished translation, so a change of language needs a new lookup. The
    // callback captures nothing and receives the label from the subscription.
    requireViewModel()
        .changedLanguage()
        .asObservable()
        .subscribe(numberCaption_,
                   [](ui::Label& label, const std::string&) { label.setText(String::localized("ARS에 입력할 숫자")); })
        .disposed(disposeBag());
    return authNumberView_;
}

const std::shared_ptr<ui::View>& RecieveCallViewController::authExplainView() {
    if (authExplainView_) return authExplainView_;
    authExplainView_ = ui::View::make();
    authExplainView_->layer()->setCornerRadius(20);
    authExplainView_->setBackgroundColor(UIColor::themed::paleCard());
    nameCaption_ = CallCardViews::makeLabel(UIFont::R3_12(), UIColor::themed::subTwo());
    phoneCaption_ = CallCardViews::makeLabel(UIFont::R3_12(), UIColor::themed::subTwo());
    nameCaption_->setText(String::localized("Name"));
    phoneCaption_->setText(String::localized("휴대폰 번호"));
    authExplainView_->addSubview(nameCaption_);
    authExplainView_->addSubview(phoneCaption_);
    nameCaption_->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(20);
        make.left.equalToSuperview().inset(24);
    });
    const auto card = authExplainView_;
    phoneCaption_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(20);
        // Starts the phone column 20 right of the card's centre line. On a root 375 wide the card
        // is 375 - 48 = 327, its centre lies at 163.5 and the column begins at 183.5.
        // phoneNumberLabel_ uses the same rule, which keeps the number under its caption.
        make.left.equalTo(card->centerX()).offset(20);
    });
    (requireViewModel().changedLanguage().asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(authExplainView_,
                   [name = std::weak_ptr<ui::Label>(nameCaption_), phone = std::weak_ptr<ui::Label>(phoneCaption_)](
                       ui::View&, const std::string&) {
                       // The captions are captured weakly, so the subscription does not keep them
                       // alive, and one that is gone is skipped.
                       if (auto n = name.lock()) n->setText(String::localized("Name"));
                       if (auto p = phone.lock()) p->setText(String::localized("휴대폰 번호"));
                   })
        .disposed(disposeBag());
    return authExplainView_;
}

void RecieveCallViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    const auto root = view();
    unwrap(root);
    root->addSubview(descriptionLabel_);
    root->addSubview(authNumberView());
    root->addSubview(authExplainView());
    // These labels go into the cards and not into root, so their equalToSuperview constraints
    // measure from the card's edges.
    authNumberView()->addSubview(authNumberLabel_);
    authExplainView()->addSubview(ownerLabel_);
    authExplainView()->addSubview(phoneNumberLabel_);
}

void RecieveCallViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    // The description hangs from the title and each card from the view above it, so without a
    // title nothing here is laid out.
    if (!_titleLabel) return;
    const auto root = view();
    const auto safeTop = root->safeAreaLayoutGuide()->top();
    // Remaking drops the constraints the title already has; adding these to them could leave two
    // sets in conflict.
    _titleLabel->remakeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(safeTop).offset(74);
        make.left.equalTo(root).inset(24);
        make.right.equalTo(root).inset(24).priority(part::titleRightPriority);
    });
    // The title makes way for the customer-service pill on its line (the
    // title part keeps the pill right of it), and a title or description on
    // more lines than the Part's pushes the rest down by as much.
    descriptionLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        part::placeBelow(make, safeTop, 152, _titleLabel, 6);
        make.left.right.equalTo(root).inset(24);
    });
    authNumberView()->makeConstraints([&](ui::ConstraintMaker& make) {
        // The two measures agree when the description ends 176 below the safe top: 176 + 62 = 238.
        part::placeBelow(make, safeTop, 238, descriptionLabel_, 62);
        make.height.equalTo(70);
        make.left.right.equalTo(root).inset(24);
    });
    authNumberLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        make.centerY.equalToSuperview();
        make.right.equalToSuperview().inset(41);
    });
    authExplainView()->makeConstraints([&](ui::ConstraintMaker& make) {
        // Matches the card above: it starts at 238 and is 70 high, so it ends at 308, and 308 + 24
        // = 332. Changing that height or gap means changing 332 too.
        part::placeBelow(make, safeTop, 332, authNumberView(), 24);
        make.height.equalTo(90);
        make.left.right.equalTo(root).inset(24);
    });
    ownerLabel_->makeConstraints([](ui::ConstraintMaker& make) {
        // Captions start at 20 and values at 42 from the card's top, in both columns, so the two
        // rows line up.
        make.top.equalToSuperview().inset(42);
        make.left.equalToSuperview().inset(24);
    });
    const auto card = authExplainView();
    phoneNumberLabel_->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(42);
        make.left.equalTo(card->centerX()).offset(20);
    });
}

void RecieveCallViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& vm = requireViewModel();
    // The model offers no way to change the name or phone number, so they are read once; the
    // number to key in is a relay and is followed.
    ownerLabel_->setText(vm.name());
    phoneNumberLabel_->setText(vm.phoneNumber());
    // A behaviour relay hands its current value to a new subscriber, so the label is filled right
    // here and not only at the next change.
    vm.authNumber()
        .asObservable()
        .subscribe(authNumberLabel_, [](ui::Label& label, const std::optional<std::string>& n) { label.setText(n); })
        .disposed(disposeBag());
}

void RecieveCallViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    // Everything below depends on this check, the subscription that calls refreshTexts included.
    if (!_nextButton) return;
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    vm.isAvailableToNext()
        .asObservable()
        .subscribe(_nextButton, [](RoundButton& button, bool enabled) { button.setEnabled(enabled); })
        .disposed(bag);
    // shared_from_this needs a shared_ptr that already owns the controller, so this cannot run
    // from the constructor. The stream below fires on the first appearance and on each language
    // change: for visibility false, true, false, true, filter and take(1) let one event through.
    // Both sources are mapped to monostate because merge joins streams of one type.
    const std::weak_ptr<RecieveCallViewController> weak =
        std::static_pointer_cast<RecieveCallViewController>(shared_from_this());
    (::rx::merge(rx().isVisible() | ::rx::filter([](bool visible) { return visible; }) | ::rx::take(1) |
                     ::rx::map([](bool) { return std::monostate{}; }),
                 vm.changedLanguage().asObservable() | ::rx::map([](const std::string&) { return std::monostate{}; })) |
     ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(weak.lock(), [](RecieveCallViewController& self, std::monostate) { self.refreshTexts(); })
        .disposed(bag);
}

void RecieveCallViewController::refreshTexts() {
    // The description gets its text only here, so it stays empty until the first refresh.
    descriptionLabel_->setAttributedText(
        CallCardViews::spaced(String::localized("Please get a call and enter a code"), 1.18));
    // Neither text depends on the language; the labels are only fitted again to what bindData set.
    ownerLabel_->sizeToFit();
    phoneNumberLabel_->sizeToFit();
}

}  // namespace qev
