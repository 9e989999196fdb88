#include "ViewContrller/PhoneAuth/TermsViewController.h"

#include <utility>
#include <vector>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/WebViewCell.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderView.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderViewRx.h"
#include "rx/Debounce.h"
#include "rx/Delay.h"
#include "rx/DistinctUntilChanged.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Skip.h"
#include "ui/ConstraintMaker.h"
#include "ui/TableViewRx.h"
#include "ui/ViewAnimation.h"

namespace qev {

namespace {

// The first reload waits for the web views' first heights.
constexpr double firstReloadDelay = 0.2;
// Folds close together give one reload.
constexpr double reloadDebounce = 0.3;

}  // namespace

// The table's delegate on the screen's behalf: headers and heights come
// from the view model's sections.
class TermsViewController::TableDelegate final : public ui::TableViewDelegate {
public:
    explicit TableDelegate(std::weak_ptr<TermsViewModel> viewModel) : viewModel_(std::move(viewModel)) {}

    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, std::size_t section) override {
        const auto model = viewModel_.lock();
        if (!model) return nullptr;
        const auto sections = model->sections().value();
        if (section >= sections.size()) return nullptr;
        auto header = dequeueReusableHeaderFooterView<TermDateHeaderView>(table);
        if (!header) return nullptr;
        header->setItem(sections[section].title);
        auto expanded = header->rx().isExpanded();
        expanded.accept(sections[section].isExpanded.value());
        (expanded.asObservable() | ::rx::skip(1)).bind(sections[section].isExpanded).disposed(header->disposeBag());
        return header;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, std::size_t) override { return headerHeight; }
    std::optional<double> heightForRowAt(ui::TableView&, const ui::IndexPath& indexPath) override {
        const auto model = viewModel_.lock();
        if (!model) return 0.0;
        const auto sections = model->sections().value();
        if (indexPath.section >= sections.size()) return 0.0;
        const auto& section = sections[indexPath.section];
        if (!section.isExpanded.value() || section.items.empty()) return 0.0;
        return section.items.front().height().value();
    }

private:
    std::weak_ptr<TermsViewModel> viewModel_;
};

TermsViewController::TermsViewController()
    : _tableView(std::make_shared<ui::TableView>(gfx::Rect{}, ui::TableViewStyle::plain)) {
    _tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    _tableView->setRowHeight(ui::TableView::automaticDimension);
    registerCell<WebViewCell>(*_tableView);
    registerHeaderFooterView<TermDateHeaderView>(*_tableView);
}

TermsViewController::~TermsViewController() = default;

void TermsViewController::addSubviews() {
    AutomaticallyKeyboardDissmissViewController::addSubviews();
    unwrap(view()).addSubview(_tableView);
}

void TermsViewController::makeConstraints() {
    AutomaticallyKeyboardDissmissViewController::makeConstraints();
    const auto root = view();
    _tableView->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(root->safeAreaLayoutGuide()->top());
        make.bottom.equalTo(root->safeAreaLayoutGuide()->bottom());
        make.left.right.equalTo(root);
    });
}

void TermsViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& vm = requireViewModel();
    using Section = ui::SectionModel<std::string, TermItem>;
    auto dataSource = std::make_shared<ui::TableViewSectionedReloadDataSource<Section>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& indexPath, const TermItem& item) {
            auto cell = dequeueReusableCell<WebViewCell>(table, indexPath);
            cell->setItem(std::make_shared<const TermItem>(item));
            return std::static_pointer_cast<ui::TableViewCell>(cell);
        });
    auto sections = vm.sections().asObservable() | ::rx::map([](const std::vector<TermSectionData>& list) {
                        std::vector<Section> out;
                        for (const auto& section : list) out.push_back(Section{section.title, section.items});
                        return out;
                    });
    _tableView->rx().items(dataSource, sections).disposed(disposeBag());
    tableDelegate_ = std::make_shared<TableDelegate>(viewModel());
    _tableView->setDelegate(tableDelegate_);
}

void TermsViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    const auto background = ::rx::ConcurrentDispatchQueueScheduler::make();
    std::vector<::rx::Observable<std::monostate>> signals;
    for (const auto& section : requireViewModel().sections().value()) {
        signals.push_back(section.isExpanded.asObservable() | ::rx::distinctUntilChanged() |
                          ::rx::map([](bool) { return std::monostate{}; }));
    }
    signals.push_back(::rx::just(std::monostate{}) | ::rx::delay(firstReloadDelay, background));
    (::rx::merge(signals) | ::rx::debounce(reloadDebounce, background) |
     ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(_tableView,
                   [](ui::TableView& table, std::monostate) {
                       auto self = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
                       ui::View::transition(self, 0.1, ui::AnimationOptions::transitionCrossDissolve,
                                            [weak = std::weak_ptr<ui::TableView>(self)] {
                                                if (auto t = weak.lock()) t->reloadData();
                                            });
                   })
        .disposed(disposeBag());
}

}  // namespace qev
