/*
 * Puts the carrier table on the bottom sheet and keeps it fed from the view model's sections
 * relay. The constructor prepares the table and registers its cell class, the layout overrides
 * place it, and the binding overrides connect it to the view model. Each override runs the base
 * sheet's step first and then adds its own.
 */
#include "ViewContrller/PhoneAuth/SelectCarrierViewController.h"

#include <utility>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "rx/Filter.h"
#include "ui/ConstraintMaker.h"
#include "ui/TableViewRx.h"
#include "ui/ViewControllerRx.h"

namespace qev {

SelectCarrierViewController::SelectCarrierViewController()
    : _tableView(std::make_shared<ui::TableView>(gfx::Rect{}, ui::TableViewStyle::plain)) {
    _tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    _tableView->setRowHeight(50);
    _tableView->setBackgroundColor(gfx::Color::clear());
    registerCell<IconTextSelectionCell>(*_tableView);
}

SelectCarrierViewController::~SelectCarrierViewController() = default;

void SelectCarrierViewController::addSubviews() {
    BottomSheetWithDragBarViewController::addSubviews();
    unwrap(view()).addSubview(_tableView);
}

void SelectCarrierViewController::makeConstraints() {
    BottomSheetWithDragBarViewController::makeConstraints();
    _tableView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.equalToSuperview().inset(78);
        make.left.right.equalToSuperview();
        // Six carrier rows of 50 points come to 300, so at this height the whole list shows
        // without scrolling.
        make.height.greaterThanOrEqualTo(300).priority(1000);
    });
}

void SelectCarrierViewController::bindData() {
    BottomSheetWithDragBarViewController::bindData();
    auto dataSource = std::make_shared<ui::TableViewSectionedReloadDataSource<CarrierSectionData>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& indexPath, const CarrierSectionData::Item& item) {
            auto cell = dequeueReusableCell<IconTextSelectionCell>(table, indexPath);
            cell->setItem(item);
            return std::static_pointer_cast<ui::TableViewCell>(cell);
        });
    // The relay replays its current value to a new subscriber, so rows filled in before this
    // binding still reach the table. The view model must be set by now.
    _tableView->rx().items(dataSource, requireViewModel().sections().asObservable()).disposed(disposeBag());
}

void SelectCarrierViewController::bindAction() {
    BottomSheetWithDragBarViewController::bindAction();
    // Taken off the screen it was attached to: the sheet is done.
    (rx().didMoveToParent() | ::rx::filter([](const std::shared_ptr<ui::ViewController>& parent) { return !parent; }))
        .subscribe([vm = std::weak_ptr<SelectCarrierViewModel>(viewModel())](const auto&) {
            // Held weakly so that the subscription does not prolong the view model's life; if it
            // is already gone there is nothing to end.
            if (auto model = vm.lock()) model->resetDisposeBag();
        })
        .disposed(disposeBag());
}

}  // namespace qev
