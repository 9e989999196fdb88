/*
 * Breaks each section's items into lines and stacks header, lines and footer along the scrolling
 * direction. `prepare()` pulls counts, sizes and spacings from the collection view and its
 * delegate and caches the resulting frames; the lookup methods read that cache, so they answer as
 * of the last `prepare()`. With self-sizing on, sizes reported through `setPreferredSize()`
 * collect in `measured_` and replace the estimate on the next pass. The property setters clean
 * their value and invalidate the layout.
 */
#include "ui/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

#include "ui/CollectionView.h"
#include "ui/IndexPathUpdates.h"

namespace ui {

namespace {

// NaN, infinite and negative values become 0, so one bad size cannot spread through the running
// positions of everything placed after it.
double flowSane(double v) {
    return std::isfinite(v) && v > 0 ? v : 0;
}
gfx::Size flowSane(gfx::Size s) {
    return {flowSane(s.width), flowSane(s.height)};
}
// Insets may stay negative, unlike sizes and spacings; only NaN and infinity turn into 0.
gfx::EdgeInsets flowSane(const gfx::EdgeInsets& i) {
    auto f = [](double v) { return std::isfinite(v) ? v : 0.0; };
    return {f(i.top), f(i.left), f(i.bottom), f(i.right)};
}

// Meets `rect`, counting zero-size elements whose origin is inside.
bool flowMeets(const gfx::Rect& frame, const gfx::Rect& rect) {
    if (frame.size.width > 0 && frame.size.height > 0) return frame.intersects(rect);
    // A frame with just one zero side also ends here and is judged by its origin alone. Edges
    // count as inside: an origin at y 100 meets a rect that spans y 0 to 100.
    return frame.minX() >= rect.minX() && frame.minX() <= rect.maxX() && frame.minY() >= rect.minY() &&
           frame.minY() <= rect.maxY();
}

}  // namespace

CollectionViewFlowLayout::CollectionViewFlowLayout() = default;
CollectionViewFlowLayout::~CollectionViewFlowLayout() = default;

void CollectionViewFlowLayout::setItemSize(gfx::Size size) {
    itemSize_ = flowSane(size);
    invalidateLayout();
}

void CollectionViewFlowLayout::setEstimatedItemSize(gfx::Size size) {
    estimatedItemSize_ = flowSane(size);
    // Sizes measured under the old estimate are forgotten, so with self-sizing on
    // `wantsPreferredSize()` is true again for every item.
    measured_.clear();
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    minimumLineSpacing_ = flowSane(spacing);
    invalidateLayout();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
    minimumInteritemSpacing_ = flowSane(spacing);
    invalidateLayout();
}

void CollectionViewFlowLayout::setSectionInset(const gfx::EdgeInsets& inset) {
    sectionInset_ = flowSane(inset);
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
    scrollDirection_ = direction;
    invalidateLayout();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(gfx::Size size) {
    headerReferenceSize_ = flowSane(size);
    invalidateLayout();
}

void CollectionViewFlowLayout::setFooterReferenceSize(gfx::Size size) {
    footerReferenceSize_ = flowSane(size);
    invalidateLayout();
}

void CollectionViewFlowLayout::prepare() {
    // Cleared before the check for a collection view, so a detached layout reports no elements and
    // an empty content size.
    items_.clear();
    headers_.clear();
    footers_.clear();
    contentSize_ = {};
    CollectionView* cv = collectionView();
    if (!cv) return;
    // Null when the delegate is absent or of the plain kind; the layout's own properties then
    // apply throughout.
    auto flowDelegate = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv->delegate());
    const bool vertical = scrollDirection_ == CollectionViewScrollDirection::vertical;
    gfx::EdgeInsets adjusted = cv->adjustedContentInset();
    gfx::Size bounds = cv->bounds().size;
    // The extent lines fill, across the scrolling direction.
    double across = vertical ? bounds.width - adjusted.horizontal() : bounds.height - adjusted.vertical();
    // Insets larger than the bounds would make this negative: 20 wide with 15 on each side gives
    // -10, taken as 0.
    across = std::max(0.0, across);

    // Work in (along, across) coordinates; `main` runs along the scrolling
    // direction, `cross` across it.
    auto place = [&](double mainPos, double crossPos, double mainSize, double crossSize) -> gfx::Rect {
        // For example, place(100, 10, 50, 80) is x 10, y 100, 80 wide and 50 high when vertical,
        // but x 100, y 10, 50 wide and 80 high when horizontal.
        return vertical ? gfx::Rect{crossPos, mainPos, crossSize, mainSize}
                        : gfx::Rect{mainPos, crossPos, mainSize, crossSize};
    };

    std::size_t sections = cv->numberOfSections();
    items_.resize(sections);
    // Every section gets a slot, filled or not, because the lookups index headers and footers by
    // section number.
    headers_.assign(sections, std::nullopt);
    footers_.assign(sections, std::nullopt);
    double main = 0;
    // A header or footer spans the section across, at the running main
    // position, when its reference size along the main axis is positive.
    auto placeSupplementary = [&](std::optional<CollectionViewLayoutAttributes>& slot, const std::string& kind,
                                  gfx::Size size, std::size_t section) {
        const double length = vertical ? size.height : size.width;
        if (length <= 0) return;
        slot = CollectionViewLayoutAttributes{
            {0, section}, CollectionElementCategory::supplementaryView, kind, place(main, 0, length, across)};
        main += length;
    };
    for (std::size_t s = 0; s < sections; ++s) {
        gfx::EdgeInsets inset = sectionInset_;
        double lineSpacing = minimumLineSpacing_, interitem = minimumInteritemSpacing_;
        gfx::Size header = headerReferenceSize_, footer = footerReferenceSize_;
        if (flowDelegate) {
            // An answer of zero still overrides the property; only an empty optional leaves it in
            // charge.
            if (auto v = flowDelegate->insetForSectionAt(*cv, *this, s)) inset = flowSane(*v);
            if (auto v = flowDelegate->minimumLineSpacingForSectionAt(*cv, *this, s)) lineSpacing = flowSane(*v);
            if (auto v = flowDelegate->minimumInteritemSpacingForSectionAt(*cv, *this, s)) interitem = flowSane(*v);
            if (auto v = flowDelegate->referenceSizeForHeaderInSection(*cv, *this, s)) header = flowSane(*v);
            if (auto v = flowDelegate->referenceSizeForFooterInSection(*cv, *this, s)) footer = flowSane(*v);
        }
        const double insetMainStart = vertical ? inset.top : inset.left;
        const double insetMainEnd = vertical ? inset.bottom : inset.right;
        const double insetCrossStart = vertical ? inset.left : inset.top;
        const double insetCrossEnd = vertical ? inset.right : inset.bottom;

        placeSupplementary(headers_[s], collectionElementKindSectionHeader, header, s);
        main += insetMainStart;

        std::size_t count = cv->numberOfItems(s);
        std::vector<gfx::Size> sizes(count);
        for (std::size_t i = 0; i < count; ++i) {
            IndexPath ip{i, s};
            gfx::Size size = itemSize_;
            if (flowDelegate) {
                if (auto v = flowDelegate->sizeForItemAt(*cv, *this, ip)) size = flowSane(*v);
            }
            if (selfSizing()) {
                // While self-sizing, the measured size or else the estimate replaces both
                // `itemSize_` and the delegate's answer.
                auto m = measured_.find(ip);
                size = m != measured_.end() ? m->second : estimatedItemSize_;
            }
            sizes[i] = size;
        }

        const double available = std::max(0.0, across - insetCrossStart - insetCrossEnd);
        auto& attrs = items_[s];
        attrs.resize(count);
        std::size_t first = 0;
        bool firstLine = true;
        while (first < count) {
            // Fill a line.
            std::size_t end = first;
            double used = 0;
            double thickness = 0;
            while (end < count) {
                double length = vertical ? sizes[end].width : sizes[end].height;
                // Spacing counts only between items. With 300 available, spacing 10 and items 90
                // long, the needs run 90, 190, 290, 390, so the fourth item starts a new line.
                double need = end == first ? length : used + interitem + length;
                // The first item is taken even when it is too long; otherwise the line would stay
                // empty and the outer loop would never advance.
                if (end > first && need > available) break;
                used = need;
                thickness = std::max(thickness, vertical ? sizes[end].height : sizes[end].width);
                ++end;
            }
            if (!firstLine) main += lineSpacing;
            firstLine = false;
            std::size_t n = end - first;
            double lengths = 0;
            for (std::size_t i = first; i < end; ++i) lengths += vertical ? sizes[i].width : sizes[i].height;
            double gap = interitem;
            double cross = insetCrossStart;
            if (n == 1) {
                // A lone item is centred: 90 long in 300 starts 105 in. One of 340 starts at -20
                // and overhangs both sides equally.
                cross += (available - lengths) / 2;
            } else {
                // Leftover space widens the gaps so the line reaches both ends: three items of 90
                // in 300 get gaps of 15, not 10. The last line is spread the same way, so two such
                // items sit 120 apart.
                gap = std::max(interitem, (available - lengths) / static_cast<double>(n - 1));
            }
            for (std::size_t i = first; i < end; ++i) {
                double length = vertical ? sizes[i].width : sizes[i].height;
                double depth = vertical ? sizes[i].height : sizes[i].width;
                // Shallower items are centred in the line's thickness: one 40 deep in a line of 60
                // is moved 10 along.
                attrs[i] = CollectionViewLayoutAttributes{{i, s},
                                                          CollectionElementCategory::cell,
                                                          {},
                                                          place(main + (thickness - depth) / 2, cross, depth, length)};
                cross += length + gap;
            }
            main += thickness;
            first = end;
        }
        // Both insets count even for a section without items, which still takes up their space.
        main += insetMainEnd;

        placeSupplementary(footers_[s], collectionElementKindSectionFooter, footer, s);
    }
    contentSize_ = vertical ? gfx::Size{across, main} : gfx::Size{main, across};
}

std::vector<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForElements(
    const gfx::Rect& rect) const {
    std::vector<CollectionViewLayoutAttributes> out;
    for (std::size_t s = 0; s < items_.size(); ++s) {
        // Scans every section and item, so the cost grows with the whole collection rather than
        // with `rect`.
        if (headers_[s] && flowMeets(headers_[s]->frame, rect)) out.push_back(*headers_[s]);
        for (const auto& a : items_[s]) {
            if (flowMeets(a.frame, rect)) out.push_back(a);
        }
        if (footers_[s] && flowMeets(footers_[s]->frame, rect)) out.push_back(*footers_[s]);
    }
    return out;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForItem(
    const IndexPath& indexPath) const {
    if (indexPath.section >= items_.size() || indexPath.item >= items_[indexPath.section].size()) return std::nullopt;
    return items_[indexPath.section][indexPath.item];
}

std::optional<CollectionViewLayoutAttributes> CollectionViewFlowLayout::layoutAttributesForSupplementaryView(
    const std::string& kind, const IndexPath& indexPath) const {
    // One check covers both kinds, since `prepare()` gives headers and footers the same length.
    // The item part of the path is ignored.
    if (indexPath.section >= headers_.size()) return std::nullopt;
    if (kind == collectionElementKindSectionHeader) return headers_[indexPath.section];
    if (kind == collectionElementKindSectionFooter) return footers_[indexPath.section];
    return std::nullopt;
}

bool CollectionViewFlowLayout::wantsPreferredSize(const IndexPath& indexPath) const {
    return selfSizing() && !measured_.count(indexPath);
}

gfx::Size CollectionViewFlowLayout::fittingSizeForItem(const IndexPath&) const {
    return estimatedItemSize_;
}

void CollectionViewFlowLayout::setPreferredSize(const IndexPath& indexPath, gfx::Size size) {
    if (!selfSizing()) return;
    size = flowSane(size);
    auto it = measured_.find(indexPath);
    if (it != measured_.end() && it->second == size) return;
    // Stored even if the frame already matches, because the entry is what stops
    // `wantsPreferredSize()` from asking again.
    measured_[indexPath] = size;
    gfx::Size current = estimatedItemSize_;
    if (auto a = layoutAttributesForItem(indexPath)) current = a->frame.size;
    // A new pass is needed only if the size differs from the placed frame, or from the estimate
    // for an item not yet placed.
    if (current != size) invalidateLayout();
}

void CollectionViewFlowLayout::prepareForCollectionViewUpdates(const IndexPathUpdates& updates) {
    // Built in a fresh map because old and new paths overlap: after an insert at 0, item 0 becomes
    // 1 and would overwrite the size of the old item 1 before that moved to 2. Items without a new
    // path lose their size.
    std::map<IndexPath, gfx::Size> moved;
    for (const auto& [ip, size] : measured_) {
        if (auto to = updates.newIndexPath(ip)) moved[*to] = size;
    }
    measured_ = std::move(moved);
}

void CollectionViewFlowLayout::invalidateEverything() {
    // Drops only the measurements; the cached frames stay until the next `prepare()`.
    measured_.clear();
}

}  // namespace ui
