#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/BatchUpdates.h"
#include "ui/IndexPath.h"
#include "ui/IndexPathUpdates.h"
#include "ui/ReusePool.h"
#include "ui/ScrollView.h"
#include "ui/SelectionObservers.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewHeaderFooterView.h"
#include "ui/VisibleCells.h"

namespace ui {

class TableView;
class TableViewRx;

enum class TableViewStyle { plain, grouped };
enum class TableViewCellSeparatorStyle { none, singleLine };
// Accepted for the platform's signatures; rows change at once.
enum class TableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };
enum class TableViewScrollPosition { none, top, middle, bottom };

// What the table shows. The table holds its data source weakly and asks it
// on layout: counts after reloadData and batch updates, cells for rows that
// come into view.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual std::size_t numberOfSections(TableView& tableView);  // 1
    virtual std::size_t numberOfRowsInSection(TableView& tableView, std::size_t section) = 0;
    // Dequeue a cell (`dequeueReusableCell(identifier, indexPath)`) and fill
    // it. Null is an error (std::logic_error naming the row).
    virtual std::shared_ptr<TableViewCell> cellForRowAt(TableView& tableView, const IndexPath& indexPath) = 0;
    // A title makes the table show a header (footer) of its own.
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, std::size_t section);
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, std::size_t section);
};

// How the table looks and what it tells. Every hook has the platform's
// default; a height hook that returns nothing leaves the table's own
// property in charge (rowHeight, sectionHeaderHeight, ...), and
// TableView::automaticDimension asks for a size from the view's constraints.
// Held weakly.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAt(TableView& tableView, const IndexPath& indexPath);
    virtual std::optional<double> heightForHeaderInSection(TableView& tableView, std::size_t section);
    virtual std::optional<double> heightForFooterInSection(TableView& tableView, std::size_t section);
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, std::size_t section);
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, std::size_t section);

    virtual void willDisplay(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath);
    virtual void didEndDisplaying(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath);
    virtual void willDisplayHeaderView(TableView& tableView, View& view, std::size_t section);
    virtual void willDisplayFooterView(TableView& tableView, View& view, std::size_t section);

    virtual bool shouldHighlightRowAt(TableView& tableView, const IndexPath& indexPath);  // true
    virtual void didHighlightRowAt(TableView& tableView, const IndexPath& indexPath);
    virtual void didUnhighlightRowAt(TableView& tableView, const IndexPath& indexPath);
    // Returns the row to select instead, or nothing to select none.
    virtual std::optional<IndexPath> willSelectRowAt(TableView& tableView, const IndexPath& indexPath);
    virtual void didSelectRowAt(TableView& tableView, const IndexPath& indexPath);
    // A touch that selects another row deselects the one before.
    virtual void didDeselectRowAt(TableView& tableView, const IndexPath& indexPath);
};

