/*
 * Shows a scrolling set of cells and supplementary views by asking a layout for the elements
 * within the bounds and a data source for their views. Changes mark the layout invalid and request
 * a layout pass; that pass prepares the layout, recycles views no longer wanted, adds the missing
 * ones and measures self-sizing items until the layout settles. Reloads forget selection and
 * highlight, while batch updates carry them and the shown views over to new index paths. Touches
 * highlight an item first and select it when they end, and only that path reports selection to the
 * delegate and the observers.
 */
#include "ui/CollectionView.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/Constraint.h"

namespace ui {

namespace {

// Upper bound on placement passes. Measuring cells can invalidate the layout again, so sizes that
// never settle would otherwise loop forever.
constexpr int collectionLayoutIterations = 12;

// One key for a kind and an identifier, whatever characters either holds.
std::string collectionSupplementaryKey(const std::string& kind, const std::string& reuseIdentifier) {
    // The length in front keeps pairs apart that would join to the same text: "ab" with "c" gives
    // "2:abc", while "a" with "bc" gives "1:abc".
    return std::to_string(kind.size()) + ":" + kind + reuseIdentifier;
}

}  // namespace

// ---- data source and delegate defaults

std::size_t CollectionViewDataSource::numberOfSections(CollectionView&) {
    return 1;
}
std::shared_ptr<CollectionReusableView> CollectionViewDataSource::viewForSupplementaryElementOfKind(CollectionView&,
                                                                                                    const std::string&,
                                                                                                    const IndexPath&) {
    // Null means the element has no view. Placement then skips it and, as nothing is stored, asks
    // again on the next pass.
    return nullptr;
}

bool CollectionViewDelegate::shouldHighlightItemAt(CollectionView&, const IndexPath&) {
    return true;
}
void CollectionViewDelegate::didHighlightItemAt(CollectionView&, const IndexPath&) {}
void CollectionViewDelegate::didUnhighlightItemAt(CollectionView&, const IndexPath&) {}
bool CollectionViewDelegate::shouldSelectItemAt(CollectionView&, const IndexPath&) {
    return true;
}
void CollectionViewDelegate::didSelectItemAt(CollectionView&, const IndexPath&) {}
void CollectionViewDelegate::didDeselectItemAt(CollectionView&, const IndexPath&) {}
void CollectionViewDelegate::willDisplay(CollectionView&, CollectionViewCell&, const IndexPath&) {}
void CollectionViewDelegate::didEndDisplaying(CollectionView&, CollectionViewCell&, const IndexPath&) {}
void CollectionViewDelegate::willDisplaySupplementaryView(CollectionView&, CollectionReusableView&, const std::string&,
                                                          const IndexPath&) {}

std::optional<gfx::Size> CollectionViewDelegateFlowLayout::sizeForItemAt(CollectionView&, CollectionViewLayout&,
                                                                         const IndexPath&) {
    return std::nullopt;
}
std::optional<gfx::EdgeInsets> CollectionViewDelegateFlowLayout::insetForSectionAt(CollectionView&,
                                                                                   CollectionViewLayout&, std::size_t) {
    return std::nullopt;
}
std::optional<double> CollectionViewDelegateFlowLayout::minimumLineSpacingForSectionAt(CollectionView&,
                                                                                       CollectionViewLayout&,
                                                                                       std::size_t) {
    return std::nullopt;
}
std::optional<double> CollectionViewDelegateFlowLayout::minimumInteritemSpacingForSectionAt(CollectionView&,
                                                                                            CollectionViewLayout&,
                                                                                            std::size_t) {
    return std::nullopt;
}
std::optional<gfx::Size> CollectionViewDelegateFlowLayout::referenceSizeForHeaderInSection(CollectionView&,
                                                                                           CollectionViewLayout&,
                                                                                           std::size_t) {
    return std::nullopt;
}
std::optional<gfx::Size> CollectionViewDelegateFlowLayout::referenceSizeForFooterInSection(CollectionView&,
                                                                                           CollectionViewLayout&,
                                                                                           std::size_t) {
    return std::nullopt;
}

// ---- collection view

CollectionView::CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), updates_("item", "collection view", batchHooks()) {
    setBackgroundColor(gfx::Color::systemBackground());
    setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
    // The layout is shared and may outlive this view, so its plain pointer back has to be cleared.
    // The comparison leaves it alone if it points at another view.
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
    // All checks come before the first change, so a call that throws leaves the present layout
    // attached. A layout serves one collection view at a time because it holds a single pointer
    // back.
    if (!layout) throw std::invalid_argument("CollectionView: a collection view needs a layout");
    if (layout == layout_) return;
    if (layout->collectionView_ && layout->collectionView_ != this) {
        throw std::invalid_argument("CollectionView: the layout belongs to another collection view");
    }
    if (layout_) layout_->collectionView_ = nullptr;
    layout_ = std::move(layout);
    layout_->collectionView_ = this;
    layoutInvalidated();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    // Counts, cells and selection taken from the previous source mean nothing to the new one.
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    collectionDelegate_ = delegate;
    // The same object is handed to the base class too, so that it also gets the scroll callbacks.
    // Both sides hold it weakly; the caller keeps it alive.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    layoutInvalidated();
}

