#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/IndexPath.h"

namespace ui {

class CollectionView;
class IndexPathUpdates;

enum class CollectionElementCategory { cell, supplementaryView };

// The kinds of supplementary view the flow layout places (the platform's
// strings).
inline const std::string collectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline const std::string collectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where one element goes, in content coordinates.
struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    CollectionElementCategory representedElementCategory = CollectionElementCategory::cell;
    // Empty for cells.
    std::string representedElementKind;
    gfx::Rect frame;
    double alpha = 1;
    bool isHidden = false;
    int zIndex = 0;

    friend bool operator==(const CollectionViewLayoutAttributes&, const CollectionViewLayoutAttributes&) = default;
};

// Decides where a collection view's cells and supplementary views go.
//
// The collection view owns its layout and calls `prepare` before it asks
// for attributes whenever the layout was invalidated: by reloadData and
// batch updates, by a change of the bounds size (shouldInvalidateLayout),
// or by the layout itself (`invalidateLayout`, which setters call). Between
// two prepares the answers must not change. Main thread only.
class CollectionViewLayout {
public:
    CollectionViewLayout();
    virtual ~CollectionViewLayout();
    CollectionViewLayout(const CollectionViewLayout&) = delete;
    CollectionViewLayout& operator=(const CollectionViewLayout&) = delete;

    // The collection view using this layout, if any.
    CollectionView* collectionView() const { return collectionView_; }

    // Asks the collection view to prepare this layout again before its next
    // layout.
    void invalidateLayout();

    virtual void prepare();
    virtual gfx::Size collectionViewContentSize() const = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(const gfx::Rect& rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) const = 0;
    // Nothing by default.
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath) const;
    // Asked when the collection view's bounds changed size or its adjusted
    // inset changed since the last prepare. True by default.
    virtual bool shouldInvalidateLayout(const gfx::Rect& newBounds) const;

    // Self-sizing: whether the item shown at `indexPath` should be measured
    // (its cell's constraints fitted to `fittingSize`), and the measured size
    // (which invalidates the layout when it differs). None by default.
    virtual bool wantsPreferredSize(const IndexPath& indexPath) const;
    virtual gfx::Size fittingSizeForItem(const IndexPath& indexPath) const;
    virtual void setPreferredSize(const IndexPath& indexPath, gfx::Size size);
    // A batch update happened: index paths kept by the layout move with it.
    virtual void prepareForCollectionViewUpdates(const IndexPathUpdates& updates);
    // Everything the layout keeps per item is stale (reloadData).
    virtual void invalidateEverything();

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
};

}  // namespace ui
