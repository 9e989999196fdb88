/*
 * Lays out the consent sheet and keeps its check rows in step with the view model's ticks. A row's
 * change goes to its tick relay; the model combines the ticks, and the results come back to the
 * all-agree row and the Confirm button. The all-agree row in turn drives the rows, which closes a
 * loop that the filter in bindRow keeps under control. The rows exist from construction on, since
 * layout and binding both walk the same list.
 */
#include "ViewContrller/PhoneAuth/PhoneAuthAgreementViewController.h"

#include <utility>

#include "Component/Views/Button/LabelCheckButtonRx.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Util/Localize.h"
#include "rx/Debounce.h"
#include "rx/DistinctUntilChanged.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/ConstraintMaker.h"

namespace qev {

namespace {

// The all-agree row reaches the rows a moment later, so a burst of changes
// applies only the last.
constexpr double allAgreeDebounce = 0.00001;
// A 48-point row plus a 20-point gap. The row offsets in makeConstraints spell out 48 and 20
// themselves, so the three numbers must change together.
constexpr double rowPitch = 68;

}  // namespace

PhoneAuthAgreementViewController::PhoneAuthAgreementViewController()
    : _allAgreementCheckButton(LabelCheckButton::make(LabelCheckButton::Mode::main)),
      _agreementButtonsBackgroundView(ui::View::make()) {
    _allAgreementCheckButton->setContent(String::localized("Agree to all terms"));
    _allAgreementCheckButton->setFont(UIFont::B3_17());
    _allAgreementCheckButton->setIsHiddenArrow(true);
    _agreementButtonsBackgroundView->setBackgroundColor(UIColor::themed::paleCard());
    _agreementButtonsBackgroundView->layer()->setCornerRadius(16);
    for (const auto& agreement : K::Agreement::allCases()) {
        auto row = LabelCheckButton::make(LabelCheckButton::Mode::sub);
        row->setContent(agreement.title());
        // The code is the key by which bindRow finds the row's agreement in the view model.
        row->setCode(agreement.code());
        row->setIsHiddenArrow(false);
        _agreementCheckButtons.push_back(std::move(row));
    }
}

PhoneAuthAgreementViewController::~PhoneAuthAgreementViewController() = default;

void PhoneAuthAgreementViewController::addSubviews() {
    const auto root = view();
    unwrap(root);
    root->addSubview(_allAgreementCheckButton);
    root->addSubview(_agreementButtonsBackgroundView);
    for (const auto& row : _agreementCheckButtons) _agreementButtonsBackgroundView->addSubview(row);
    // The sheet's own views go in before those of the base class; the other overrides call the
    // base first.
    BottomSheetWithDragBarViewController::addSubviews();
}

void PhoneAuthAgreementViewController::makeConstraints() {
    BottomSheetWithDragBarViewController::makeConstraints();
    _allAgreementCheckButton->ui::LayoutItem::makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().offset(126);
        make.left.right.equalToSuperview().inset(21);
    });
    // The extra 20 is the gap below the last row: three rows give 68 * 3 + 20 = 224.
    const double panelHeight = rowPitch * double(_agreementCheckButtons.size()) + 20;
    _agreementButtonsBackgroundView->makeConstraints([panelHeight](ui::ConstraintMaker& make) {
        // Measured from the superview, not from the all-agree row at 126, so moving that row does
        // not move the panel.
        make.top.equalToSuperview().offset(160);
        make.left.right.equalToSuperview().inset(21);
        make.height.equalTo(panelHeight);
    });
    for (std::size_t i = 0; i < _agreementCheckButtons.size(); ++i) {
        // One gap above each row: the tops are 20, 88, 156 and so on. With three rows the last one
        // ends at 204 if it is 48 high, 20 short of the panel's 224.
        const double top = 48.0 * double(i) + 20.0 * double(i + 1);
        _agreementCheckButtons[i]->ui::LayoutItem::makeConstraints([top](ui::ConstraintMaker& make) {
            make.top.equalToSuperview().offset(top);
            make.left.right.equalToSuperview().inset(19);
        });
    }
}

// The combined state comes again with each tick, so repeats are cut before they reach the
// all-agree row. Without a next button neither binding is made.
void PhoneAuthAgreementViewController::bindData() {
    BottomSheetWithDragBarViewController::bindData();
    if (!_nextButton) return;
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    (vm.isAgreedAll().asObservable() | ::rx::distinctUntilChanged())
        .bind(_allAgreementCheckButton->rx().isSelected())
        .disposed(bag);
    vm.isAgreedEssentialAll()
        .asObservable()
        .subscribe(_nextButton, [](RoundButton& button, bool enabled) { button.setEnabled(enabled); })
        .disposed(bag);
}

void PhoneAuthAgreementViewController::bindAction() {
    BottomSheetWithDragBarViewController::bindAction();
    for (const auto& row : _agreementCheckButtons) bindRow(row);
}

void PhoneAuthAgreementViewController::bindRow(const std::shared_ptr<LabelCheckButton>& row) {
    auto& vm = requireViewModel();
    auto& bag = disposeBag();
    const auto code = row->code().value_or("");
    const auto pair = vm.agreement(code);
    // A row whose code matches no agreement gets no bindings at all.
    if (!pair) return;
    const auto& ticked = pair->second;
    auto rowRx = row->rx();

    // The pair is a copy of the model's entry, so this relies on relay copies sharing one value:
    // the tick written here is the one that agreementsAllEqual reads.
    rowRx.changedSelecting().asObservable().bind(ticked).disposed(bag);

    const std::weak_ptr<PhoneAuthAgreementViewModel> weakVM = viewModel();
    (_allAgreementCheckButton->rx().changedSelecting().asObservable() | ::rx::filter([weakVM](bool on) {
         // Ticking passes at once; unticking passes only while the ticks are equal. If one of
         // three ticked rows is unticked, the model holds false, true, true, and the resulting
         // all-agree untick stops here. If the user unticks the all-agree row itself, the model
         // still holds three trues and the change goes through. The test must stay ahead of the
         // debounce: after it, the first row to change would make the ticks unequal and block the
         // rest.
         if (on) return true;
         auto model = weakVM.lock();
         return model && model->agreementsAllEqual();
     }) |
     ::rx::debounce(allAgreeDebounce, ::rx::ConcurrentDispatchQueueScheduler::make()) |
     ::rx::observeOn(::rx::MainScheduler::instance()))
        .bind(rowRx.isSelected())
        .disposed(bag);

    (rowRx.tappedArrow() | ::rx::compactMap([weakVM, code](std::monostate) -> std::optional<K::Agreement> {
         // The weak pointer keeps this subscription from holding the view model alive; once the
         // model is gone, the tap is dropped.
         auto model = weakVM.lock();
         if (!model) return std::nullopt;
         auto found = model->agreement(code);
         return found ? std::optional<K::Agreement>(found->first) : std::nullopt;
     }))
        .bind(vm.tappedAgreement())
        .disposed(bag);

    (rowRx.changedSelecting().asObservable() |
     ::rx::map([](bool on) { return on ? UIColor::primary::main::green() : UIColor::themed::subThree(); }))
        .bind(rowRx.arrowColor())
        .disposed(bag);
    (rowRx.changedSelecting().asObservable() |
     ::rx::map([](bool on) { return on ? UIColor::themed::green1() : UIColor::themed::subThree(); }))
        .bind(rowRx.textColor())
        .disposed(bag);
}

}  // namespace qev