void CollectionView::layoutInvalidated() {
    layoutValid_ = false;
    setNeedsLayout();
}

// ---- registration and reuse

void CollectionView::throwWrongClass(const std::string& reuseIdentifier) {
    throw std::invalid_argument("CollectionView: the cell dequeued with identifier '" + reuseIdentifier +
                                "' is not of the requested class");
}

void CollectionView::adopt(CollectionReusableView& view, const std::string& reuseIdentifier,
                           const std::string& poolKey) {
    // Stamped on each dequeue, so that the view can later go back to the pool it came from without
    // the caller naming it again.
    view.reuseIdentifier_ = reuseIdentifier;
    view.poolKey_ = poolKey;
}

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
    cellPool_.registerFactory(reuseIdentifier, std::move(factory));
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                               SupplementaryFactory factory) {
    supplementaryPool_.registerFactory(collectionSupplementaryKey(kind, reuseIdentifier), std::move(factory));
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                        const IndexPath&) {
    // For cells the pool key is the identifier itself; only supplementary views need a key made of
    // two parts.
    auto cell = cellPool_.dequeue(reuseIdentifier, reuseIdentifier);
    if (!cell) {
        throw std::invalid_argument("CollectionView: unable to dequeue a cell with identifier '" + reuseIdentifier +
                                    "': register a class or a factory for the identifier first");
    }
    adopt(*cell, reuseIdentifier, reuseIdentifier);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath&) {
    std::string poolKey = collectionSupplementaryKey(kind, reuseIdentifier);
    auto view = supplementaryPool_.dequeue(poolKey, reuseIdentifier);
    if (!view) {
        throw std::invalid_argument("CollectionView: unable to dequeue a view of kind '" + kind +
                                    "' with identifier '" + reuseIdentifier +
                                    "': register a class or a factory for the kind and identifier first");
    }
    adopt(*view, reuseIdentifier, poolKey);
    return view;
}

void CollectionView::enqueueCell(const std::shared_ptr<CollectionViewCell>& cell) {
    // A cell may leave the screen while a finger holds it down, and it must not come back for
    // another item still looking pressed.
    cell->setHighlighted(false);
    cellPool_.giveBack(cell, cell->poolKey_);
}

void CollectionView::enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view) {
    supplementaryPool_.giveBack(view, view->poolKey_);
}

// ---- counts and layout

std::size_t CollectionView::numberOfSections() {
    return updates_.numberOfSections();
}

std::size_t CollectionView::numberOfItems(std::size_t section) {
    return updates_.numberOfItems(section);
}

