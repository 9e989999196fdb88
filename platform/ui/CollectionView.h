#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/BatchUpdates.h"
#include "ui/CollectionViewCell.h"
#include "ui/CollectionViewLayout.h"
#include "ui/IndexPath.h"
#include "ui/IndexPathUpdates.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"
#include "ui/SelectionObservers.h"
#include "ui/VisibleCells.h"

namespace ui {

class CollectionView;
class CollectionViewRx;

enum class CollectionViewScrollPosition { none, top, centeredVertically, bottom, left, centeredHorizontally, right };

// What the collection shows; held weakly and asked on layout.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual std::size_t numberOfSections(CollectionView& collectionView);  // 1
    virtual std::size_t numberOfItemsInSection(CollectionView& collectionView, std::size_t section) = 0;
    // Dequeue a cell and fill it. Null is an error (std::logic_error).
    virtual std::shared_ptr<CollectionViewCell> cellForItemAt(CollectionView& collectionView,
                                                              const IndexPath& indexPath) = 0;
    // For each supplementary view the layout places (headers, footers).
    // Null shows none.
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(CollectionView& collectionView,
                                                                                      const std::string& kind,
                                                                                      const IndexPath& indexPath);
};

// What the collection tells; every hook has the platform's default. Held
// weakly.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItemAt(CollectionView& collectionView, const IndexPath& indexPath);  // true
    virtual void didHighlightItemAt(CollectionView& collectionView, const IndexPath& indexPath);
    virtual void didUnhighlightItemAt(CollectionView& collectionView, const IndexPath& indexPath);
    virtual bool shouldSelectItemAt(CollectionView& collectionView, const IndexPath& indexPath);  // true
    virtual void didSelectItemAt(CollectionView& collectionView, const IndexPath& indexPath);
    // A touch that selects another item deselects the one before.
    virtual void didDeselectItemAt(CollectionView& collectionView, const IndexPath& indexPath);
    virtual void willDisplay(CollectionView& collectionView, CollectionViewCell& cell, const IndexPath& indexPath);
    virtual void didEndDisplaying(CollectionView& collectionView, CollectionViewCell& cell, const IndexPath& indexPath);
    virtual void willDisplaySupplementaryView(CollectionView& collectionView, CollectionReusableView& view,
                                              const std::string& kind, const IndexPath& indexPath);
};

class CollectionViewFlowLayout;

// A delegate that also answers the flow layout per item or section; an
// answer of nothing leaves the layout's own property in charge.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<gfx::Size> sizeForItemAt(CollectionView& collectionView, CollectionViewLayout& layout,
                                                   const IndexPath& indexPath);
    virtual std::optional<gfx::EdgeInsets> insetForSectionAt(CollectionView& collectionView,
                                                             CollectionViewLayout& layout, std::size_t section);
    virtual std::optional<double> minimumLineSpacingForSectionAt(CollectionView& collectionView,
                                                                 CollectionViewLayout& layout, std::size_t section);
    virtual std::optional<double> minimumInteritemSpacingForSectionAt(CollectionView& collectionView,
                                                                      CollectionViewLayout& layout,
                                                                      std::size_t section);
    virtual std::optional<gfx::Size> referenceSizeForHeaderInSection(CollectionView& collectionView,
                                                                     CollectionViewLayout& layout, std::size_t section);
    virtual std::optional<gfx::Size> referenceSizeForFooterInSection(CollectionView& collectionView,
                                                                     CollectionViewLayout& layout, std::size_t section);
};