// A vertical list of rows in sections, with section headers and footers.
//
// Only what is on screen exists: cells and header views for the rows and
// sections that meet the bounds. A row leaving the screen gives its cell to
// the reuse pool of its identifier; `dequeueReusableCell` hands a pooled cell
// out again (after prepareForReuse) before it makes a new one. Plain tables
// keep a section's header at the top (and its footer at the bottom) while
// the section passes.
//
// Heights: the delegate's answer, else the table's property. An automatic
// height comes from the view's constraints (the cell's contentView, fitted
// to the table's width, plus the separator); until a row was shown it
// counts as `estimatedRowHeight`. Heights are asked for when the table
// reloads or updates, not while it scrolls.
//
// Batch updates (insert, delete, reload rows and sections, alone or between
// beginUpdates/endUpdates or in performBatchUpdates) follow the platform's
// rules: the data source must already hold the new data, and its counts
// must match the old counts plus the insertions minus the deletions. A
// mismatch throws BatchUpdateError and the table falls back to a full
// reload, so it never shows rows that do not exist.
//
// Main thread only.
class TableView : public ScrollView {
public:
    static constexpr double automaticDimension = -1;
    // The height of a row or header the platform gives when nothing says
    // otherwise.
    static constexpr double defaultRowHeight = 44;

    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;
    using HeaderFooterFactory =
        std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& reuseIdentifier)>;

    explicit TableView(const gfx::Rect& frame = {}, TableViewStyle style = TableViewStyle::plain);
    ~TableView() override;

    static std::shared_ptr<TableView> make(const gfx::Rect& frame = {}, TableViewStyle style = TableViewStyle::plain) {
        return std::make_shared<TableView>(frame, style);
    }

    TableViewStyle style() const { return style_; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // ---- dimensions (automaticDimension or points; negative others are 0)
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // 0 or automaticDimension: 44.
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    // Automatic: a header view's own fitted height, 28 (plain) or 38
    // (grouped) for a title, else 0 (plain) or 18 (grouped).
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);

    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const gfx::Color& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& color);
    // Left and right of the line under each row (top and bottom ignored).
    gfx::EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const gfx::EdgeInsets& inset);

    // ---- registration and reuse
    template <std::derived_from<TableViewCell> Cell>
    void registerCell(const std::string& reuseIdentifier) {
        registerCell(reuseIdentifier,
                     [](const std::string& id) { return std::make_shared<Cell>(TableViewCellStyle::default_, id); });
    }
    // Replaces an earlier registration of the identifier. A null factory
    // removes it.
    void registerCell(const std::string& reuseIdentifier, CellFactory factory);
    template <std::derived_from<TableViewHeaderFooterView> HeaderFooter>
    void registerHeaderFooterView(const std::string& reuseIdentifier) {
        registerHeaderFooterView(reuseIdentifier,
                                 [](const std::string& id) { return std::make_shared<HeaderFooter>(id); });
    }
    void registerHeaderFooterView(const std::string& reuseIdentifier, HeaderFooterFactory factory);

    // A pooled cell of the identifier (after its prepareForReuse), else a new
    // one from the registration. Throws std::invalid_argument when the
    // identifier is not registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath);
    // As above, checked: std::invalid_argument when the cell is of another
    // class.
    template <std::derived_from<TableViewCell> Cell>
    std::shared_ptr<Cell> dequeueReusableCell(const std::string& reuseIdentifier, const IndexPath& indexPath) {
        auto cell = std::dynamic_pointer_cast<Cell>(dequeueReusableCell(reuseIdentifier, indexPath));
        if (!cell) throwWrongClass(reuseIdentifier);
        return cell;
    }
    // The older form: null when nothing is pooled and nothing registered.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);
    // Null when nothing is pooled and nothing registered.
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& reuseIdentifier);

    // ---- data
    // Asks everything again at the next layout: counts, heights, cells.
    void reloadData();
    void reloadSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation);
    void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation);
    // Nestable; the outermost endUpdates applies the whole batch (and asks
    // every height again, even for an empty batch).
    void beginUpdates();
    void endUpdates();
    // `completion` runs on the next main-queue turn with true.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = nullptr);

    std::size_t numberOfSections();
    // 0 for a section that does not exist.
    std::size_t numberOfRows(std::size_t section);

    // ---- geometry (content coordinates; empty rectangle for what does not
    // exist)
    gfx::Rect rectForSection(std::size_t section);
    gfx::Rect rectForRow(const IndexPath& indexPath);
    gfx::Rect rectForHeaderInSection(std::size_t section);
    gfx::Rect rectForFooterInSection(std::size_t section);
    std::optional<IndexPath> indexPathForRow(gfx::Point point);
    std::vector<IndexPath> indexPathsForRows(const gfx::Rect& rect);

    // ---- what is on screen (as of the last layout)
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::shared_ptr<View> headerView(std::size_t section) const;
    std::shared_ptr<View> footerView(std::size_t section) const;

    // ---- selection (single)
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // Selects without asking or telling the delegate; nothing deselects. An
    // index path that does not exist is ignored.
    void selectRow(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition scrollPosition);
    void deselectRow(const IndexPath& indexPath, bool animated);
    // For the reactive helpers: told after the delegate about every
    // selection (true) and deselection (false) a touch makes.
    using SelectionObserver = SelectionObservers::Observer;
    std::uint64_t addSelectionObserver(SelectionObserver observer);
    void removeSelectionObserver(std::uint64_t id);

    // Scrolls so that the row is at the position (none: as little as
    // needed). An index path that does not exist is ignored.
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // The reactive helpers (ui/TableViewRx.h).
    TableViewRx rx();

    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    std::string className() const override { return "TableView"; }

    // Cells made from registrations so far (tests and benchmarks).
    std::size_t cellsMade() const { return cellPool_.made(); }