void CollectionView::ensureLayout() {
    gfx::Size size = bounds().size;
    // A new size alone does not discard the layout; the layout is asked whether it minds. If it
    // does not, preparedSize_ stays as it was, so the question is put again on later calls while
    // the sizes differ.
    if (layoutValid_ && size != preparedSize_ && layout_->shouldInvalidateLayout(bounds())) layoutValid_ = false;
    if (layoutValid_) return;
    // Set before the work, not after it: a nested ensureLayout call from prepare returns at once
    // instead of recursing, and an invalidation arriving during prepare or setContentSize is not
    // overwritten.
    layoutValid_ = true;
    preparedSize_ = size;
    updates_.counts();  // asked before the layout prepares, which reads them
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath& indexPath) {
    ensureLayout();
    return layout_->layoutAttributesForItem(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForItem(gfx::Point point) {
    ensureLayout();
    // The layout is queried with a 1 by 1 rectangle, which may also touch neighbours, so the exact
    // frame test decides. Supplementary and hidden elements are passed over, and the first match
    // in the layout's order wins.
    for (const auto& a : layout_->layoutAttributesForElements({point.x, point.y, 1, 1})) {
        if (a.representedElementCategory == CollectionElementCategory::cell && !a.isHidden && a.frame.contains(point)) {
            return a.indexPath;
        }
    }
    return std::nullopt;
}

void CollectionView::adjustedContentInsetDidChange() {
    ScrollView::adjustedContentInsetDidChange();
    // Insets can change while the bounds keep their size, which the size check in ensureLayout
    // would not notice.
    layoutInvalidated();
}

// ---- visible content

VisibleCells<CollectionViewCell>::Gone CollectionView::cellGone(std::shared_ptr<CollectionViewDelegate> d) {
    // The delegate is captured as a strong reference, so it lives as long as the callback. It
    // hears about the cell before the cell enters the pool, while the cell still shows its old
    // item.
    return [this, d = std::move(d)](const IndexPath& ip, const std::shared_ptr<CollectionViewCell>& cell) {
        if (d) d->didEndDisplaying(*this, *cell, ip);
        enqueueCell(cell);
    };
}

void CollectionView::dropAllVisible() {
    visibleCells_.removeAll(cellGone(delegate()));
    // The map is emptied before the views are given back, so no view is listed as visible and
    // pooled at once. Unlike cells, these views leave without a delegate call.
    auto views = std::move(visibleSupplementary_);
    visibleSupplementary_.clear();
    for (const auto& [key, view] : views) enqueueSupplementary(view);
}

void CollectionView::updateVisibleContent() {
    visibleCells_.runPass([this] { dropAllVisible(); }, [this] { placeVisibleContent(); });
}

void CollectionView::placeVisibleContent() {
    // Both are held for the whole placement, so neither can disappear between callbacks even if
    // its owner lets go of it meanwhile.
    auto d = delegate();
    auto ds = dataSource();
    std::vector<CollectionViewLayoutAttributes> shown;
    for (int iteration = 0; iteration < collectionLayoutIterations; ++iteration) {
        ensureLayout();
        shown = layout_->layoutAttributesForElements(bounds());
        std::set<IndexPath> wantedCells;
        std::set<SupplementaryKey> wantedViews;
        for (const auto& a : shown) {
            if (a.representedElementCategory == CollectionElementCategory::cell) {
                wantedCells.insert(a.indexPath);
            } else {
                wantedViews.insert({a.representedElementKind, a.indexPath});
            }
        }
        // Unwanted views are given back before new ones are requested, so the data source can
        // reuse them for items scrolling in during this same pass.
        visibleCells_.removeUnwanted(wantedCells, cellGone(d));
        for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
            if (wantedViews.count(it->first)) {
                ++it;
                continue;
            }
            // Keeps the view alive after its map entry is erased.
            auto view = it->second;
            it = visibleSupplementary_.erase(it);
            enqueueSupplementary(view);
        }

        for (const auto& a : shown) {
            if (a.representedElementCategory == CollectionElementCategory::cell) {
                if (visibleCells_.contains(a.indexPath)) continue;
                // Only a cell that is really needed raises this error; a missing supplementary
                // view is merely skipped below.
                if (!ds) visibleCells_.throwNoDataSource();
                auto cell = ds->cellForItemAt(*this, a.indexPath);
                visibleCells_.add(a.indexPath, cell);
                cell->setFrame(a.frame);
                // Index 0 puts cells beneath the other subviews, so headers and footers, added on
                // top further down, cover them. A cell that is still a subview keeps its place.
                if (cell->superview().get() != this) insertSubview(cell, 0);
                // A reused cell may carry the flags of its former item, so both are set anew, and
                // before willDisplay so that the delegate sees the final state. This is also how
                // an item selected while off screen gets its look.
                cell->setSelected(selected_ == a.indexPath);
                cell->setHighlighted(false);
                if (d) d->willDisplay(*this, *cell, a.indexPath);
            } else {
                SupplementaryKey key{a.representedElementKind, a.indexPath};
                if (visibleSupplementary_.count(key) || !ds) continue;
                auto view = ds->viewForSupplementaryElementOfKind(*this, a.representedElementKind, a.indexPath);
                if (!view) continue;
                visibleSupplementary_[key] = view;
                view->setFrame(a.frame);
                addSubview(view);
                if (d) d->willDisplaySupplementaryView(*this, *view, a.representedElementKind, a.indexPath);
            }
        }
        // Self-sizing items measured once shown; a new size lays out again.
        for (const auto& [ip, cell] : visibleCells_.all()) {
            // Each shown cell the layout asks about is measured, including those kept from earlier
            // passes, since their content may have changed size.
            if (!layout_->wantsPreferredSize(ip)) continue;
            gfx::Size target = layout_->fittingSizeForItem(ip);
            // The contentView's constraints decide; a cell that keeps its
            // views on itself is measured whole.
            View& measured = cell->contentView()->subviews().empty() ? static_cast<View&>(*cell) : *cell->contentView();
            gfx::Size fitted = measured.systemLayoutSizeFitting(target, LayoutPriority::fittingSizeLevel,
                                                                LayoutPriority::fittingSizeLevel);
            layout_->setPreferredSize(ip, fitted);
        }
        // Still valid means no measurement or callback upset the layout, so `shown` matches the
        // cells. Otherwise another pass runs. Take bounds 440 high and rows estimated at 44: ten
        // cells are made. If they measure 88 and the layout is invalidated, the next pass wants
        // only five and recycles the rest.
        if (layoutValid_) break;
    }

    // Cells kept from before were skipped in the loop above, so the latest frame, alpha and hidden
    // flag are applied here to old and new ones alike.
    for (const auto& a : shown) {
        if (a.representedElementCategory == CollectionElementCategory::cell) {
            if (auto cell = visibleCells_.at(a.indexPath)) {
                cell->setFrame(a.frame);
                cell->setAlpha(a.alpha);
                cell->setHidden(a.isHidden);
            }
        } else if (auto it = visibleSupplementary_.find({a.representedElementKind, a.indexPath});
                   it != visibleSupplementary_.end()) {
            it->second->setFrame(a.frame);
        }
    }
}

void CollectionView::clampOffsetToContent() {
    // A finger or a deceleration may rightly hold the offset past the end, and correcting it then
    // would fight the movement.
    if (isDragging() || isDecelerating()) return;
    gfx::Point offset = contentOffset();
    gfx::Point maximum = maximumContentOffset();
    // Only the far edge is limited. Without insets, content shrinking from 2000 to 600 in a view
    // 400 high brings an offset of 1600 back to 200; an offset before the start is left alone.
    gfx::Point clamped{std::min(offset.x, maximum.x), std::min(offset.y, maximum.y)};
    if (clamped != offset) setContentOffset(clamped);
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleContent();
    // Comes last because placing the content may change the content size, and with it the maximum
    // offset.
    clampOffsetToContent();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) const {
    return visibleCells_.at(indexPath);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    return visibleCells_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    return visibleCells_.indexPaths();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    return visibleCells_.indexPathOf(cell);
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                          const IndexPath& indexPath) const {
    auto it = visibleSupplementary_.find({kind, indexPath});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

// ---- reloads and batch updates

BatchUpdates::Hooks CollectionView::batchHooks() {
    // Called from the constructor's initializer list, so this may only build the callbacks:
    // members declared later do not exist yet. Each captures `this` and reads the view's state
    // when it runs.
    return {
        [this] {
            std::vector<std::size_t> counts;
            if (auto ds = dataSource()) {
                // One entry per section, holding its item count. Without a data source the list
                // stays empty, which means no sections at all.
                counts.resize(ds->numberOfSections(*this));
                for (std::size_t s = 0; s < counts.size(); ++s) counts[s] = ds->numberOfItemsInSection(*this, s);
            }
            return counts;
        },
        [this] { reloadData(); },
        [this] { dropAllVisible(); },
        [this](const IndexPathUpdates& updates) { applyUpdates(updates); },
    };
}

void CollectionView::reloadData() {
    updates_.reloadRequested();
    visibleCells_.reloadRequested();
    // Index paths may name other items after a reload, so selection and highlight are dropped
    // rather than carried over, without telling the delegate. No view is placed here; that waits
    // for the next layout pass.
    selected_.reset();
    highlighted_.reset();
    if (layout_) layout_->invalidateEverything();
    layoutInvalidated();
}

void CollectionView::reloadSections(const std::vector<std::size_t>& sections) {
    // This call and the similar ones below only describe the change; the views are moved in
    // applyUpdates, which receives the collected updates through the hooks.
    updates_.record([&](IndexPathUpdates& u) { u.reloadSections(sections); });
}
void CollectionView::insertSections(const std::vector<std::size_t>& sections) {
    updates_.record([&](IndexPathUpdates& u) { u.insertSections(sections); });
}
void CollectionView::deleteSections(const std::vector<std::size_t>& sections) {
    updates_.record([&](IndexPathUpdates& u) { u.deleteSections(sections); });
}
void CollectionView::insertItems(const std::vector<IndexPath>& indexPaths) {
    updates_.record([&](IndexPathUpdates& u) { u.insertItems(indexPaths); });
}
void CollectionView::deleteItems(const std::vector<IndexPath>& indexPaths) {
    updates_.record([&](IndexPathUpdates& u) { u.deleteItems(indexPaths); });
}
void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
    updates_.record([&](IndexPathUpdates& u) { u.reloadItems(indexPaths); });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    updates_.perform(updates, std::move(completion));
}

void CollectionView::applyUpdates(const IndexPathUpdates& updates) {
    // Cells are moved to their new index paths first, so the placement at the end finds them and
    // asks the data source only for those missing.
    visibleCells_.followUpdates(updates, cellGone(delegate()));
    // Supplementary views follow their section.
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> views;
    for (const auto& [key, view] : visibleSupplementary_) {
        // If section 0 is deleted, the header stored under section 2 moves to section 1 with its
        // item number unchanged. Views of deleted or reloaded sections go back to the pool.
        auto section = updates.newSection(key.second.section);
        if (section && !updates.isSectionReloaded(key.second.section)) {
            // Filled as a separate map because old and new keys overlap: when section 1 becomes 2
            // and 2 becomes 3, renaming in place would overwrite an entry not yet moved.
            views[{key.first, IndexPath{key.second.item, *section}}] = view;
        } else {
            enqueueSupplementary(view);
        }
    }
    visibleSupplementary_ = std::move(views);
    // The selection follows its item, and becomes empty if the item has no new index path.
    if (selected_) selected_ = updates.newIndexPath(*selected_);
    if (highlighted_) highlighted_ = updates.newIndexPath(*highlighted_);
    // The layout must learn of the changes before updateVisibleContent prepares it again with the
    // new counts.
    layout_->prepareForCollectionViewUpdates(updates);
    layoutValid_ = false;
    updateVisibleContent();
    clampOffsetToContent();
    setNeedsLayout();
}

// ---- selection

void CollectionView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    if (!allows) {
        // Clearing the highlight is reported to the delegate, but the deselection that follows is
        // silent.
        unhighlight();
        if (selected_) deselectItem(*selected_, false);
    }
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    if (!selected_) return {};
    return {*selected_};
}

