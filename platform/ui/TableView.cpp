/*
 * Lays out rows, headers and footers by height and keeps views for those that meet the visible
 * bounds. ensureGeometry() asks the delegate and data source for heights, stacks the sections and
 * sets the content size. A layout pass then finds the wanted rows, gives departed views back to
 * the pools, fetches new ones and measures automatic rows, and goes round again when a measured
 * height differs. Geometry, visible views, measured heights and selection share the same index
 * paths, so applyUpdates() must carry them over together, while reloadData() starts afresh.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/Constraint.h"
#include "ui/Device.h"

namespace ui {

namespace {

const char* const tableDefaultHeaderFooterIdentifier = "ui.TableView.titleHeaderFooter";
// Upper limit on the rounds of placeVisibleContent(), as each change of heights can bring further
// rows into view. The loop ends sooner once no height changes.
constexpr int tableLayoutIterations = 12;

// Half-open along y; a zero-height rectangle counts when its top is inside.
bool tableMeetsVisible(double top, double height, double visibleTop, double visibleBottom) {
    // With 0 to 100 visible, a row from 100 to 144 is out and so is one from -44 to 0. An empty
    // row at 0 counts, one at 100 does not.
    if (height > 0) return top + height > visibleTop && top < visibleBottom;
    return top >= visibleTop && top < visibleBottom;
}

// Negative, infinite and NaN heights become 0, so that one bad answer cannot spoil the running sum
// in placeRows() or break the ascending row tops that the binary searches need.
double tableSaneHeight(double h) {
    return std::isfinite(h) && h > 0 ? h : 0;
}

}  // namespace

// ---- data source and delegate defaults

std::size_t TableViewDataSource::numberOfSections(TableView&) {
    return 1;
}
std::optional<std::string> TableViewDataSource::titleForHeaderInSection(TableView&, std::size_t) {
    return std::nullopt;
}
std::optional<std::string> TableViewDataSource::titleForFooterInSection(TableView&, std::size_t) {
    return std::nullopt;
}

// No answer leaves the height to the table's own setting, see resolveRowHeight().
std::optional<double> TableViewDelegate::heightForRowAt(TableView&, const IndexPath&) {
    return std::nullopt;
}
std::optional<double> TableViewDelegate::heightForHeaderInSection(TableView&, std::size_t) {
    return std::nullopt;
}
std::optional<double> TableViewDelegate::heightForFooterInSection(TableView&, std::size_t) {
    return std::nullopt;
}
std::shared_ptr<View> TableViewDelegate::viewForHeaderInSection(TableView&, std::size_t) {
    return nullptr;
}
std::shared_ptr<View> TableViewDelegate::viewForFooterInSection(TableView&, std::size_t) {
    return nullptr;
}
void TableViewDelegate::willDisplay(TableView&, TableViewCell&, const IndexPath&) {}
void TableViewDelegate::didEndDisplaying(TableView&, TableViewCell&, const IndexPath&) {}
void TableViewDelegate::willDisplayHeaderView(TableView&, View&, std::size_t) {}
void TableViewDelegate::willDisplayFooterView(TableView&, View&, std::size_t) {}
bool TableViewDelegate::shouldHighlightRowAt(TableView&, const IndexPath&) {
    return true;
}
void TableViewDelegate::didHighlightRowAt(TableView&, const IndexPath&) {}
void TableViewDelegate::didUnhighlightRowAt(TableView&, const IndexPath&) {}
// The returned path is the one that gets selected, so an override may redirect the selection to
// another row or refuse it with `std::nullopt`.
std::optional<IndexPath> TableViewDelegate::willSelectRowAt(TableView&, const IndexPath& indexPath) {
    return indexPath;
}
void TableViewDelegate::didSelectRowAt(TableView&, const IndexPath&) {}
void TableViewDelegate::didDeselectRowAt(TableView&, const IndexPath&) {}

// ---- table

TableView::TableView(const gfx::Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      separatorColor_(gfx::Color(60 / 255.0, 60 / 255.0, 67 / 255.0, 0.29)),
      updates_("row", "table view", batchHooks()) {
    setAlwaysBounceVertical(true);
    if (style == TableViewStyle::grouped) {
        setBackgroundColor(gfx::Color::dynamic(gfx::Color(0.949, 0.949, 0.969), gfx::Color::black()));
    } else {
        setBackgroundColor(gfx::Color::systemBackground());
    }
    // Titles from the data source are shown in views made here; obtainSupplementary() dequeues
    // them by the same identifier.
    registerHeaderFooterView(tableDefaultHeaderFooterIdentifier,
                             [](const std::string& id) { return std::make_shared<TableViewHeaderFooterView>(id); });
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    tableDelegate_ = delegate;
    // The scroll view holds its own weak reference to the same object. The delegate also answers
    // for heights, so the geometry has to be read again.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate.lock()));
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height) {
    // The automatic marker is compared by value in resolveRowHeight(), so it must get past
    // tableSaneHeight() unchanged. The other height setters do the same.
    rowHeight_ = height == automaticDimension ? height : tableSaneHeight(height);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setEstimatedRowHeight(double height) {
    estimatedRowHeight_ = height == automaticDimension ? height : tableSaneHeight(height);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = height == automaticDimension ? height : tableSaneHeight(height);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = height == automaticDimension ? height : tableSaneHeight(height);
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    if (style == separatorStyle_) return;
    separatorStyle_ = style;
    // Measured rows include the separator's height (see measureCell()), so they no longer hold
    // once the style changes.
    measuredRows_.clear();
    geometryValid_ = false;
    setNeedsLayout();
}

void TableView::setSeparatorColor(const gfx::Color& color) {
    separatorColor_ = color;
    setNeedsLayout();
}

void TableView::setSeparatorInset(const gfx::EdgeInsets& inset) {
    separatorInset_ = inset;
    setNeedsLayout();
}

double TableView::separatorHeight() const {
    if (separatorStyle_ == TableViewCellSeparatorStyle::none) return 0;
    // The line is one device pixel, a third of a point at a scale of 3. The traits may carry no
    // scale, in which case the device's is used, and a whole point is the last resort.
    double scale = traitCollection().displayScale();
    if (scale <= 0) scale = Device::current().profile().scale;
    return scale > 0 ? 1.0 / scale : 1.0;
}

double TableView::estimatedHeight() const {
    return estimatedRowHeight_ > 0 ? estimatedRowHeight_ : defaultRowHeight;
}

// ---- registration and reuse

void TableView::throwWrongClass(const std::string& reuseIdentifier) {
    throw std::invalid_argument("TableView: the cell dequeued with identifier '" + reuseIdentifier +
                                "' is not of the requested class");
}

void TableView::registerCell(const std::string& reuseIdentifier, CellFactory factory) {
    cellPool_.registerFactory(reuseIdentifier, std::move(factory));
}

void TableView::registerHeaderFooterView(const std::string& reuseIdentifier, HeaderFooterFactory factory) {
    headerPool_.registerFactory(reuseIdentifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier) {
    auto cell = cellPool_.dequeue(reuseIdentifier, reuseIdentifier);
    // A cell made without an identifier is pooled under the one it was made for.
    if (cell && !cell->reuseIdentifier_) cell->reuseIdentifier_ = reuseIdentifier;
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath&) {
    auto cell = dequeueReusableCell(reuseIdentifier);
    // Throws where the other overload returns null, so a caller can use the cell without a check.
    if (!cell) {
        throw std::invalid_argument("TableView: unable to dequeue a cell with identifier '" + reuseIdentifier +
                                    "': register a class or a factory for the identifier first");
    }
    return cell;
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(
    const std::string& reuseIdentifier) {
    // A view given back earlier is preferred to making a new one.
    if (auto view = headerPool_.takePooled(reuseIdentifier)) return view;
    return headerPool_.make(reuseIdentifier, reuseIdentifier);
}

void TableView::enqueueCell(const std::shared_ptr<TableViewCell>& cell) {
    cell->setHighlighted(false);
    cellPool_.giveBack(cell, cell->reuseIdentifier());
}

void TableView::enqueueSupplementary(const std::shared_ptr<View>& view) {
    // Each view leaves the table, but only header-footer views go on to the pool; a plain view
    // from the delegate is just let go.
    view->removeFromSuperview();
    if (auto hf = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view)) {
        headerPool_.giveBack(hf, hf->reuseIdentifier());
    }
}

// ---- counts and geometry

std::size_t TableView::numberOfSections() {
    return updates_.numberOfSections();
}

std::size_t TableView::numberOfRows(std::size_t section) {
    return updates_.numberOfItems(section);
}

// The delegate's answer wins over the table's row height. An automatic row gets its measured
// height, or the estimate until its cell has been on screen; `automatic` tells
// placeVisibleContent() which rows may need measuring.
double TableView::resolveRowHeight(const IndexPath& indexPath, bool& automatic) {
    std::optional<double> asked;
    if (auto d = delegate()) asked = d->heightForRowAt(*this, indexPath);
    double h = asked ? *asked : rowHeight_;
    automatic = h == automaticDimension;
    if (!automatic) return tableSaneHeight(h);
    auto measured = measuredRows_.find(indexPath);
    return measured != measuredRows_.end() ? measured->second : estimatedHeight();
}

// An explicit height, from the delegate or else the table, is used as it is. An automatic one is
// looked up in this order: an earlier measurement, the fixed height for a title, the fitted height
// of the delegate's view, and last the style's default of 18 or 0.
double TableView::resolveSupplementaryHeight(SupplementaryKind kind, std::size_t section, bool& automatic) {
    bool header = kind == SupplementaryKind::header;
    auto d = delegate();
    std::optional<double> asked;
    if (d) asked = header ? d->heightForHeaderInSection(*this, section) : d->heightForFooterInSection(*this, section);
    double h = asked ? *asked : (header ? sectionHeaderHeight_ : sectionFooterHeight_);
    automatic = h == automaticDimension;
    if (!automatic) return tableSaneHeight(h);
    // The kind is part of the key, so that the header and the footer of one section do not
    // overwrite each other.
    auto key = std::make_pair(static_cast<int>(kind), section);
    if (auto m = measuredSupplementary_.find(key); m != measuredSupplementary_.end()) return m->second;
    bool grouped = style_ == TableViewStyle::grouped;
    if (auto ds = dataSource()) {
        auto title = header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section);
        if (title) return grouped ? 38 : 28;
    }
    double result = grouped ? 18 : 0;
    if (d) {
        // A view without a height: its constraints decide.
        auto view = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
        if (view) {
            result = measureSupplementary(*view);
            // The view was fetched only to be measured. Giving it back lets the delegate dequeue
            // it again when the section is shown.
            enqueueSupplementary(view);
        }
    }
    // The default is kept as well, so a section without a view does not make the delegate answer
    // again at each rebuild of the geometry.
    measuredSupplementary_[key] = result;
    return result;
}

void TableView::resolveHeights() {
    // The loop runs on its own copy of the counts, so its bounds hold whatever the delegate calls
    // below do.
    const std::vector<std::size_t> rowCounts = updates_.counts();
    sections_.assign(rowCounts.size(), {});
    for (std::size_t s = 0; s < rowCounts.size(); ++s) {
        SectionGeometry& g = sections_[s];
        bool automatic = false;
        g.header = resolveSupplementaryHeight(SupplementaryKind::header, s, automatic);
        g.headerAutomatic = automatic;
        g.rowHeight.resize(rowCounts[s]);
        g.rowAutomatic.resize(rowCounts[s]);
        for (std::size_t r = 0; r < rowCounts[s]; ++r) {
            // An index path is written row first, then section.
            g.rowHeight[r] = resolveRowHeight({r, s}, automatic);
            g.rowAutomatic[r] = automatic;
        }
        g.footer = resolveSupplementaryHeight(SupplementaryKind::footer, s, automatic);
        g.footerAutomatic = automatic;
    }
}

// Stacks the sections from y = 0 using the heights already in sections_, and asks nobody. With a
// header of 28, two rows of 44 and no footer, the row tops are 28 and 72, the section is 116 high
// and the next one starts at 116.
void TableView::placeRows() {
    double y = 0;
    for (SectionGeometry& g : sections_) {
        g.top = y;
        y += g.header;
        g.rowTop.resize(g.rowHeight.size());
        for (std::size_t r = 0; r < g.rowHeight.size(); ++r) {
            g.rowTop[r] = y;
            y += g.rowHeight[r];
        }
        y += g.footer;
        g.height = y - g.top;
    }
    setContentSize({bounds().size.width, y});
}

// The public rect and index path queries call this first, so a setter only has to clear
// geometryValid_ and the heights are read once, when next needed.
void TableView::ensureGeometry() {
    double width = bounds().size.width;
    // A measured height holds for one width only, since content may wrap differently at another. A
    // change of the bounds' height or origin keeps the measurements.
    if (width != geometryWidth_) {
        measuredRows_.clear();
        measuredSupplementary_.clear();
        geometryValid_ = false;
    }
    if (geometryValid_) return;
    // Set first: the delegate may ask for geometry while heights are read.
    geometryValid_ = true;
    geometryWidth_ = width;
    resolveHeights();
    placeRows();
}

// A section out of range gives a zero rectangle, as it does in the other rect queries. This is the
// resting place; floatingRect() tells where a pinned header or footer is shown.
gfx::Rect TableView::rectForSection(std::size_t section) {
    ensureGeometry();
    if (section >= sections_.size()) return gfx::Rect::zero();
    const auto& g = sections_[section];
    return {0, g.top, bounds().size.width, g.height};
}

gfx::Rect TableView::rectForRow(const IndexPath& indexPath) {
    ensureGeometry();
    if (indexPath.section >= sections_.size()) return gfx::Rect::zero();
    const auto& g = sections_[indexPath.section];
    if (indexPath.row() >= g.rowHeight.size()) return gfx::Rect::zero();
    return {0, g.rowTop[indexPath.row()], bounds().size.width, g.rowHeight[indexPath.row()]};
}

gfx::Rect TableView::rectForHeaderInSection(std::size_t section) {
    ensureGeometry();
    if (section >= sections_.size()) return gfx::Rect::zero();
    const auto& g = sections_[section];
    return {0, g.top, bounds().size.width, g.header};
}

gfx::Rect TableView::rectForFooterInSection(std::size_t section) {
    ensureGeometry();
    if (section >= sections_.size()) return gfx::Rect::zero();
    const auto& g = sections_[section];
    // The footer ends the section, so its top is counted back from the section's bottom.
    return {0, g.top + g.height - g.footer, bounds().size.width, g.footer};
}

// Gives the place where a header or footer is shown: its resting place in a grouped table, pinned
// to the visible edge in a plain one. The geometry must be valid and the section in range before
// the call, as neither is checked here.
gfx::Rect TableView::floatingRect(SupplementaryKind kind, std::size_t section) const {
    const auto& g = sections_[section];
    double width = bounds().size.width;
    double footerTop = g.top + g.height - g.footer;
    if (kind == SupplementaryKind::header) {
        double y = g.top;
        if (style_ == TableViewStyle::plain) {
            double visibleTop = contentOffset().y + adjustedContentInset().top;
            // The header follows the visible top but stays within its section. For a section from
            // 100 to 400 with a header of 28 and no footer, a visible top of 200 puts it at 200,
            // while 390 puts it at 372, so that the next section pushes it out.
            y = std::max(g.top, std::min(visibleTop, footerTop - g.header));
        }
        return {0, y, width, g.header};
    }
    double y = footerTop;
    if (style_ == TableViewStyle::plain) {
        double visibleBottom = contentOffset().y + bounds().size.height - adjustedContentInset().bottom;
        // The mirror case: the footer keeps to the visible bottom until its resting place is
        // reached, and does not rise above the header's resting bottom. With a section from 100 to
        // 400, a header of 28 and a footer of 20, a visible bottom of 300 puts it at 280 and one
        // of 110 puts it at 128.
        y = std::min(footerTop, std::max(visibleBottom - g.footer, g.top + g.header));
    }
    return {0, y, width, g.footer};
}

std::optional<IndexPath> TableView::indexPathForRow(gfx::Point point) {
    ensureGeometry();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& g = sections_[s];
        if (point.y < g.top || point.y >= g.top + g.height) continue;
        // Finds the first row that starts below the point, so the row before it is the candidate;
        // if there is none, the point lies in the header. With tops 28 and 72, y = 50 gives row 0
        // and y = 10 gives nothing. Of rows that share a top, as empty rows do, the last is taken.
        auto it = std::upper_bound(g.rowTop.begin(), g.rowTop.end(), point.y);
        if (it == g.rowTop.begin()) return std::nullopt;
        std::size_t r = static_cast<std::size_t>(it - g.rowTop.begin()) - 1;
        // Past the last row lies the footer.
        if (point.y >= g.rowTop[r] + g.rowHeight[r]) return std::nullopt;
        return IndexPath{r, s};
    }
    return std::nullopt;
}

std::vector<IndexPath> TableView::indexPathsForRows(const gfx::Rect& rect) {
    ensureGeometry();
    std::vector<IndexPath> out;
    if (rect.isNull()) return out;
    double top = rect.minY(), bottom = rect.maxY();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& g = sections_[s];
        // A section of no height is searched anyway, because its empty rows may still count by
        // their tops.
        if (!tableMeetsVisible(g.top, g.height, top, bottom) && g.height > 0) continue;
        // First row whose top is inside or whose bottom passes the top.
        std::size_t lo = 0, hi = g.rowTop.size();
        // The test fails for rows wholly above the rectangle and holds from the first one that
        // reaches it, because tops and bottoms ascend. That makes halving the range valid and
        // spares a walk over all rows of a long section.
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            if (g.rowTop[mid] >= top || g.rowTop[mid] + g.rowHeight[mid] > top) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        for (std::size_t r = lo; r < g.rowTop.size() && g.rowTop[r] < bottom; ++r) {
            if (tableMeetsVisible(g.rowTop[r], g.rowHeight[r], top, bottom)) out.push_back({r, s});
        }
    }
    return out;
}

// ---- visible content

std::shared_ptr<TableViewCell> TableView::showCell(const IndexPath& indexPath) {
    auto ds = dataSource();
    if (!ds) visibleCells_.throwNoDataSource();
    auto cell = ds->cellForRowAt(*this, indexPath);
    // The cell is recorded under its path before it has a frame or a place in the table;
    // placeVisibleContent() sees to both right after.
    visibleCells_.add(indexPath, cell);
    return cell;
}

// The delegate's own view comes first; otherwise a title from the data source fills a default
// view. Null means that nothing is shown, though the section keeps the room of its resolved
// height.
std::shared_ptr<View> TableView::obtainSupplementary(SupplementaryKind kind, std::size_t section) {
    bool header = kind == SupplementaryKind::header;
    std::shared_ptr<View> view;
    if (auto d = delegate()) {
        view = header ? d->viewForHeaderInSection(*this, section) : d->viewForFooterInSection(*this, section);
    }
    if (view) return view;
    auto ds = dataSource();
    if (!ds) return nullptr;
    auto title = header ? ds->titleForHeaderInSection(*this, section) : ds->titleForFooterInSection(*this, section);
    if (!title) return nullptr;
    auto hf = dequeueReusableHeaderFooterView(tableDefaultHeaderFooterIdentifier);
    hf->setTitle(*title);
    return hf;
}

// Fits the content at the table's width, which is required, while the height starts from 0 and
// grows only as far as the constraints demand. Content of 60 points at a scale of 2 makes a row of
// 60.5, line included.
double TableView::measureCell(TableViewCell& cell) {
    double width = bounds().size.width;
    gfx::Size fitted = cell.contentView()->systemLayoutSizeFitting({width, 0}, LayoutPriority::required,
                                                                   LayoutPriority::fittingSizeLevel);
    // Constraints that leave the height at zero are taken as none, as the
    // platform does.
    double h = fitted.height > 0 ? fitted.height : defaultRowHeight;
    return h + separatorHeight();
}

double TableView::measureSupplementary(View& view) {
    double width = bounds().size.width;
    gfx::Size fitted =
        view.systemLayoutSizeFitting({width, 0}, LayoutPriority::required, LayoutPriority::fittingSizeLevel);
    // Unlike for a cell, 0 is a valid result here, and no separator is added.
    return tableSaneHeight(fitted.height);
}

void TableView::configureSeparator(TableViewCell& cell, const IndexPath& indexPath) {
    const auto& rowCounts = updates_.knownCounts();
    // The last row of a section shows no line. Adding 1 to the row instead of taking it from the
    // count avoids unsigned wrap-around when the count is 0.
    bool last = indexPath.section < rowCounts.size() && indexPath.row() + 1 >= rowCounts[indexPath.section];
    bool shown = separatorStyle_ == TableViewCellSeparatorStyle::singleLine && !last;
    // The line's room is kept under every row (a self-sized row counts it),
    // also where no line shows.
    cell.setSeparator(shown, separatorColor_, separatorInset_, separatorHeight());
}

// Makes the callback that is run for a cell leaving the screen. The delegate hears of it before
// the cell goes to the pool. The callback owns the delegate, which therefore lives through the
// pass, but holds the table by plain pointer and must not outlive it.
VisibleCells<TableViewCell>::Gone TableView::cellGone(std::shared_ptr<TableViewDelegate> d) {
    return [this, d = std::move(d)](const IndexPath& ip, const std::shared_ptr<TableViewCell>& cell) {
        if (d) d->didEndDisplaying(*this, *cell, ip);
        enqueueCell(cell);
    };
}

void TableView::dropAllVisible() {
    visibleCells_.removeAll(cellGone(delegate()));
    // The map is emptied before the views are taken out, so that code called on their removal no
    // longer finds them through headerView(). A moved-from map has no defined content, hence the
    // clear().
    auto headers = std::move(visibleHeaders_);
    visibleHeaders_.clear();
    for (const auto& [s, v] : headers) enqueueSupplementary(v);
    auto footers = std::move(visibleFooters_);
    visibleFooters_.clear();
    for (const auto& [s, v] : footers) enqueueSupplementary(v);
}

void TableView::updateVisibleContent() {
    // Layout and applyUpdates() both come through here, handing over one step that drops what is
    // shown and one that places it anew.
    visibleCells_.runPass([this] { dropAllVisible(); }, [this] { placeVisibleContent(); });
}

// Each round uses the heights known so far. If a row estimated at 44 measures 60, all rows below
// it move down by 16 and some may leave the screen, so the wanted rows are worked out again; a
// shorter row brings others in. The delegate is held for the whole pass.
void TableView::placeVisibleContent() {
    ensureGeometry();
    auto d = delegate();
    for (int iteration = 0; iteration < tableLayoutIterations; ++iteration) {
        // The origin of the bounds is the scroll offset, so the bounds are the visible part in
        // content coordinates.
        gfx::Rect visible = bounds();
        double top = visible.minY(), bottom = visible.maxY();
        std::vector<IndexPath> wanted = indexPathsForRows(visible);
        std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
        std::set<std::size_t> wantedHeaders, wantedFooters;
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            // The floating place counts, not the resting one: a pinned header is wanted although
            // its own place has scrolled away.
            gfx::Rect h = floatingRect(SupplementaryKind::header, s);
            if (sections_[s].header > 0 && tableMeetsVisible(h.minY(), h.height(), top, bottom)) {
                wantedHeaders.insert(s);
            }
            gfx::Rect f = floatingRect(SupplementaryKind::footer, s);
            if (sections_[s].footer > 0 && tableMeetsVisible(f.minY(), f.height(), top, bottom)) {
                wantedFooters.insert(s);
            }
        }

        // Rows that left give their cells back first, so that the new rows
        // can reuse them.
        visibleCells_.removeUnwanted(wantedSet, cellGone(d));
        auto dropSupplementary = [&](std::map<std::size_t, std::shared_ptr<View>>& shown,
                                     const std::set<std::size_t>& keep) {
            for (auto it = shown.begin(); it != shown.end();) {
                if (keep.count(it->first)) {
                    ++it;
                    continue;
                }
                // The local pointer keeps the view alive past the erase, and the map has already
                // forgotten it when the view is taken out of the table.
                auto view = it->second;
                it = shown.erase(it);
                enqueueSupplementary(view);
            }
        };
        dropSupplementary(visibleHeaders_, wantedHeaders);
        dropSupplementary(visibleFooters_, wantedFooters);

        bool heightsChanged = false;
        for (const IndexPath& ip : wanted) {
            // Only newly arrived rows ask the data source for a cell; those already shown are
            // moved by the last loop.
            if (visibleCells_.contains(ip)) continue;
            auto cell = showCell(ip);
            configureSeparator(*cell, ip);
            cell->setFrame({0, sections_[ip.section].rowTop[ip.row()], bounds().size.width,
                            sections_[ip.section].rowHeight[ip.row()]});
            // Cells go in at the back, while headers and footers are added in front, so pinned
            // ones cover the rows that scroll beneath them.
            if (cell->superview().get() != this) insertSubview(cell, 0);
            // A reused cell may still carry the state of its former row, so its selection is set
            // from selected_ before the delegate sees it.
            cell->setSelected(selected_ == ip);
            cell->setHighlighted(false);
            if (d) d->willDisplay(*this, *cell, ip);
        }
        // Automatic rows on screen that have no height yet (new, or their
        // height was dropped by a change of width or separator) are measured.
        for (const auto& [ip, cell] : visibleCells_.all()) {
            auto& g = sections_[ip.section];
            // A row is measured once. The result outlives the cell's time on screen, so scrolling
            // back neither measures again nor makes the content jump.
            if (!g.rowAutomatic[ip.row()] || measuredRows_.count(ip)) continue;
            double h = measureCell(*cell);
            measuredRows_[ip] = h;
            // A row that measures exactly as estimated moves nothing and needs no further round.
            if (h != g.rowHeight[ip.row()]) {
                g.rowHeight[ip.row()] = h;
                heightsChanged = true;
            }
        }
        auto showSupplementary = [&](SupplementaryKind kind, const std::set<std::size_t>& want,
                                     std::map<std::size_t, std::shared_ptr<View>>& shown) {
            for (std::size_t s : want) {
                if (shown.count(s)) continue;
                auto view = obtainSupplementary(kind, s);
                if (!view) continue;
                shown[s] = view;
                view->setFrame(floatingRect(kind, s));
                addSubview(view);
                if (d) {
                    if (kind == SupplementaryKind::header) {
                        d->willDisplayHeaderView(*this, *view, s);
                    } else {
                        d->willDisplayFooterView(*this, *view, s);
                    }
                }
            }
        };
        showSupplementary(SupplementaryKind::header, wantedHeaders, visibleHeaders_);
        showSupplementary(SupplementaryKind::footer, wantedFooters, visibleFooters_);

        if (!heightsChanged) break;
        // The new heights are already in sections_, so only the positions are worked out again;
        // resolving all heights would ask the delegate about each row once more.
        placeRows();
    }

    // Final places.
    double width = bounds().size.width;
    // Cells kept from an earlier pass still have their old frames, and pinned headers move with
    // the scroll offset, so everything visible is placed again. Separators are refreshed too,
    // since a row may have become the last of its section or ceased to be it.
    for (const auto& [ip, cell] : visibleCells_.all()) {
        const auto& g = sections_[ip.section];
        cell->setFrame({0, g.rowTop[ip.row()], width, g.rowHeight[ip.row()]});
        configureSeparator(*cell, ip);
    }
    for (const auto& [s, v] : visibleHeaders_) v->setFrame(floatingRect(SupplementaryKind::header, s));
    for (const auto& [s, v] : visibleFooters_) v->setFrame(floatingRect(SupplementaryKind::footer, s));
}

// Pulls the offset back when the content has become shorter. Without insets and with bounds 400
// high, content shrinking from 1000 to 700 moves an offset of 600 to 300. During a drag or
// deceleration the offset may lie past the end for the bounce, so it is left alone.
void TableView::clampOffsetToContent() {
    if (isDragging() || isDecelerating()) return;
    gfx::Point offset = contentOffset();
    gfx::Point maximum = maximumContentOffset();
    if (offset.y > maximum.y) setContentOffset({offset.x, maximum.y});
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    updateVisibleContent();
    // Comes last because it needs the content size that placing the rows has just settled.
    clampOffsetToContent();
}

// A row that is off screen has no cell, so callers test the result.
std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath) const {
    return visibleCells_.at(indexPath);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    return visibleCells_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    return visibleCells_.indexPaths();
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    return visibleCells_.indexPathOf(cell);
}

std::shared_ptr<View> TableView::headerView(std::size_t section) const {
    auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerView(std::size_t section) const {
    auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second;
}

// ---- reloads and batch updates

BatchUpdates::Hooks TableView::batchHooks() {
    // In order, the hooks read the counts, reload, drop what is shown and apply a finished batch.
    // The constructor hands them over while the table is still being built, so they capture only
    // `this` and use it when called. Without a data source there are no sections.
    return {
        [this] {
            std::vector<std::size_t> counts;
            if (auto ds = dataSource()) {
                counts.resize(ds->numberOfSections(*this));
                for (std::size_t s = 0; s < counts.size(); ++s) counts[s] = ds->numberOfRowsInSection(*this, s);
            }
            return counts;
        },
        [this] { reloadData(); },
        [this] { dropAllVisible(); },
        [this](const IndexPathUpdates& updates) { applyUpdates(updates); },
    };
}

// Clears what was derived from the old data and leaves placing to the next layout. Selection and
// highlight go without a word to the delegate or the observers, because the same path may mean
// another row afterwards.
void TableView::reloadData() {
    updates_.reloadRequested();
    visibleCells_.reloadRequested();
    geometryValid_ = false;
    measuredRows_.clear();
    measuredSupplementary_.clear();
    selected_.reset();
    highlighted_.reset();
    setNeedsLayout();
}

void TableView::reloadSections(const std::vector<std::size_t>& sections, TableViewRowAnimation) {
    // This and the other row and section changes are only recorded here; the finished set comes
    // back to applyUpdates() through the batch hook.
    updates_.record([&](IndexPathUpdates& u) { u.reloadSections(sections); });
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    updates_.record([&](IndexPathUpdates& u) { u.reloadItems(indexPaths); });
}

void TableView::insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    updates_.record([&](IndexPathUpdates& u) { u.insertItems(indexPaths); });
}

void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation) {
    updates_.record([&](IndexPathUpdates& u) { u.deleteItems(indexPaths); });
}

void TableView::insertSections(const std::vector<std::size_t>& sections, TableViewRowAnimation) {
    updates_.record([&](IndexPathUpdates& u) { u.insertSections(sections); });
}

void TableView::deleteSections(const std::vector<std::size_t>& sections, TableViewRowAnimation) {
    updates_.record([&](IndexPathUpdates& u) { u.deleteSections(sections); });
}

void TableView::beginUpdates() {
    updates_.begin();
}

void TableView::endUpdates() {
    updates_.end();
}

void TableView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    updates_.perform(updates, std::move(completion));
}

// Moves everything kept by index path or section from the old numbering to the new one before the
// geometry is rebuilt. After row 1 of a section is deleted, the height measured for row 3 is kept
// under row 2. A structure left out here would describe the wrong rows.
void TableView::applyUpdates(const IndexPathUpdates& updates) {
    visibleCells_.followUpdates(updates, cellGone(delegate()));
    auto remapSections = [&](std::map<std::size_t, std::shared_ptr<View>>& shown) {
        // A new map is filled because renumbering in place could overwrite an entry not yet moved,
        // as when section 1 becomes 2 while 2 becomes 3.
        std::map<std::size_t, std::shared_ptr<View>> kept;
        for (const auto& [s, view] : shown) {
            auto moved = updates.newSection(s);
            if (moved && !updates.isSectionReloaded(s)) {
                kept[*moved] = view;
            } else {
                enqueueSupplementary(view);
            }
        }
        shown = std::move(kept);
    };
    remapSections(visibleHeaders_);
    remapSections(visibleFooters_);

    std::unordered_map<IndexPath, double> measured;
    for (const auto& [ip, h] : measuredRows_) {
        if (auto moved = updates.newIndexPath(ip)) measured[*moved] = h;
    }
    measuredRows_ = std::move(measured);
    std::map<std::pair<int, std::size_t>, double> measuredSupplementary;
    for (const auto& [key, h] : measuredSupplementary_) {
        auto moved = updates.newSection(key.second);
        // A reloaded section may have another title or view, so its measured heights are dropped
        // along with its views.
        if (moved && !updates.isSectionReloaded(key.second)) measuredSupplementary[{key.first, *moved}] = h;
    }
    measuredSupplementary_ = std::move(measuredSupplementary);

    // A row without a new path takes the selection or highlight with it; a row that moved keeps
    // it.
    if (selected_) selected_ = updates.newIndexPath(*selected_);
    if (highlighted_) highlighted_ = updates.newIndexPath(*highlighted_);

    geometryValid_ = false;
    updateVisibleContent();
    clampOffsetToContent();
    // The clamp may have moved the offset after the cells were placed, so another layout has to
    // follow.
    setNeedsLayout();
}

// ---- selection

void TableView::setAllowsSelection(bool allows) {
    allowsSelection_ = allows;
    if (!allows) {
        // With the highlight gone, a touch still in progress ends without selecting, as
        // touchesEnded() acts only on a highlighted row.
        unhighlight();
        if (selected_) deselectRow(*selected_, false);
    }
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    return selected_;
}

std::vector<IndexPath> TableView::indexPathsForSelectedRows() const {
    if (!selected_) return {};
    return {*selected_};
}

// Selection from code tells neither the delegate nor the observers, unlike selectByTouch(). No
// path clears the selection, and a path outside the table changes nothing.
void TableView::selectRow(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition scrollPosition) {
    if (!indexPath) {
        if (selected_) deselectRow(*selected_, animated);
        return;
    }
    if (!updates_.contains(*indexPath)) return;
    if (selected_ && *selected_ != *indexPath) deselectRow(*selected_, animated);
    selected_ = indexPath;
    // A row off screen has no cell to mark now; placeVisibleContent() gives it the selected look
    // when it appears.
    if (auto cell = cellForRow(*indexPath)) cell->setSelected(true, animated);
    if (scrollPosition != TableViewScrollPosition::none) scrollToRow(*indexPath, scrollPosition, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
    if (selected_ != indexPath) return;
    selected_.reset();
    if (auto cell = cellForRow(indexPath)) cell->setSelected(false, animated);
}

std::uint64_t TableView::addSelectionObserver(SelectionObserver observer) {
    return selectionObservers_.add(std::move(observer));
}

void TableView::removeSelectionObserver(std::uint64_t id) {
    selectionObservers_.remove(id);
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
    if (!updates_.contains(indexPath)) return;
    // The target rests on the heights known now, so rows not yet measured count with their
    // estimate.
    gfx::Rect row = rectForRow(indexPath);
    if (position == TableViewScrollPosition::none) {
        scrollRectToVisible(row, animated);
        return;
    }
    gfx::EdgeInsets inset = adjustedContentInset();
    double height = bounds().size.height;
    double y = contentOffset().y;
    switch (position) {
        case TableViewScrollPosition::top:
            y = row.minY() - inset.top;
            break;
        case TableViewScrollPosition::middle:
            // Centres the row in the area that the insets leave free. With a height of 600 and
            // insets of 100 above and 50 below, that centre is at 325, so a row centred on 1000
            // needs an offset of 675.
            y = row.midY() - (inset.top + (height - inset.vertical()) / 2);
            break;
        case TableViewScrollPosition::bottom:
            y = row.maxY() - height + inset.bottom;
            break;
        case TableViewScrollPosition::none:
            break;
    }
    // Near either end the row cannot reach the requested place, because the offset stays within
    // the scrollable range.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y}, animated);
}

std::optional<IndexPath> TableView::rowAtTouch(const TouchSet& touches) const {
    if (touches.empty()) return std::nullopt;
    gfx::Point p = touches.front()->location(this);
    // The lookup may first have to rebuild the geometry, which a const method cannot do, hence the
    // cast.
    return const_cast<TableView*>(this)->indexPathForRow(p);
}

void TableView::unhighlight() {
    if (!highlighted_) return;
    // The path is copied and the member cleared before anyone is called, so a delegate that calls
    // back finds the highlight gone and is not told twice.
    IndexPath ip = *highlighted_;
    highlighted_.reset();
    if (auto cell = cellForRow(ip)) cell->setHighlighted(false);
    if (auto d = delegate()) d->didUnhighlightRowAt(*this, ip);
}

void TableView::selectByTouch(const IndexPath& indexPath) {
    auto d = delegate();
    std::optional<IndexPath> target = d ? d->willSelectRowAt(*this, indexPath) : indexPath;
    // Checked after the delegate has answered, since it may name another row, or one that does not
    // exist.
    if (!target || !updates_.contains(*target)) return;
    if (selected_ && *selected_ != *target) {
        // A copy, because deselectRow() clears selected_ while the path is still needed for the
        // notices. The old row's deselection is reported in full before the new row is selected.
        // Touching the selected row again skips this block and reports it as selected once more.
        IndexPath previous = *selected_;
        deselectRow(previous, false);
        if (d) d->didDeselectRowAt(*this, previous);
        selectionObservers_.notify(previous, false);
    }
    selected_ = target;
    if (auto cell = cellForRow(*target)) cell->setSelected(true);
    if (d) d->didSelectRowAt(*this, *target);
    selectionObservers_.notify(*target, true);
}

// A touch only highlights here; selection waits for touchesEnded(). A row the delegate refuses to
// highlight can therefore not be selected by touch either.
void TableView::touchesBegan(const TouchSet& touches, const Event&) {
    if (!allowsSelection_ || isDragging()) return;
    auto ip = rowAtTouch(touches);
    if (!ip) return;
    auto d = delegate();
    if (d && !d->shouldHighlightRowAt(*this, *ip)) return;
    unhighlight();
    highlighted_ = ip;
    if (auto cell = cellForRow(*ip)) cell->setHighlighted(true);
    if (d) d->didHighlightRowAt(*this, *ip);
}

// Moving leaves the highlight on the row where the touch began; it ends with touchesEnded() or
// touchesCancelled().
void TableView::touchesMoved(const TouchSet&, const Event&) {}

void TableView::touchesEnded(const TouchSet&, const Event&) {
    if (!highlighted_) return;
    IndexPath ip = *highlighted_;
    unhighlight();
    // Asked again here, as the delegate may have switched selection off when told of the
    // unhighlighting.
    if (allowsSelection_) selectByTouch(ip);
}

void TableView::touchesCancelled(const TouchSet&, const Event&) {
    unhighlight();
}

}  // namespace ui
