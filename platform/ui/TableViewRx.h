#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "rx/Binder.h"
#include "rx/Map.h"
#include "rx/Observable.h"
#include "ui/SectionedDataSourceRx.h"
#include "ui/TableView.h"

namespace ui {

// A table data source over a list of sections that reloads the whole table
// whenever a new list arrives (bind it with `tableView->rx().items`).
// `configureCell` dequeues and fills the cell of each row.
template <SectionModelType S>
class TableViewSectionedReloadDataSource : public TableViewDataSource, public SectionedModelSource {
public:
    using Section = S;
    using Item = typename S::Item;
    using Sections = std::vector<S>;
    using ConfigureCell = std::function<std::shared_ptr<TableViewCell>(TableViewSectionedReloadDataSource& dataSource,
                                                                       TableView& tableView, const IndexPath& indexPath,
                                                                       const Item& item)>;

    explicit TableViewSectionedReloadDataSource(ConfigureCell configureCell)
        : configureCell_(std::move(configureCell)) {}

    const Sections& sectionModels() const { return sections_; }
    void setSections(Sections sections) { sections_ = std::move(sections); }
    // Throws std::out_of_range for an index path it does not hold.
    const Item& item(const IndexPath& indexPath) const {
        if (indexPath.section >= sections_.size() || indexPath.row() >= sections_[indexPath.section].items.size()) {
            throw std::out_of_range("no item at " + indexPath.description());
        }
        return sections_[indexPath.section].items[indexPath.row()];
    }
    std::any modelAt(const IndexPath& indexPath) const override { return item(indexPath); }

    // What a new list does.
    void apply(TableView& tableView, const Sections& sections) {
        setSections(sections);
        tableView.reloadData();
    }

    std::size_t numberOfSections(TableView&) override { return sections_.size(); }
    std::size_t numberOfRowsInSection(TableView&, std::size_t section) override {
        return section < sections_.size() ? sections_[section].items.size() : 0;
    }
    std::shared_ptr<TableViewCell> cellForRowAt(TableView& tableView, const IndexPath& indexPath) override {
        if (!configureCell_) throw std::logic_error("TableViewSectionedReloadDataSource: no cell configuration");
        return configureCell_(*this, tableView, indexPath, item(indexPath));
    }

private:
    ConfigureCell configureCell_;
    Sections sections_;
};

// A data source that takes lists of sections for a table (`apply`).
template <class D>
concept TableViewBindableDataSource = requires(D& ds, TableView& tv, const typename D::Sections& s) {
    ds.apply(tv, s);
};

// The reactive side of a table view: `tableView->rx()`. It holds the table
// weakly. Main thread only; values bound from elsewhere are applied on the
// main queue.
class TableViewRx {
public:
    explicit TableViewRx(std::weak_ptr<TableView> tableView) : table_(std::move(tableView)) {}

    // Makes `dataSource` the table's data source for as long as the binding
    // lives (the binding owns it) and applies every list of sections from
    // `source` to it. Disposing ends the binding and takes the data source
    // off the table. A null data source throws std::invalid_argument.
    template <TableViewBindableDataSource DataSource, class Source>
    rx::Disposable items(std::shared_ptr<DataSource> dataSource, const Source& source) const {
        if (!dataSource) throw std::invalid_argument("TableView rx().items: no data source");
        auto table = table_.lock();
        if (!table) return rx::Disposable::empty();
        using Sections = typename DataSource::Sections;
        table->setDataSource(dataSource);
        std::weak_ptr<TableView> weak = table;
        rx::Binder<Sections> sink([weak, dataSource](const Sections& sections) {
            if (auto t = weak.lock()) dataSource->apply(*t, sections);
        });
        auto subscription = rx::asObservable(source).bind(sink);
        std::weak_ptr<TableViewDataSource> bound = dataSource;
        return sectioned_detail::bindingDisposable(subscription, [weak, bound] {
            auto t = weak.lock();
            if (t && t->dataSource() && t->dataSource() == bound.lock()) t->setDataSource({});
        });
    }

    // One section of items from `source`; each row's cell is dequeued with
    // `cellIdentifier` as a `Cell` (std::invalid_argument when it is another
    // class) and handed to `configure(row, item, cell)`.
    template <class Cell = TableViewCell, class Source, class Configure>
    rx::Disposable items(const Source& source, const std::string& cellIdentifier, Configure configure) const {
        using Item = typename std::decay_t<decltype(rx::asObservable(source))>::element_type::value_type;
        using Section = SectionModel<int, Item>;
        using DataSource = TableViewSectionedReloadDataSource<Section>;
        auto dataSource = std::make_shared<DataSource>(
            [cellIdentifier, configure](DataSource&, TableView& tv, const IndexPath& ip, const Item& item) {
                auto cell = tv.dequeueReusableCell<Cell>(cellIdentifier, ip);
                configure(ip.row(), item, *cell);
                return std::static_pointer_cast<TableViewCell>(cell);
            });
        auto sections = rx::asObservable(source) | rx::map([](const std::vector<Item>& list) {
                            return std::vector<Section>{Section{0, list}};
                        });
        return items(dataSource, sections);
    }

    // Index paths of rows a touch selects (deselects), after the delegate
    // heard of it.
    rx::Observable<IndexPath> itemSelected() const;
    rx::Observable<IndexPath> itemDeselected() const;

    // The items behind the rows a touch selects, from a data source bound
    // with `items`. Ends with an error when the table's data source is not
    // such a binding or the item is not a `T` (std::bad_any_cast).
    template <class T>
    rx::Observable<T> modelSelected() const {
        std::weak_ptr<TableView> weak = table_;
        return itemSelected() | rx::map([weak](const IndexPath& indexPath) -> T {
                   auto table = weak.lock();
                   auto models = table ? std::dynamic_pointer_cast<SectionedModelSource>(table->dataSource()) : nullptr;
                   if (!models) throw std::logic_error("modelSelected: the table's data source is not bound with rx()");
                   return std::any_cast<T>(models->modelAt(indexPath));
               });
    }

private:
    rx::Observable<IndexPath> selectionEvents(bool selected) const;

    std::weak_ptr<TableView> table_;
};

}  // namespace ui