void CollectionView::selectItem(std::optional<IndexPath> indexPath, bool animated,
                                CollectionViewScrollPosition scrollPosition) {
    if (!indexPath) {
        if (selected_) deselectItem(*selected_, animated);
        return;
    }
    // An index path outside the current counts is ignored and leaves the existing selection as it
    // is.
    if (!updates_.contains(*indexPath)) return;
    if (selected_ && *selected_ != *indexPath) deselectItem(*selected_, animated);
    selected_ = indexPath;
    // An item off screen has no cell to mark; placement reads selected_ when it creates one.
    if (auto cell = cellForItem(*indexPath)) cell->setSelected(true);
    if (scrollPosition != CollectionViewScrollPosition::none) scrollToItem(*indexPath, scrollPosition, animated);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool) {
    // Only the selected item can be deselected. Neither the delegate nor the observers hear of it
    // from here; touchesEnded notifies them itself.
    if (selected_ != indexPath) return;
    selected_.reset();
    if (auto cell = cellForItem(indexPath)) cell->setSelected(false);
}

std::uint64_t CollectionView::addSelectionObserver(SelectionObserver observer) {
    return selectionObservers_.add(std::move(observer));
}

void CollectionView::removeSelectionObserver(std::uint64_t id) {
    selectionObservers_.remove(id);
}