private:
    struct SectionGeometry {
        double top = 0;
        double header = 0;
        bool headerAutomatic = false;
        double footer = 0;
        bool footerAutomatic = false;
        std::vector<double> rowHeight;
        std::vector<bool> rowAutomatic;
        std::vector<double> rowTop;  // filled by placeRows
        double height = 0;
    };
    enum class SupplementaryKind { header, footer };

    [[noreturn]] static void throwWrongClass(const std::string& reuseIdentifier);
    BatchUpdates::Hooks batchHooks();
    void ensureGeometry();
    void resolveHeights();
    void placeRows();
    double resolveRowHeight(const IndexPath& indexPath, bool& automatic);
    double resolveSupplementaryHeight(SupplementaryKind kind, std::size_t section, bool& automatic);
    double estimatedHeight() const;
    double separatorHeight() const;
    gfx::Rect floatingRect(SupplementaryKind kind, std::size_t section) const;

    void updateVisibleContent();
    void placeVisibleContent();
    void enqueueCell(const std::shared_ptr<TableViewCell>& cell);
    void enqueueSupplementary(const std::shared_ptr<View>& view);
    // Asks the data source for the row's cell and shows it.
    std::shared_ptr<TableViewCell> showCell(const IndexPath& indexPath);
    // What happens to a cell whose row leaves the screen.
    VisibleCells<TableViewCell>::Gone cellGone(std::shared_ptr<TableViewDelegate> d);
    std::shared_ptr<View> obtainSupplementary(SupplementaryKind kind, std::size_t section);
    void configureSeparator(TableViewCell& cell, const IndexPath& indexPath);
    double measureCell(TableViewCell& cell);
    double measureSupplementary(View& view);
    void dropAllVisible();
    void clampOffsetToContent();

    void applyUpdates(const IndexPathUpdates& updates);

    void selectByTouch(const IndexPath& indexPath);
    void unhighlight();
    std::optional<IndexPath> rowAtTouch(const TouchSet& touches) const;

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;

    double rowHeight_ = automaticDimension;
    double estimatedRowHeight_ = automaticDimension;
    double sectionHeaderHeight_ = automaticDimension;
    double sectionFooterHeight_ = automaticDimension;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
    gfx::Color separatorColor_;
    gfx::EdgeInsets separatorInset_{0, 16, 0, 0};
    bool allowsSelection_ = true;

    ReusePool<TableViewCell> cellPool_{"TableView", "cell"};
    ReusePool<TableViewHeaderFooterView> headerPool_{"TableView", "header or footer view"};

    BatchUpdates updates_;
    bool geometryValid_ = false;
    double geometryWidth_ = -1;
    std::vector<SectionGeometry> sections_;
    std::unordered_map<IndexPath, double> measuredRows_;
    std::map<std::pair<int, std::size_t>, double> measuredSupplementary_;

    VisibleCells<TableViewCell> visibleCells_{"TableView", "row"};
    std::map<std::size_t, std::shared_ptr<View>> visibleHeaders_;
    std::map<std::size_t, std::shared_ptr<View>> visibleFooters_;

    std::optional<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    SelectionObservers selectionObservers_;
};

}  // namespace ui
