#pragma once

#include <memory>

#include "Component/ViewController/Base/ViewControllerBased.h"
#include "Component/ViewController/Base/ViewModelBased.h"
#include "Component/ViewController/BottomSheet/BottomSheetWithDragBarViewController.h"
#include "Component/ViewController/NavigationController/NavigationButtonsProtocol.h"
#include "Component/ViewController/Protocol/ThemeBackgroundProtocol.h"
#include "Component/ViewController/Protocol/TopTitleProtocol.h"
#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "ViewContrller/CDD/CddSheetWiring.h"
#include "gfx/Color.h"
#include "ui/ConstraintMaker.h"
#include "ui/TableView.h"
#include "ui/TableViewRx.h"

namespace qev {

// A picker sheet (the nationality and the job sheet are one design): the
// close button, the title and a table of 50-point rows, one per case, each
// with its icon (when it has one), its text and a check mark. A tap on a
// row checks it (or unchecks it again); what follows is the view model's.
// The sheet shows every row without scrolling. Its view model's wiring ends
// when the sheet is taken away.
template <class Screen, class ViewModelT>
class CddPickerViewController : public BottomSheetWithDragBarViewController,
                                public ViewModelBased<Screen, ViewModelT>,
                                public ViewControllerBased,
                                public ThemeBackgroundProtocol<Screen>,
                                public TopTitleProtocol<Screen>,
                                public NavigationCloseButtonProtocol<Screen> {
public:
    static constexpr double rowHeight = 50;

    CddPickerViewController() : _tableView(std::make_shared<ui::TableView>(gfx::Rect{}, ui::TableViewStyle::plain)) {
        _tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
        _tableView->setRowHeight(rowHeight);
        _tableView->setBackgroundColor(gfx::Color::clear());
        registerCell<IconTextSelectionCell>(*_tableView);
    }

    void addSubviews() override {
        BottomSheetWithDragBarViewController::addSubviews();
        view()->addSubview(_tableView);
    }

    void makeConstraints() override {
        BottomSheetWithDragBarViewController::makeConstraints();
        const double rows = static_cast<double>(Table::allCases().size());
        _tableView->makeConstraints([rows](ui::ConstraintMaker& make) {
            make.top.equalToSuperview().offset(78);
            make.left.right.equalToSuperview();
            make.height.greaterThanOrEqualTo(300);
            make.height.equalTo(rows * rowHeight).priority(750);
        });
    }

    void bindData() override {
        BottomSheetWithDragBarViewController::bindData();
        using DataSource = ui::TableViewSectionedReloadDataSource<typename ViewModelT::Section>;
        auto dataSource = std::make_shared<DataSource>(
            [](DataSource&, ui::TableView& table, const ui::IndexPath& indexPath, const typename ViewModelT::Row& row) {
                auto cell = dequeueReusableCell<IconTextSelectionCell>(table, indexPath);
                cell->setItem(std::make_shared<typename ViewModelT::Row>(row));
                return std::static_pointer_cast<ui::TableViewCell>(cell);
            });
        disposeBag().insert(_tableView->rx().items(dataSource, this->requireViewModel().sections().asObservable()));
    }

    void bindAction() override {
        BottomSheetWithDragBarViewController::bindAction();
        endWiringWhenRemoved(*this, this->viewModel());
    }

    const std::shared_ptr<ui::TableView>& tableView() const { return _tableView; }

private:
    using Table = typename ViewModelT::TableType;

    std::shared_ptr<ui::TableView> _tableView;
};

}  // namespace qev