void CollectionView::scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated) {
    // This lays out first if necessary, so items that have no cell yet can be scrolled to as well.
    auto a = layoutAttributesForItem(indexPath);
    if (!a) return;
    gfx::Rect r = a->frame;
    if (position == CollectionViewScrollPosition::none) {
        scrollRectToVisible(r, animated);
        return;
    }
    gfx::EdgeInsets inset = adjustedContentInset();
    gfx::Size size = bounds().size;
    gfx::Point offset = contentOffset();
    switch (position) {
        case CollectionViewScrollPosition::top:
            offset.y = r.minY() - inset.top;
            break;
        case CollectionViewScrollPosition::centeredVertically:
            // Centres on the area inside the insets, not on the whole bounds. With height 400, top
            // inset 40 and bottom inset 20 that centre lies at 40 + 340 / 2 = 210, so an item with
            // its middle at 1000 needs offset 790.
            offset.y = r.midY() - (inset.top + (size.height - inset.vertical()) / 2);
            break;
        case CollectionViewScrollPosition::bottom:
            // With the same height and insets, an item ending at 1000 gives 1000 - 400 + 20 = 620,
            // which places its end just above the bottom inset.
            offset.y = r.maxY() - size.height + inset.bottom;
            break;
        case CollectionViewScrollPosition::left:
            offset.x = r.minX() - inset.left;
            break;
        case CollectionViewScrollPosition::centeredHorizontally:
            offset.x = r.midX() - (inset.left + (size.width - inset.horizontal()) / 2);
            break;
        case CollectionViewScrollPosition::right:
            offset.x = r.maxX() - size.width + inset.right;
            break;
        case CollectionViewScrollPosition::none:
            break;
    }
    gfx::Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    // Items near either end cannot reach the wanted position; centring the first one, for example,
    // may ask for an offset before the start. std::clamp requires that neither minimum exceeds its
    // maximum.
    offset = {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
    setContentOffset(offset, animated);
}

std::optional<IndexPath> CollectionView::itemAtTouch(const TouchSet& touches) {
    // Only the first touch counts; further fingers have no influence on the item chosen.
    if (touches.empty()) return std::nullopt;
    return indexPathForItem(touches.front()->location(this));
}

void CollectionView::unhighlight() {
    if (!highlighted_) return;
    // Copied and cleared before the callbacks, so a delegate that calls back into the view finds
    // no highlight left. The delegate is told even when the cell is no longer shown.
    IndexPath ip = *highlighted_;
    highlighted_.reset();
    if (auto cell = cellForItem(ip)) cell->setHighlighted(false);
    if (auto d = delegate()) d->didUnhighlightItemAt(*this, ip);
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event&) {
    if (!allowsSelection_ || isDragging()) return;
    auto ip = itemAtTouch(touches);
    if (!ip) return;
    auto d = delegate();
    // A refusal here also prevents selection, because touchesEnded acts only on a highlighted
    // item.
    if (d && !d->shouldHighlightItemAt(*this, *ip)) return;
    unhighlight();
    highlighted_ = ip;
    if (auto cell = cellForItem(*ip)) cell->setHighlighted(true);
    if (d) d->didHighlightItemAt(*this, *ip);
}

void CollectionView::touchesEnded(const TouchSet&, const Event&) {
    if (!highlighted_) return;
    // Taken before unhighlight clears it. The item highlighted when the touch began is the one
    // selected; where the finger lifted is not checked here.
    IndexPath ip = *highlighted_;
    unhighlight();
    if (!allowsSelection_) return;
    auto d = delegate();
    // A refusal leaves the earlier selection untouched.
    if (d && !d->shouldSelectItemAt(*this, ip)) return;
    // The old item is fully reported as deselected before the new one is set. Tapping the selected
    // item again skips this block, yet still sends didSelectItemAt and notifies the observers.
    if (selected_ && *selected_ != ip) {
        IndexPath previous = *selected_;
        deselectItem(previous, false);
        if (d) d->didDeselectItemAt(*this, previous);
        selectionObservers_.notify(previous, false);
    }
    selected_ = ip;
    if (auto cell = cellForItem(ip)) cell->setSelected(true);
    if (d) d->didSelectItemAt(*this, ip);
    selectionObservers_.notify(ip, true);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event&) {
    // With the highlight gone, nothing remains for touchesEnded to select.
    unhighlight();
}

}  // namespace ui
