#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Logger.h"
#include "rx/Binder.h"
#include "rx/Map.h"
#include "rx/Observable.h"
#include "ui/CollectionView.h"
#include "ui/SectionedDataSourceRx.h"

namespace ui {

// A collection data source over a list of sections that updates the
// collection by difference: sections and items are matched by identity, and
// each new list becomes one batch update of deletions, insertions and
// reloads (items whose identity stays but that compare unequal). Cells of
// items that stay are not asked for again, so they keep what they were
// given. The first list, a list for a collection outside a window, and
// lists that cannot be compared (an identity used twice, which is logged)
// reload everything.
template <AnimatableSectionModelType S>
class CollectionViewSectionedAnimatedDataSource : public CollectionViewDataSource, public SectionedModelSource {
public:
    using Section = S;
    using Item = typename S::Item;
    using Sections = std::vector<S>;
    using ConfigureCell = std::function<std::shared_ptr<CollectionViewCell>(
        CollectionViewSectionedAnimatedDataSource& dataSource, CollectionView& collectionView,
        const IndexPath& indexPath, const Item& item)>;
    using ConfigureSupplementaryView = std::function<std::shared_ptr<CollectionReusableView>(
        CollectionViewSectionedAnimatedDataSource& dataSource, CollectionView& collectionView, const std::string& kind,
        const IndexPath& indexPath)>;

    explicit CollectionViewSectionedAnimatedDataSource(ConfigureCell configureCell,
                                                       ConfigureSupplementaryView configureSupplementaryView = nullptr)
        : configureCell_(std::move(configureCell)), configureSupplementary_(std::move(configureSupplementaryView)) {}

    const Sections& sectionModels() const { return sections_; }
    void setSections(Sections sections) { sections_ = std::move(sections); }
    // Throws std::out_of_range for an index path it does not hold.
    const Item& item(const IndexPath& indexPath) const {
        if (indexPath.section >= sections_.size() || indexPath.item >= sections_[indexPath.section].items.size()) {
            throw std::out_of_range("no item at " + indexPath.description());
        }
        return sections_[indexPath.section].items[indexPath.item];
    }
    std::any modelAt(const IndexPath& indexPath) const override { return item(indexPath); }

    // What a new list does.
    void apply(CollectionView& collectionView, const Sections& sections) {
        if (!loaded_ || !collectionView.window()) {
            loaded_ = true;
            setSections(sections);
            collectionView.reloadData();
            return;
        }
        SectionedChanges changes = sectionedDifferences(sections_, sections);
        if (changes.reloadAll) {
            foundation::Logger::shared().warning(
                "CollectionView data source: an identity is used twice in a list of sections; reloading everything");
            setSections(sections);
            collectionView.reloadData();
            return;
        }
        setSections(sections);
        if (changes.empty()) return;
        collectionView.performBatchUpdates([&] {
            collectionView.deleteSections(changes.deletedSections);
            collectionView.insertSections(changes.insertedSections);
            collectionView.deleteItems(changes.deletedItems);
            collectionView.insertItems(changes.insertedItems);
            collectionView.reloadItems(changes.reloadedItems);
        });
    }

    std::size_t numberOfSections(CollectionView&) override { return sections_.size(); }
    std::size_t numberOfItemsInSection(CollectionView&, std::size_t section) override {
        return section < sections_.size() ? sections_[section].items.size() : 0;
    }
    std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& collectionView,
                                                      const IndexPath& indexPath) override {
        if (!configureCell_) throw std::logic_error("CollectionViewSectionedAnimatedDataSource: no cell configuration");
        return configureCell_(*this, collectionView, indexPath, item(indexPath));
    }
    std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& collectionView,
                                                                              const std::string& kind,
                                                                              const IndexPath& indexPath) override {
        return configureSupplementary_ ? configureSupplementary_(*this, collectionView, kind, indexPath) : nullptr;
    }

private:
    ConfigureCell configureCell_;
    ConfigureSupplementaryView configureSupplementary_;
    Sections sections_;
    bool loaded_ = false;
};

// A data source that takes lists of sections for a collection (`apply`).
template <class D>
concept CollectionViewBindableDataSource = requires(D& ds, CollectionView& cv, const typename D::Sections& s) {
    ds.apply(cv, s);
};

