#include "ui/CollectionView.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/Constraint.h"

namespace ui {

namespace {

constexpr int collectionLayoutIterations = 12;

}  // namespace

// ---- data source and delegate defaults

std::size_t CollectionViewDataSource::numberOfSections(CollectionView&) {
    return 1;
}
std::shared_ptr<CollectionReusableView> CollectionViewDataSource::viewForSupplementaryElementOfKind(CollectionView&,
                                                                                                    const std::string&,
                                                                                                    const IndexPath&) {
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
    : ScrollView(frame) {
    setBackgroundColor(gfx::Color::systemBackground());
    setCollectionViewLayout(std::move(layout));
}

CollectionView::~CollectionView() {
    if (layout_ && layout_->collectionView_ == this) layout_->collectionView_ = nullptr;
}

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout) {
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
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    collectionDelegate_ = delegate;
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

void CollectionView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
    if (factory) {
        cellFactories_[reuseIdentifier] = std::move(factory);
    } else {
        cellFactories_.erase(reuseIdentifier);
    }
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& reuseIdentifier,
                                               SupplementaryFactory factory) {
    if (factory) {
        supplementaryFactories_[{kind, reuseIdentifier}] = std::move(factory);
    } else {
        supplementaryFactories_.erase({kind, reuseIdentifier});
    }
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& reuseIdentifier,
                                                                        const IndexPath&) {
    auto pooled = cellPool_.find(reuseIdentifier);
    if (pooled != cellPool_.end() && !pooled->second.empty()) {
        auto cell = pooled->second.back();
        pooled->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(reuseIdentifier);
    if (factory == cellFactories_.end()) {
        throw std::invalid_argument("CollectionView: unable to dequeue a cell with identifier '" + reuseIdentifier +
                                    "': register a class or a factory for the identifier first");
    }
    auto cell = factory->second(reuseIdentifier);
    if (!cell) throw std::logic_error("CollectionView: the registration for '" + reuseIdentifier + "' made no cell");
    cell->reuseIdentifier_ = reuseIdentifier;
    cell->poolKey_ = reuseIdentifier;
    ++cellsMade_;
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryView(
    const std::string& kind, const std::string& reuseIdentifier, const IndexPath&) {
    std::string poolKey = kind + "\n" + reuseIdentifier;
    auto pooled = supplementaryPool_.find(poolKey);
    if (pooled != supplementaryPool_.end() && !pooled->second.empty()) {
        auto view = pooled->second.back();
        pooled->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = supplementaryFactories_.find({kind, reuseIdentifier});
    if (factory == supplementaryFactories_.end()) {
        throw std::invalid_argument("CollectionView: unable to dequeue a view of kind '" + kind +
                                    "' with identifier '" + reuseIdentifier +
                                    "': register a class or a factory for the kind and identifier first");
    }
    auto view = factory->second(reuseIdentifier);
    if (!view) throw std::logic_error("CollectionView: the registration for '" + reuseIdentifier + "' made no view");
    view->reuseIdentifier_ = reuseIdentifier;
    view->poolKey_ = poolKey;
    return view;
}

void CollectionView::enqueueCell(const std::shared_ptr<CollectionViewCell>& cell) {
    cell->setHighlighted(false);
    cell->removeFromSuperview();
    if (!cell->poolKey_.empty()) cellPool_[cell->poolKey_].push_back(cell);
}

void CollectionView::enqueueSupplementary(const std::shared_ptr<CollectionReusableView>& view) {
    view->removeFromSuperview();
    if (!view->poolKey_.empty()) supplementaryPool_[view->poolKey_].push_back(view);
}

// ---- counts and layout

void CollectionView::ensureCounts() {
    if (!countsValid_) loadCounts();
}

void CollectionView::loadCounts() {
    itemCounts_.clear();
    if (auto ds = dataSource()) {
        std::size_t n = ds->numberOfSections(*this);
        itemCounts_.reserve(n);
        for (std::size_t s = 0; s < n; ++s) itemCounts_.push_back(ds->numberOfItemsInSection(*this, s));
    }
    countsValid_ = true;
}

std::size_t CollectionView::numberOfSections() {
    ensureCounts();
    return itemCounts_.size();
}

std::size_t CollectionView::numberOfItems(std::size_t section) {
    ensureCounts();
    return section < itemCounts_.size() ? itemCounts_[section] : 0;
}

void CollectionView::ensureLayout() {
    gfx::Size size = bounds().size;
    if (layoutValid_ && size != preparedSize_ && layout_->shouldInvalidateLayout(bounds())) layoutValid_ = false;
    if (layoutValid_) return;
    layoutValid_ = true;
    preparedSize_ = size;
    ensureCounts();
    layout_->prepare();
    setContentSize(layout_->collectionViewContentSize());
}

std::optional<CollectionViewLayoutAttributes> CollectionView::layoutAttributesForItem(const IndexPath& indexPath) {
    ensureLayout();
    return layout_->layoutAttributesForItem(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForItem(gfx::Point point) {
    ensureLayout();
    for (const auto& a : layout_->layoutAttributesForElements({point.x, point.y, 1, 1})) {
        if (a.representedElementCategory == CollectionElementCategory::cell && !a.isHidden && a.frame.contains(point)) {
            return a.indexPath;
        }
    }
    return std::nullopt;
}

void CollectionView::adjustedContentInsetDidChange() {
    ScrollView::adjustedContentInsetDidChange();
    layoutInvalidated();
}

// ---- visible content

void CollectionView::dropAllVisible() {
    auto cells = std::move(visibleCells_);
    visibleCells_.clear();
    auto d = delegate();
    for (const auto& [ip, cell] : cells) {
        if (d) d->didEndDisplaying(*this, *cell, ip);
        enqueueCell(cell);
    }
    auto views = std::move(visibleSupplementary_);
    visibleSupplementary_.clear();
    for (const auto& [key, view] : views) enqueueSupplementary(view);
}

void CollectionView::updateVisibleContent() {
    if (updatingVisible_) return;
    updatingVisible_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{updatingVisible_};

    if (reloadPending_) {
        reloadPending_ = false;
        dropAllVisible();
    }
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
        for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
            if (wantedCells.count(it->first)) {
                ++it;
                continue;
            }
            auto cell = it->second;
            IndexPath ip = it->first;
            it = visibleCells_.erase(it);
            if (d) d->didEndDisplaying(*this, *cell, ip);
            enqueueCell(cell);
        }
        for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
            if (wantedViews.count(it->first)) {
                ++it;
                continue;
            }
            auto view = it->second;
            it = visibleSupplementary_.erase(it);
            enqueueSupplementary(view);
        }

        for (const auto& a : shown) {
            if (a.representedElementCategory == CollectionElementCategory::cell) {
                if (visibleCells_.count(a.indexPath)) continue;
                if (!ds) throw std::logic_error("CollectionView: items to show but no data source");
                auto cell = ds->cellForItemAt(*this, a.indexPath);
                if (!cell) {
                    throw std::logic_error("CollectionView: the data source returned no cell for item " +
                                           a.indexPath.description());
                }
                for (const auto& [ip, c] : visibleCells_) {
                    if (c == cell) {
                        throw std::logic_error("CollectionView: the data source returned the cell of item " +
                                               ip.description() + " for item " + a.indexPath.description() +
                                               "; dequeue a cell for each item");
                    }
                }
                visibleCells_[a.indexPath] = cell;
                cell->setFrame(a.frame);
                if (cell->superview().get() != this) insertSubview(cell, 0);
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
        for (const auto& [ip, cell] : visibleCells_) {
            if (!layout_->wantsPreferredSize(ip)) continue;
            gfx::Size target = layout_->fittingSizeForItem(ip);
            // The contentView's constraints decide; a cell that keeps its
            // views on itself is measured whole.
            View& measured = cell->contentView()->subviews().empty() ? static_cast<View&>(*cell) : *cell->contentView();
            gfx::Size fitted = measured.systemLayoutSizeFitting(target, LayoutPriority::fittingSizeLevel,
                                                                LayoutPriority::fittingSizeLevel);
            layout_->setPreferredSize(ip, fitted);
        }
        if (layoutValid_) break;
    }

    for (const auto& a : shown) {
        if (a.representedElementCategory == CollectionElementCategory::cell) {
            if (auto it = visibleCells_.find(a.indexPath); it != visibleCells_.end()) {
                it->second->setFrame(a.frame);
                it->second->setAlpha(a.alpha);
                it->second->setHidden(a.isHidden);
            }
        } else if (auto it = visibleSupplementary_.find({a.representedElementKind, a.indexPath});
                   it != visibleSupplementary_.end()) {
            it->second->setFrame(a.frame);
        }
    }
}

void CollectionView::clampOffsetToContent() {
    if (isDragging() || isDecelerating()) return;
    gfx::Point offset = contentOffset();
    gfx::Point maximum = maximumContentOffset();
    gfx::Point clamped{std::min(offset.x, maximum.x), std::min(offset.y, maximum.y)};
    if (clamped != offset) setContentOffset(clamped);
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleContent();
    clampOffsetToContent();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath) const {
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> out;
    for (const auto& [ip, cell] : visibleCells_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visibleCells_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    for (const auto& [ip, c] : visibleCells_) {
        if (c.get() == &cell) return ip;
    }
    return std::nullopt;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryView(const std::string& kind,
                                                                          const IndexPath& indexPath) const {
    auto it = visibleSupplementary_.find({kind, indexPath});
    return it == visibleSupplementary_.end() ? nullptr : it->second;
}

// ---- reloads and batch updates

void CollectionView::reloadData() {
    if (updateDepth_ > 0) reloadDuringUpdates_ = true;
    reloadPending_ = true;
    countsValid_ = false;
    selected_.reset();
    highlighted_.reset();
    if (layout_) layout_->invalidateEverything();
    layoutInvalidated();
}

void CollectionView::record(const std::function<void(IndexPathUpdates&)>& change) {
    if (updateDepth_ > 0) {
        change(pending_);
        return;
    }
    performBatchUpdates([&] { change(pending_); });
}

void CollectionView::reloadSections(const std::vector<std::size_t>& sections) {
    record([&](IndexPathUpdates& u) { u.reloadSections(sections); });
}
void CollectionView::insertSections(const std::vector<std::size_t>& sections) {
    record([&](IndexPathUpdates& u) { u.insertSections(sections); });
}
void CollectionView::deleteSections(const std::vector<std::size_t>& sections) {
    record([&](IndexPathUpdates& u) { u.deleteSections(sections); });
}
void CollectionView::insertItems(const std::vector<IndexPath>& indexPaths) {
    record([&](IndexPathUpdates& u) { u.insertItems(indexPaths); });
}
void CollectionView::deleteItems(const std::vector<IndexPath>& indexPaths) {
    record([&](IndexPathUpdates& u) { u.deleteItems(indexPaths); });
}
void CollectionView::reloadItems(const std::vector<IndexPath>& indexPaths) {
    record([&](IndexPathUpdates& u) { u.reloadItems(indexPaths); });
}

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    bool outermost = updateDepth_ == 0;
    std::vector<std::size_t> before;
    if (outermost) {
        ensureCounts();
        before = itemCounts_;
        pending_ = IndexPathUpdates{};
        reloadDuringUpdates_ = false;
    }
    ++updateDepth_;
    try {
        if (updates) updates();
    } catch (...) {
        updateDepth_ = 0;
        pending_ = IndexPathUpdates{};
        reloadData();
        throw;
    }
    --updateDepth_;
    if (outermost) {
        IndexPathUpdates batch = std::move(pending_);
        pending_ = IndexPathUpdates{};
        if (reloadDuringUpdates_) {
            reloadDuringUpdates_ = false;
            reloadData();
        } else {
            applyUpdates(std::move(batch), before);
        }
    }
    if (completion) dispatch::MainQueue::shared().async([completion = std::move(completion)] { completion(true); });
}

void CollectionView::applyUpdates(IndexPathUpdates updates, const std::vector<std::size_t>& before) {
    loadCounts();
    try {
        updates.resolve(before, itemCounts_, "item", "collection view");
    } catch (const BatchUpdateError&) {
        dropAllVisible();
        reloadData();
        throw;
    }
    auto d = delegate();
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> cells;
    for (const auto& [ip, cell] : visibleCells_) {
        if (auto moved = updates.newIndexPath(ip)) {
            cells[*moved] = cell;
        } else {
            if (d) d->didEndDisplaying(*this, *cell, ip);
            enqueueCell(cell);
        }
    }
    visibleCells_ = std::move(cells);
    // Supplementary views follow their section.
    std::map<SupplementaryKey, std::shared_ptr<CollectionReusableView>> views;
    for (const auto& [key, view] : visibleSupplementary_) {
        auto section = updates.newSection(key.second.section);
        if (section && !updates.isSectionReloaded(key.second.section)) {
            views[{key.first, IndexPath{key.second.item, *section}}] = view;
        } else {
            enqueueSupplementary(view);
        }
    }
    visibleSupplementary_ = std::move(views);
    if (selected_) selected_ = updates.newIndexPath(*selected_);
    if (highlighted_) highlighted_ = updates.newIndexPath(*highlighted_);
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
    if (indexPath->section >= numberOfSections() || indexPath->item >= numberOfItems(indexPath->section)) return;
    if (selected_ && *selected_ != *indexPath) deselectItem(*selected_, animated);
    selected_ = indexPath;
    if (auto cell = cellForItem(*indexPath)) cell->setSelected(true);
    if (scrollPosition != CollectionViewScrollPosition::none) scrollToItem(*indexPath, scrollPosition, animated);
}

void CollectionView::deselectItem(const IndexPath& indexPath, bool) {
    if (selected_ != indexPath) return;
    selected_.reset();
    if (auto cell = cellForItem(indexPath)) cell->setSelected(false);
}

std::uint64_t CollectionView::addSelectionObserver(SelectionObserver observer) {
    std::uint64_t id = nextObserver_++;
    selectionObservers_.push_back({id, std::move(observer)});
    return id;
}

void CollectionView::removeSelectionObserver(std::uint64_t id) {
    std::erase_if(selectionObservers_, [id](const Observer& o) { return o.id == id; });
}

void CollectionView::notifySelection(const IndexPath& indexPath, bool selected) {
    auto observers = selectionObservers_;
    for (const auto& o : observers) o.fn(indexPath, selected);
}

void CollectionView::scrollToItem(const IndexPath& indexPath, CollectionViewScrollPosition position, bool animated) {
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
            offset.y = r.midY() - (inset.top + (size.height - inset.vertical()) / 2);
            break;
        case CollectionViewScrollPosition::bottom:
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
    offset = {std::clamp(offset.x, minimum.x, maximum.x), std::clamp(offset.y, minimum.y, maximum.y)};
    setContentOffset(offset, animated);
}

std::optional<IndexPath> CollectionView::itemAtTouch(const TouchSet& touches) {
    if (touches.empty()) return std::nullopt;
    return indexPathForItem(touches.front()->location(this));
}

void CollectionView::unhighlight() {
    if (!highlighted_) return;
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
    if (d && !d->shouldHighlightItemAt(*this, *ip)) return;
    unhighlight();
    highlighted_ = ip;
    if (auto cell = cellForItem(*ip)) cell->setHighlighted(true);
    if (d) d->didHighlightItemAt(*this, *ip);
}

void CollectionView::touchesEnded(const TouchSet&, const Event&) {
    if (!highlighted_) return;
    IndexPath ip = *highlighted_;
    unhighlight();
    if (!allowsSelection_) return;
    auto d = delegate();
    if (d && !d->shouldSelectItemAt(*this, ip)) return;
    if (selected_ && *selected_ != ip) {
        IndexPath previous = *selected_;
        deselectItem(previous, false);
        if (d) d->didDeselectItemAt(*this, previous);
        notifySelection(previous, false);
    }
    selected_ = ip;
    if (auto cell = cellForItem(ip)) cell->setSelected(true);
    if (d) d->didSelectItemAt(*this, ip);
    notifySelection(ip, true);
}

void CollectionView::touchesCancelled(const TouchSet&, const Event&) {
    unhighlight();
}

}  // namespace ui
