/*
 * Shows the terms table across the safe area and decides when it is reloaded. The fold relays of
 * the sections and one delayed start signal are merged and debounced on a background scheduler,
 * then taken to the main one, where the table cross-fades into its new content. The reload is what
 * makes the delegate's heights take effect.
 */
#include "ViewContrller/PhoneAuth/TermsViewController.h"

#include <utility>
#include <vector>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/WebViewCell.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderView.h"
#include "rx/Debounce.h"
#include "rx/Delay.h"
#include "rx/DistinctUntilChanged.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/ConstraintMaker.h"
#include "ui/ViewAnimation.h"

namespace qev {

namespace {

// The first reload waits for the web views' first heights.
constexpr double firstReloadDelay = 0.2;
// Folds close together give one reload.
constexpr double reloadDebounce = 0.3;

}  // namespace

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

void TermsViewController::bindAction() {
    AutomaticallyKeyboardDissmissViewController::bindAction();
    const auto background = ::rx::ConcurrentDispatchQueueScheduler::make();
    std::vector<::rx::Observable<std::monostate>> signals;
    // The list is read once, so only sections present at this moment are listened to; the view
    // model must have its sections before this runs.
    for (const auto& section : requireViewModel().sections().value()) {
        // A repeated write of the same state gives no signal.
        signals.push_back(section.isExpanded.asObservable() | ::rx::distinctUntilChanged() |
                          ::rx::map([](bool) { return std::monostate{}; }));
    }
    // The fold relays replay their state at 0 s, which alone would reload at 0.3 s. This signal at
    // 0.2 s restarts the wait, so the first reload comes once, at about 0.5 s. Later, folds at 2.0
    // s and 2.2 s give one reload at 2.5 s.
    signals.push_back(::rx::just(std::monostate{}) | ::rx::delay(firstReloadDelay, background));
    (::rx::merge(signals) | ::rx::debounce(reloadDebounce, background) |
     ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(_tableView,
                   [](ui::TableView& table, std::monostate) {
                       auto self = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
                       ui::View::transition(self, 0.1, ui::AnimationOptions::transitionCrossDissolve,
                                            [weak = std::weak_ptr<ui::TableView>(self)] {
                                                // The animation block holds the table weakly and
                                                // does nothing if the table has gone by then.
                                                if (auto t = weak.lock()) t->reloadData();
                                            });
                   })
        .disposed(disposeBag());
}

}  // namespace qev