// A scrolling set of items in sections, placed by a layout object.
//
// As with tables, only what meets the bounds exists: cells and
// supplementary views that leave go to the reuse pool of their identifier,
// and `dequeueReusable...` hands them out again after prepareForReuse.
// Batch updates follow the platform's rules (see TableView); an update the
// data source disagrees with throws BatchUpdateError and falls back to a
// full reload. Cells of items kept by an update are not asked for again.
//
// Main thread only.
class CollectionView : public ScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const std::string& reuseIdentifier)>;
    using SupplementaryFactory =
        std::function<std::shared_ptr<CollectionReusableView>(const std::string& reuseIdentifier)>;

    // A null layout throws std::invalid_argument; so does a layout that
    // another collection view uses.
    CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;

    static std::shared_ptr<CollectionView> make(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout) {
        return std::make_shared<CollectionView>(frame, std::move(layout));
    }

    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return collectionDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // ---- registration and reuse
    template <std::derived_from<CollectionViewCell> Cell>
    void registerCell(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier, [](const std::string&) { return std::make_shared<Cell>(gfx::Rect{}); });
    }
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <std::derived_from<CollectionReusableView> Supplementary>
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier) {
        registerSupplementaryView(kind, reuseIdentifier,
                                  [](const std::string&) { return std::make_shared<Supplementary>(gfx::Rect{}); });
    }
    void registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                   SupplementaryFactory factory);

    // Throws std::invalid_argument when the identifier is not registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& reuseIdentifier,
                                                            const IndexPath& indexPath);
    template <std::derived_from<CollectionViewCell> Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath) {
        auto cell = std::dynamic_pointer_cast<Cell>(dequeueReusableCell(reuseIdentifier, indexPath));
        if (!cell) throwWrongClass(reuseIdentifier);
        return cell;
    }
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryView(const std::string& kind,
                                                                             const std::string& reuseIdentifier,
                                                                             const IndexPath& indexPath);

    // ---- data
    void reloadData();
    void reloadSections(const std::vector<std::size_t>& sections);
    void insertSections(const std::vector<std::size_t>& sections);
    void deleteSections(const std::vector<std::size_t>& sections);
    void insertItems(const std::vector<IndexPath>& indexPaths);
    void deleteItems(const std::vector<IndexPath>& indexPaths);
    void reloadItems(const std::vector<IndexPath>& indexPaths);
    // The calls made inside `updates` form one batch. `completion` runs on
    // the next main-queue turn with true.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);

    std::size_t numberOfSections();
    std::size_t numberOfItems(std::size_t section);

    // ---- what is on screen (as of the last layout)
    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    std::shared_ptr<CollectionReusableView> supplementaryView(const std::string& kind,
                                                              const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForItem(gfx::Point point);
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath);

    // ---- selection (single)
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // Without asking or telling the delegate; null deselects.
    void selectItem(std::optional<IndexPath> indexPath, bool animated, CollectionViewScrollPosition scrollPosition);
    void deselectItem(const IndexPath& indexPath, bool animated);
    using SelectionObserver = SelectionObservers::Observer;
    // For the reactive helpers: told after the delegate about every
    // selection and deselection a touch makes.
    std::uint64_t addSelectionObserver(SelectionObserver observer);
    void removeSelectionObserver(std::uint64_t id);

    void scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated);

    // The reactive helpers (ui/CollectionViewRx.h).
    CollectionViewRx rx();

    void layoutSubviews() override;
    void adjustedContentInsetDidChange() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    std::string className() const override { return "CollectionView"; }

    // Cells made from registrations so far (tests and benchmarks).
    std::size_t cellsMade() const { return cellPool_.made(); }

private:
    friend class CollectionViewLayout;
    using SupplementaryKey = std::pair<std::string, IndexPath>;

    [[noreturn]] static void throwWrongClass(const std::string& reuseIdentifier);
    // Marks a view the collection made: its identifier and its pool.
    static void adopt(CollectionReusableView& view, const std::string& reuseIdentifier, const std::string& poolKey);
    BatchUpdates::Hooks batchHooks();
    void layoutInvalidated();
    void ensureLayout();
    void updateVisibleContent();
    void placeVisibleContent();
    // What happens to a cell whose item leaves the screen.
    VisibleCells<CollectionViewCell>::Gone cellGone(std::shared_ptr<CollectionViewDelegate> d);
    void enqueueCell(const std::shared_ptr<CollectionViewCell>& cell);
    void enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view);
    void dropAllVisible();
    void clampOffsetToContent();
    void applyUpdates(const IndexPathUpdates& updates);
    void unhighlight();
    std::optional<IndexPath> itemAtTouch(const TouchSet& touches);

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> collectionDelegate_;

    ReusePool<CollectionViewCell> cellPool_{"CollectionView", "cell"};
    // By kind and identifier.
    ReusePool<CollectionReusableView> supplementaryPool_{"CollectionView", "view"};

    BatchUpdates updates_;
    bool layoutValid_ = false;
    gfx::Size preparedSize_{-1, -1};

    VisibleCells<CollectionViewCell> visibleCells_{"CollectionView", "item"};
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> visibleSupplementary_;

    bool allowsSelection_ = true;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    SelectionObservers selectionObservers_;
};

}  // namespace ui
