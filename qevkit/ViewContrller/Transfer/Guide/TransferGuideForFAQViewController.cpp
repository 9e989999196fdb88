/*
 * Shows the view model's sections as foldable headers over web-view rows, and gives two sibling
 * pages their background. bindData() feeds the table from the sections relay and makes the
 * controller its delegate for headers and heights. The fold state lives in each section's
 * isExpanded relay: the header writes to it, bindAction() turns its changes into a delayed reload,
 * and heightForRowAt() reads it when the table asks for heights again.
 */
#include "ViewContrller/Transfer/Guide/TransferGuideForFAQViewController.h"

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/WebViewCell.h"
#include "Component/Views/HeaderFooterView/FAQHeaderView.h"
#include "Component/Views/HeaderFooterView/FAQHeaderViewRx.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIFont.h"
#include "Util/StringExtension.h"
#include "rx/Debounce.h"
#include "rx/DistinctUntilChanged.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Skip.h"
#include "rx/Timer.h"
#include "ui/ConstraintMaker.h"
#include "ui/Screen.h"
#include "ui/TableViewRx.h"
#include "ui/ViewAnimation.h"

namespace qev {

TransferGuideForFAQViewController::TransferGuideForFAQViewController()
    : _tableView(std::make_shared<ui::TableView>(gfx::Rect{}, ui::TableViewStyle::grouped)) {
    _tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    registerCell<WebViewCell>(*_tableView);
    registerHeaderFooterView<FAQHeaderView>(*_tableView);
    _tableView->setRowHeight(ui::TableView::automaticDimension);
}

TransferGuideForFAQViewController::~TransferGuideForFAQViewController() = default;

void TransferGuideForFAQViewController::viewDidLoad() {
    RxViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
}

void TransferGuideForFAQViewController::addSubviews() {
    RxViewController::addSubviews();
    view()->addSubview(_tableView);
}

void TransferGuideForFAQViewController::makeConstraints() {
    RxViewController::makeConstraints();
    _tableView->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
}

void TransferGuideForFAQViewController::bindData() {
    RxViewController::bindData();
    using DataSource = ui::TableViewSectionedReloadDataSource<TermSectionData>;
    auto dataSource = std::make_shared<DataSource>(
        [](DataSource&, ui::TableView& table, const ui::IndexPath& indexPath, const TermItem& item) {
            auto cell = dequeueReusableCell<WebViewCell>(table, indexPath);
            cell->setItem(std::make_shared<TermItem>(item));
            return std::static_pointer_cast<ui::TableViewCell>(cell);
        });
    disposeBag().insert(_tableView->rx().items(dataSource, requireViewModel().sections().asObservable()));
    // shared_from_this() works only while a shared_ptr owns the controller, so binding cannot be
    // moved into the constructor.
    _tableView->setDelegate(std::static_pointer_cast<TransferGuideForFAQViewController>(shared_from_this()));
}

void TransferGuideForFAQViewController::bindAction() {
    RxViewController::bindAction();
    // Every section ticks once at once (a relay gives its value on
    // subscription), then on each fold; with the tick 200 ms in, they all
    // settle into one reload about 500 ms after binding.
    std::vector<::rx::Observable<std::monostate>> ticks;
    // The list is read once, at binding time, so the view model must have built its sections
    // before this runs; the ticks come from the sections present now.
    for (const auto& section : requireViewModel().sections().value()) {
        // Writing the same fold state twice gives no second tick, so it neither causes a reload
        // nor postpones one that is waiting.
        ticks.push_back(section.isExpanded.asObservable() | ::rx::distinctUntilChanged() |
                        ::rx::map([](bool) { return std::monostate{}; }));
    }
    auto background = ::rx::ConcurrentDispatchQueueScheduler::make();
    // This tick does not depend on the sections, so one reload follows even when the list is
    // empty: 0.2 s here plus the 0.3 s of quiet below.
    ticks.push_back(::rx::timer(0.2, background) | ::rx::map([](int) { return std::monostate{}; }));
    // The subscription is kept in the controller's own bag; a strong pointer in the lambda would
    // close a cycle and keep the page alive.
    std::weak_ptr<TransferGuideForFAQViewController> weak =
        std::static_pointer_cast<TransferGuideForFAQViewController>(shared_from_this());
    // The debounce lets a tick through only after 0.3 s without another: folds at 0 and 100 ms
    // give a single reload at about 400 ms. It fires on a background queue, so observeOn() has to
    // come after it to bring the table work back to the main thread.
    disposeBag().insert((::rx::merge(ticks) | ::rx::debounce(0.3, ::rx::ConcurrentDispatchQueueScheduler::make()) |
                         ::rx::observeOn(::rx::MainScheduler::instance()))
                            .subscribe([weak](const std::monostate&) {
                                auto self = weak.lock();
                                if (!self) return;
                                // The animation block holds the table itself, so it stays valid
                                // even if the controller goes away before the block runs.
                                auto table = self->_tableView;
                                ui::View::transition(table, 0.1, ui::AnimationOptions::transitionCrossDissolve,
                                                     [table] { table->reloadData(); });
                            }));
}

std::shared_ptr<ui::View> TransferGuideForFAQViewController::viewForHeaderInSection(ui::TableView& tableView,
                                                                                    std::size_t section) {
    auto header = dequeueReusableHeaderFooterView<FAQHeaderView>(tableView);
    const auto& sections = requireViewModel().sections().value();
    // With no header there is nothing to fill, and for a section past the end of the current list
    // the header is returned without being given a title or a fold binding.
    if (!header || section >= sections.size()) return header;
    const auto& data = sections[section];
    header->setItem(data.title);
    auto expanded = header->rx().isExpanded();
    // The section's state is written before the binding is made, so a reused header takes on this
    // section's fold instead of passing on the one it showed before.
    expanded.accept(data.isExpanded.value());
    // The relay replays its current value on subscription, and that is the value just copied from
    // the section; skip(1) drops it so that only later changes are written back. The binding goes
    // into the header's bag, not the controller's, because it belongs to this use of the header.
    header->disposeBag().insert((expanded.asObservable() | ::rx::skip(1)).bind(data.isExpanded));
    return header;
}

std::optional<double> TransferGuideForFAQViewController::heightForHeaderInSection(ui::TableView& /*tableView*/,
                                                                                  std::size_t section) {
    const auto& sections = requireViewModel().sections().value();
    const double width = ui::Screen::main().bounds().size.width - 104;
    double measured = 0;
    if (section < sections.size()) {
        measured = String::heightWithConstrainedWidth(sections[section].title, width, UIFont::R1_17()).value_or(0);
    }
    // The title counts for at most 24, with 36 added around it: a measured 20 gives 56, a measured
    // 48 gives 60, and a missing section or a failed measurement gives 36.
    return std::min(measured, 24.0) + 36;
}

std::optional<double> TransferGuideForFAQViewController::heightForRowAt(ui::TableView& /*tableView*/,
                                                                        const ui::IndexPath& indexPath) {
    const auto& sections = requireViewModel().sections().value();
    // An index outside the current sections gets height 0 instead of reading past the end of the
    // list.
    if (indexPath.section >= sections.size()) return 0.0;
    const auto& section = sections[indexPath.section];
    // A folded section hides its row through the height alone; the row stays in the data, so
    // unfolding needs no change to the sections. The empty test also protects front() below.
    if (!section.isExpanded.value() || section.items.empty()) return 0.0;
    // The first item's height is used whatever the row index, which relies on the view model
    // putting exactly one item in each section.
    return section.items.front().height().value();
}

// The two method pages carry no guide yet: an empty page of the screen's
// background, white in the light style and the theme's dark background in
// the dark one, where a white page under the dark tabs glared.
void TransferGuideForMyAccountViewController::viewDidLoad() {
    RxViewController::viewDidLoad();
    view()->setBackgroundColor(dynamicThemeColor<UIColor::backgroundColor>());
}

void TransferGuideForVirtualAccountViewController::viewDidLoad() {
    RxViewController::viewDidLoad();
    view()->setBackgroundColor(dynamicThemeColor<UIColor::backgroundColor>());
}

}  // namespace qev
