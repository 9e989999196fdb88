/*
 * Supplies the neutral answers a layout starts from, so a subclass has to implement only the
 * content size and the attribute queries for a rectangle and for an item. The one active part
 * passes an invalidation on to the owning collection view.
 */
#include "ui/CollectionViewLayout.h"

#include "ui/CollectionView.h"

namespace ui {

CollectionViewLayout::CollectionViewLayout() = default;

CollectionViewLayout::~CollectionViewLayout() = default;

void CollectionViewLayout::invalidateLayout() {
    // Without a collection view there is nobody to tell, so the call then does nothing.
    if (collectionView_) collectionView_->layoutInvalidated();
}

void CollectionViewLayout::prepare() {}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryView(
    const std::string&, const IndexPath&) const {
    return std::nullopt;
}

bool CollectionViewLayout::shouldInvalidateLayout(const gfx::Rect&) const {
    return true;
}

bool CollectionViewLayout::wantsPreferredSize(const IndexPath&) const {
    return false;
}

gfx::Size CollectionViewLayout::fittingSizeForItem(const IndexPath&) const {
    return {};
}

void CollectionViewLayout::setPreferredSize(const IndexPath&, gfx::Size) {}

void CollectionViewLayout::prepareForCollectionViewUpdates(const IndexPathUpdates&) {}

void CollectionViewLayout::invalidateEverything() {}

}  // namespace ui