// The reactive side of a collection view: `collectionView->rx()`. It holds
// the collection weakly. Main thread only; values bound from elsewhere are
// applied on the main queue.
class CollectionViewRx {
public:
    explicit CollectionViewRx(std::weak_ptr<CollectionView> collectionView) : collection_(std::move(collectionView)) {}

    // Makes `dataSource` the collection's data source for as long as the
    // binding lives (the binding owns it) and applies every list of sections
    // from `source`. Disposing ends the binding and takes the data source
    // off. A null data source throws std::invalid_argument.
    template <CollectionViewBindableDataSource DataSource, class Source>
    rx::Disposable items(std::shared_ptr<DataSource> dataSource, const Source& source) const {
        if (!dataSource) throw std::invalid_argument("CollectionView rx().items: no data source");
        auto collection = collection_.lock();
        if (!collection) return rx::Disposable::empty();
        using Sections = typename DataSource::Sections;
        collection->setDataSource(dataSource);
        std::weak_ptr<CollectionView> weak = collection;
        rx::Binder<Sections> sink([weak, dataSource](const Sections& sections) {
            if (auto c = weak.lock()) dataSource->apply(*c, sections);
        });
        auto subscription = rx::asObservable(source).bind(sink);
        std::weak_ptr<CollectionViewDataSource> bound = dataSource;
        return sectioned_detail::bindingDisposable(subscription, [weak, bound] {
            auto c = weak.lock();
            if (c && c->dataSource() && c->dataSource() == bound.lock()) c->setDataSource({});
        });
    }

    // One section of items from `source`, reloaded on each list; each cell
    // is dequeued with `cellIdentifier` as a `Cell` and handed to
    // `configure(item index, item, cell)`.
    template <class Cell = CollectionViewCell, class Source, class Configure>
    rx::Disposable items(const Source& source, const std::string& cellIdentifier, Configure configure) const {
        using Item = typename std::decay_t<decltype(rx::asObservable(source))>::element_type::value_type;
        auto dataSource = std::make_shared<ListDataSource<Item>>();
        dataSource->configure = [cellIdentifier, configure](CollectionView& cv, const IndexPath& ip, const Item& item) {
            auto cell = cv.dequeueReusableCell<Cell>(cellIdentifier, ip);
            configure(ip.item, item, *cell);
            return std::static_pointer_cast<CollectionViewCell>(cell);
        };
        return items(dataSource, source);
    }

    rx::Observable<IndexPath> itemSelected() const;
    rx::Observable<IndexPath> itemDeselected() const;

    // The items behind the items a touch selects, from a data source bound
    // with `items`; an error when it is not such a binding or the item is not
    // a `T`.
    template <class T>
    rx::Observable<T> modelSelected() const {
        std::weak_ptr<CollectionView> weak = collection_;
        return itemSelected() | rx::map([weak](const IndexPath& indexPath) -> T {
                   auto c = weak.lock();
                   auto models = c ? std::dynamic_pointer_cast<SectionedModelSource>(c->dataSource()) : nullptr;
                   if (!models) {
                       throw std::logic_error("modelSelected: the collection's data source is not bound with rx()");
                   }
                   return std::any_cast<T>(models->modelAt(indexPath));
               });
    }

private:
    // The one-section list behind `items(source, identifier, configure)`.
    template <class Item>
    struct ListDataSource : CollectionViewDataSource, SectionedModelSource {
        using Sections = std::vector<Item>;
        std::function<std::shared_ptr<CollectionViewCell>(CollectionView&, const IndexPath&, const Item&)> configure;
        std::vector<Item> list;
        void apply(CollectionView& cv, const Sections& items) {
            list = items;
            cv.reloadData();
        }
        std::size_t numberOfItemsInSection(CollectionView&, std::size_t) override { return list.size(); }
        std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& cv, const IndexPath& ip) override {
            return configure(cv, ip, at(ip));
        }
        std::any modelAt(const IndexPath& ip) const override { return at(ip); }
        const Item& at(const IndexPath& ip) const {
            if (ip.section != 0 || ip.item >= list.size()) throw std::out_of_range("no item at " + ip.description());
            return list[ip.item];
        }
    };

    rx::Observable<IndexPath> selectionEvents(bool selected) const;

    std::weak_ptr<CollectionView> collection_;
};

}  // namespace ui
