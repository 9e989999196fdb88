/*
 * Feeds the terms table from two sides: a data source gives the rows, and a delegate gives headers
 * and heights, both drawn from the view model's sections. A tap on a header changes the header's
 * flag, which is bound to the section's fold relay; the row height is read from that relay at the
 * next reload.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/WebViewCell.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderView.h"
#include "Component/Views/HeaderFooterView/TermDateHeaderViewRx.h"
#include "ViewContrller/PhoneAuth/TermsViewController.h"
#include "rx/Map.h"
#include "rx/Skip.h"
#include "ui/TableViewRx.h"

// The terms table's content (its data source and its delegate), kept apart
// from the rest of the screen: the sectioned data source and the header
// bindings made the one source the heaviest of its journey to compile.

namespace qev {

// The table's delegate on the screen's behalf: headers and heights come
// from the view model's sections.
class TermsViewController::TableDelegate final : public ui::TableViewDelegate {
public:
    explicit TableDelegate(std::weak_ptr<TermsViewModel> viewModel) : viewModel_(std::move(viewModel)) {}

    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, std::size_t section) override {
        const auto model = viewModel_.lock();
        if (!model) return nullptr;
        const auto sections = model->sections().value();
        // The table may still ask about a section that the current list no longer has, so the
        // index is checked against a fresh copy of the list.
        if (section >= sections.size()) return nullptr;
        auto header = dequeueReusableHeaderFooterView<TermDateHeaderView>(table);
        if (!header) return nullptr;
        header->setItem(sections[section].title);
        auto expanded = header->rx().isExpanded();
        // The order matters: the header first takes over the section's state, then skip(1) drops
        // the replayed value, so only later changes of the header are written back to the section.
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
        // A folded section keeps its row and only loses its height: with 480 reported, the row is
        // 480 high unfolded and 0 folded. The first item's height serves the whole section, which
        // fits because the view model puts exactly one item in each.
        if (!section.isExpanded.value() || section.items.empty()) return 0.0;
        return section.items.front().height().value();
    }

private:
    std::weak_ptr<TermsViewModel> viewModel_;
};

void TermsViewController::bindData() {
    AutomaticallyKeyboardDissmissViewController::bindData();
    auto& vm = requireViewModel();
    using Section = ui::SectionModel<std::string, TermItem>;
    auto dataSource = std::make_shared<ui::TableViewSectionedReloadDataSource<Section>>(
        [](auto&, ui::TableView& table, const ui::IndexPath& indexPath, const TermItem& item) {
            auto cell = dequeueReusableCell<WebViewCell>(table, indexPath);
            // The copy shares its height relay with the section's item, so what the cell reports
            // is what heightForRowAt reads.
            cell->setItem(std::make_shared<const TermItem>(item));
            return std::static_pointer_cast<ui::TableViewCell>(cell);
        });
    // The fold state is left out here, and a fold does not emit a new section list; the reload
    // after a fold comes from bindAction.
    auto sections = vm.sections().asObservable() | ::rx::map([](const std::vector<TermSectionData>& list) {
                        std::vector<Section> out;
                        for (const auto& section : list) out.push_back(Section{section.title, section.items});
                        return out;
                    });
    _tableView->rx().items(dataSource, sections).disposed(disposeBag());
    tableDelegate_ = std::make_shared<TableDelegate>(viewModel());
    _tableView->setDelegate(tableDelegate_);
}

}  // namespace qev
