#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "ui/CollectionViewLayout.h"

namespace ui {

enum class CollectionViewScrollDirection { vertical, horizontal };

// Items in lines that fill the collection view's width (vertical scrolling)
// or columns that fill its height (horizontal), section after section, each
// with its header, insets and footer.
//
// A line takes items while they fit with at least the minimum inter-item
// spacing; then its items are spread so that the first touches the line's
// start and the last its end (one item alone is centred), and each is
// centred across the line, whose thickness is its largest item's. Lines are
// at least `minimumLineSpacing` apart. Headers and footers span the width
// (height) at their reference size's height (width); zero hides them.
//
// Sizes, insets and spacings come from the collection view's delegate when
// it is a CollectionViewDelegateFlowLayout and answers, else from these
// properties. With a non-zero `estimatedItemSize` items start at that size
// and take the size their cells' constraints give (at the estimate) once
// shown.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    CollectionViewFlowLayout();
    ~CollectionViewFlowLayout() override;

    static std::shared_ptr<CollectionViewFlowLayout> make() { return std::make_shared<CollectionViewFlowLayout>(); }

    // Setters invalidate the layout. Negative or non-finite numbers are 0.
    gfx::Size itemSize() const { return itemSize_; }
    void setItemSize(gfx::Size size);
    gfx::Size estimatedItemSize() const { return estimatedItemSize_; }
    void setEstimatedItemSize(gfx::Size size);
    double minimumLineSpacing() const { return minimumLineSpacing_; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return minimumInteritemSpacing_; }
    void setMinimumInteritemSpacing(double spacing);
    gfx::EdgeInsets sectionInset() const { return sectionInset_; }
    void setSectionInset(const gfx::EdgeInsets& inset);
    CollectionViewScrollDirection scrollDirection() const { return scrollDirection_; }
    void setScrollDirection(CollectionViewScrollDirection direction);
    gfx::Size headerReferenceSize() const { return headerReferenceSize_; }
    void setHeaderReferenceSize(gfx::Size size);
    gfx::Size footerReferenceSize() const { return footerReferenceSize_; }
    void setFooterReferenceSize(gfx::Size size);

    void prepare() override;
    gfx::Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(const gfx::Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath& indexPath) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForSupplementaryView(
        const std::string& kind, const IndexPath& indexPath) const override;

    bool wantsPreferredSize(const IndexPath& indexPath) const override;
    gfx::Size fittingSizeForItem(const IndexPath& indexPath) const override;
    void setPreferredSize(const IndexPath& indexPath, gfx::Size size) override;
    void prepareForCollectionViewUpdates(const IndexPathUpdates& updates) override;
    void invalidateEverything() override;

private:
    bool selfSizing() const { return estimatedItemSize_.width > 0 && estimatedItemSize_.height > 0; }

    gfx::Size itemSize_{50, 50};
    gfx::Size estimatedItemSize_;
    double minimumLineSpacing_ = 10;
    double minimumInteritemSpacing_ = 10;
    gfx::EdgeInsets sectionInset_;
    CollectionViewScrollDirection scrollDirection_ = CollectionViewScrollDirection::vertical;
    gfx::Size headerReferenceSize_;
    gfx::Size footerReferenceSize_;

    gfx::Size contentSize_;
    // Per section: its items' attributes in order, then its header and
    // footer when shown.
    std::vector<std::vector<CollectionViewLayoutAttributes>> items_;
    std::vector<std::optional<CollectionViewLayoutAttributes>> headers_;
    std::vector<std::optional<CollectionViewLayoutAttributes>> footers_;
    std::map<IndexPath, gfx::Size> measured_;
};

}  // namespace ui
