// Table views: reuse of cells, self-sizing rows, batch updates and their
// errors, section header heights, floating headers, selection by touch.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "ui/ConstraintMaker.h"
#include "ui/TableView.h"

namespace tableviewtests {

using gfx::Rect;
using ui::IndexPath;

// A row that counts its reuses and shows a text (as a tag on its content).
class TextCell : public ui::TableViewCell {
public:
    TextCell(ui::TableViewCellStyle style, std::optional<std::string> id) : ui::TableViewCell(style, std::move(id)) {}
    // The base class does its own reset first; the count then tells how often this cell came back
    // from the pool.
    void prepareForReuse() override {
        ui::TableViewCell::prepareForReuse();
        ++reuses;
    }
    std::string text;
    int reuses = 0;
};

// Rows are strings in sections; heights optional per row.
class Source : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Starts as one empty section, not as no section.
    std::vector<std::vector<std::string>> sections{{}};
    std::vector<std::string> headerTitles;
    std::vector<std::optional<double>> headerHeights;
    // Makes the header view of a section; while it is empty, no section has one.
    std::function<std::shared_ptr<ui::View>(std::size_t)> headerView;
    // Counts all requests since the source was made, so a test takes the difference around the
    // step it looks at.
    int cellRequests = 0;

    std::size_t numberOfSections(ui::TableView&) override { return sections.size(); }
    // s is not checked here or in cellForRowAt: a table that asks beyond the current sections or
    // rows would read out of bounds. Tests that change sections must therefore tell the table.
    std::size_t numberOfRowsInSection(ui::TableView&, std::size_t s) override { return sections[s].size(); }
    std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& table, const IndexPath& ip) override {
        ++cellRequests;
        auto cell = table.dequeueReusableCell<TextCell>("text", ip);
        // A dequeued cell may still carry the text of an earlier row, so the text is set on every
        // request.
        cell->text = sections[ip.section][ip.row()];
        return cell;
    }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, std::size_t s) override {
        // An empty string counts as no title, and the list may be shorter than the sections.
        if (s < headerTitles.size() && !headerTitles[s].empty()) return headerTitles[s];
        return std::nullopt;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView&, std::size_t s) override {
        // nullopt leaves the height to the view, the title or the style, whereas 0 is a real
        // answer and hides the header.
        return s < headerHeights.size() ? headerHeights[s] : std::nullopt;
    }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, std::size_t s) override {
        return headerView ? headerView(s) : nullptr;
    }
};

// rows(3) gives r0, r1, r2, and rows(0) an empty section. The prefix tells the rows of several
// sections apart.
std::vector<std::string> rows(int n, const std::string& prefix = "r") {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

std::string textOf(const std::shared_ptr<ui::TableViewCell>& cell) {
    auto t = std::dynamic_pointer_cast<TextCell>(cell);
    return t ? t->text : std::string("<none>");
}

// The table is 440 points high with 44-point rows, so exactly ten fit. SetUp does not connect the
// source: a test fills or replaces it first and then calls attach().
class TableViewTest : public uicoretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto root = makeScreen();
        table = ui::TableView::make({0, 0, 390, 440});
        table->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
        table->registerCell<TextCell>("text");
        table->setRowHeight(44);
        root->addSubview(table);
        source = std::make_shared<Source>();
    }
    void attach() {
        table->setDataSource(source);
        table->setDelegate(source);
        window->layoutIfNeeded();
    }
    // Counts the cells actually in the view tree, leaving out headers and other subviews. A cell
    // left behind after its row scrolled away would raise this number even when the visible rows
    // look right.
    std::size_t cellSubviews() const {
        std::size_t n = 0;
        for (const auto& v : table->subviews()) n += std::dynamic_pointer_cast<ui::TableViewCell>(v) ? 1 : 0;
        return n;
    }

    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Source> source;
};

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrollingReusesThem) {
    source->sections = {rows(100)};
    attach();
    // 440 points of 44-point rows: rows 0...9, nothing extra.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10u);
    EXPECT_EQ(table->cellsMade(), 10u);
    EXPECT_EQ(cellSubviews(), 10u);
    EXPECT_EQ(table->contentSize(), (gfx::Size{390, 4400}));
    std::vector<std::shared_ptr<ui::TableViewCell>> firstThree;
    // Keeps the cell objects themselves, so that after scrolling the test can tell a reused cell
    // from a newly made one.
    for (std::size_t r = 0; r < 3; ++r) firstThree.push_back(table->cellForRow({r, 0}));

    // 132 is three rows of 44. The visible part ends at 132 + 440 = 572, exactly where row 13
    // starts, so row 13 must not get a cell.
    table->setContentOffset({0, 132});
    window->layoutIfNeeded();
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.front(), (IndexPath{3, 0}));
    EXPECT_EQ(visible.back(), (IndexPath{12, 0}));
    EXPECT_EQ(table->cellsMade(), 10u);  // no new cell: the three that left came back
    EXPECT_EQ(cellSubviews(), 10u);
    for (std::size_t r = 10; r < 13; ++r) {
        auto cell = std::dynamic_pointer_cast<TextCell>(table->cellForRow({r, 0}));
        ASSERT_TRUE(cell);
        EXPECT_NE(std::find(firstThree.begin(), firstThree.end(), cell), firstThree.end()) << r;
        EXPECT_EQ(cell->reuses, 1);  // prepareForReuse ran before the data source filled it
        EXPECT_EQ(cell->text, "r" + std::to_string(r));
        EXPECT_EQ(cell->frame(), (Rect{0, 44.0 * static_cast<double>(r), 390, 44}));
    }
    // A row that has scrolled out has no cell, even though its old cell object lives on under
    // another row.
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TableViewTest, DequeueWithoutRegistrationIsAnErrorAndTheOldFormGivesNull) {
    // The form with an index path must return a cell, so an unknown identifier throws; the form
    // without one may return null, and the caller has to check.
    EXPECT_THROW(table->dequeueReusableCell("nope", IndexPath{0, 0}), std::invalid_argument);
    EXPECT_EQ(table->dequeueReusableCell("nope"), nullptr);
    EXPECT_EQ(table->dequeueReusableHeaderFooterView("nope"), nullptr);
    table->registerCell<ui::TableViewCell>("plain");
    // The identifier is known here, but its registered class is not a TextCell. The mismatch
    // throws and does not come back as a null pointer.
    EXPECT_THROW(table->dequeueReusableCell<TextCell>("plain", IndexPath{0, 0}), std::invalid_argument);
}

TEST_F(TableViewTest, ANullCellFromTheDataSourceIsAClearError) {
    struct NullSource : ui::TableViewDataSource {
        std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
        std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView&, const IndexPath&) override { return nullptr; }
    };
    auto nullSource = std::make_shared<NullSource>();
    table->setDataSource(nullSource);
    try {
        // Setting the data source asks for no cell yet; the request, and with it the error, comes
        // during layout.
        window->layoutIfNeeded();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        // Index paths are printed section first, the reverse of the {row, section} order in the
        // initialisers.
        EXPECT_NE(std::string(e.what()).find("no cell for row [0, 0]"), std::string::npos) << e.what();
    }
}

// A cell whose content is a block of a given height with 10-point margins.
class BlockCell : public ui::TableViewCell {
public:
    // The block starts with no height; the data source sets it for each row. Because all four
    // edges are pinned with an inset of 10, the content view's height follows as the block's
    // height plus 20.
    BlockCell(ui::TableViewCellStyle style, std::optional<std::string> id) : ui::TableViewCell(style, std::move(id)) {
        block = uicoretest::sized(100, 0);
        contentView()->addSubview(block);
        block->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(10); });
    }
    std::shared_ptr<uicoretest::SizedView> block;
};

TEST_F(TableViewTest, AutomaticRowsTakeTheirHeightFromTheContentViewsConstraints) {
    struct BlockSource : ui::TableViewDataSource {
        std::vector<double> heights;
        std::size_t numberOfRowsInSection(ui::TableView&, std::size_t) override { return heights.size(); }
        std::shared_ptr<ui::TableViewCell> cellForRowAt(ui::TableView& t, const IndexPath& ip) override {
            auto cell = t.dequeueReusableCell<BlockCell>("block", ip);
            // Reused cells still have the height of their last row, so it is set again on each
            // request, before the row is measured.
            cell->block->setIntrinsic({100, heights[ip.row()]});
            return cell;
        }
    };
    auto blocks = std::make_shared<BlockSource>();
    for (int i = 0; i < 30; ++i) blocks->heights.push_back(20.0 + i);  // rows of 40, 41, 42, ...
    table->registerCell<BlockCell>("block");
    table->setRowHeight(ui::TableView::automaticDimension);
    table->setEstimatedRowHeight(50);
    // Without a separator the row heights are whole numbers, which lets the rectangles be compared
    // exactly.
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::none);
    table->setDataSource(blocks);
    window->layoutIfNeeded();

    // Rows shown are measured; the rest count as the estimate.
    auto visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    double y = 0;
    for (std::size_t r = 0; r < visible.size(); ++r) {
        // Each row starts where the measured rows above it end: row 2 is at 40 + 41 = 81 with
        // height 42. An estimate of 50 left among the visible rows would shift all the rows below
        // it.
        EXPECT_EQ(table->rectForRow({r, 0}), (Rect{0, y, 390, 40.0 + static_cast<double>(r)})) << r;
        y += 40.0 + static_cast<double>(r);
    }
    // 40 + 41 + ... reaches 440 after 10 rows (40...49 sum to 445).
    EXPECT_EQ(visible.size(), 10u);
    double rest = 50.0 * (30 - 10);
    // The 20 rows not yet shown count 50 each: 445 + 1000 = 1445.
    EXPECT_EQ(table->contentSize().height, 445 + rest);
    EXPECT_EQ(table->cellForRow({9, 0})->contentView()->frame(), (Rect{0, 0, 390, 49}));
    // The pinned edges decide the width, 390 - 20 = 370, over the block's own 100.
    EXPECT_EQ(std::dynamic_pointer_cast<BlockCell>(table->cellForRow({0, 0}))->block->frame(), (Rect{10, 10, 370, 20}));

    // With the separator the row is the content plus one pixel.
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::singleLine);
    window->layoutIfNeeded();
    // One pixel is a third of a point here, a value a double cannot hold exactly, hence the
    // tolerant comparison.
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).size.height, 40 + 1.0 / 3);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TableViewTest, BatchUpdatesKeepCellsWithTheirRows) {
    source->sections = {rows(5)};
    attach();
    auto c1 = table->cellForRow({1, 0});
    auto c2 = table->cellForRow({2, 0});
    auto c4 = table->cellForRow({4, 0});
    // Taken after the first layout, so the difference below covers only what the update asks for.
    int asked = source->cellRequests;

    // Delete row 1, insert two at the top, reload the old row 4.
    source->sections = {{"new0", "new1", "r0", "r2", "r3", "r4*"}};
    // Deletes and reloads name rows as they were before the update, inserts as they are after it,
    // whatever the order of the calls. Old row 1 goes and new rows 0 and 1 come in, so old row 2
    // becomes row 3 and old row 4 becomes row 5: 5 - 1 + 2 = 6 rows, as the source already holds.
    table->performBatchUpdates([&] {
        table->insertRows({{0, 0}, {1, 0}}, ui::TableViewRowAnimation::automatic);
        table->deleteRows({{1, 0}}, ui::TableViewRowAnimation::fade);
        table->reloadRows({{4, 0}}, ui::TableViewRowAnimation::none);
    });
    // Cells for the new rows are asked for at once; kept rows keep theirs.
    EXPECT_EQ(source->cellRequests - asked, 3);
    // The very same cell object has moved from row 2 to row 3.
    EXPECT_EQ(table->cellForRow({3, 0}), c2);
    EXPECT_EQ(textOf(table->cellForRow({3, 0})), "r2");
    EXPECT_EQ(textOf(table->cellForRow({0, 0})), "new0");
    EXPECT_EQ(textOf(table->cellForRow({5, 0})), "r4*");
    std::vector<std::string> shown;
    for (const auto& ip : table->indexPathsForVisibleRows()) shown.push_back(textOf(table->cellForRow(ip)));
    EXPECT_EQ(shown, (std::vector<std::string>{"new0", "new1", "r0", "r2", "r3", "r4*"}));
    EXPECT_EQ(table->cellForRow({3, 0})->frame().origin.y, 132);
    // The deleted and reloaded rows' cells went to the pool and came back.
    EXPECT_EQ(table->cellsMade(), 6u);
    (void)c1;
    (void)c4;

    // Sections: delete the first, insert one after.
    source->sections = {{"b0"}, {"c0", "c1"}};
    // The same index rule holds for sections: old section 0 goes, new sections 0 and 1 come in, 1
    // - 1 + 2 = 2. The counts are settled at endUpdates(), so the source must hold the new
    // sections by then.
    table->beginUpdates();
    table->deleteSections({0}, ui::TableViewRowAnimation::fade);
    table->insertSections({0, 1}, ui::TableViewRowAnimation::fade);
    table->endUpdates();
    shown.clear();
    for (const auto& ip : table->indexPathsForVisibleRows()) shown.push_back(textOf(table->cellForRow(ip)));
    EXPECT_EQ(shown, (std::vector<std::string>{"b0", "c0", "c1"}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TableViewTest, ADataSourceThatDisagreesWithTheUpdateIsAnErrorAndTheTableShowsWhatItHolds) {
    source->sections = {rows(3)};
    attach();
    // after is what the source holds when update runs, and message is a part of the error text
    // that must appear.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> after;
        std::function<void(ui::TableView&)> update;
        const char* message;
    };
    // Every case starts from three rows. An insert is checked against the new data: row 3 needs at
    // least four rows, but there are three. A delete is checked against the old data, hence "only
    // contains 3 rows" although the source already has two. In the count case 3 + 1 = 4 does not
    // match 5. In the sections case a reload changes no count, so one section cannot become two.
    std::vector<Case> cases = {
        {"insert without new data",
         {rows(3)},
         [](ui::TableView& t) {
             t.insertRows({{3, 0}}, ui::TableViewRowAnimation::fade);
         },
         "attempt to insert row 3 into section 0, but there are only 3 rows"},
        {"count off by one",
         {rows(5)},
         [](ui::TableView& t) {
             t.insertRows({{3, 0}}, ui::TableViewRowAnimation::fade);
         },
         "The number of rows contained in an existing section after the update (5) must be equal to the number of "
         "rows contained in that section before the update (3), plus or minus the number of rows inserted or "
         "deleted from that section (1 inserted, 0 deleted)"},
        {"delete a row that is not there",
         {rows(2)},
         [](ui::TableView& t) {
             t.deleteRows({{7, 0}}, ui::TableViewRowAnimation::fade);
         },
         "attempt to delete row 7 from section 0 which only contains 3 rows"},
        {"sections",
         {rows(3), rows(1)},
         [](ui::TableView& t) { t.reloadSections({0}, ui::TableViewRowAnimation::fade); },
         "invalid number of sections"},
        {"delete and reload one row",
         {rows(2)},
         [](ui::TableView& t) {
             t.beginUpdates();
             t.deleteRows({{1, 0}}, ui::TableViewRowAnimation::fade);
             t.reloadRows({{1, 0}}, ui::TableViewRowAnimation::fade);
             t.endUpdates();
         },
         "attempt to delete and reload the same index path ([0, 1])"},
    };
    for (const auto& c : cases) {
        // Goes back to three rows through a full reload, so no case depends on what the previous
        // error left behind.
        source->sections = {rows(3)};
        table->reloadData();
        window->layoutIfNeeded();
        // The data changes before the update is announced, the order in which a real data source
        // would do it.
        source->sections = c.after;
        try {
            c.update(*table);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const ui::BatchUpdateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
        // No half-applied state: the next layout shows the data source's rows.
        window->layoutIfNeeded();
        std::size_t expected = 0;
        // At most ten rows fit on the screen. In the case with two sections this gives 3 + 1 = 4.
        for (const auto& s : c.after) expected += std::min<std::size_t>(s.size(), 10);
        EXPECT_EQ(table->indexPathsForVisibleRows().size(), expected) << c.name;
        EXPECT_EQ(table->numberOfSections(), c.after.size()) << c.name;
    }
}

TEST_F(TableViewTest, SectionHeaderHeights) {
    // One way of giving a section header, and the height it must get. Both sections of the table
    // use the same values, so the position of section 1 also reveals the height of section 0.
    struct Case {
        const char* name;
        ui::TableViewStyle style;
        std::optional<double> delegateHeight;
        std::string title;
        double viewHeight;  // < 0: no view
        double expected;
    };
    // A height from the delegate comes first, even 0 or one that differs from the view's.
    // Otherwise a view is sized by its constraints, then a title gives the style's title height.
    // With none of these a plain table has no header, while a grouped one keeps a gap of 18.
    const std::vector<Case> cases = {
        {"plain, nothing", ui::TableViewStyle::plain, std::nullopt, "", -1, 0},
        {"grouped, nothing", ui::TableViewStyle::grouped, std::nullopt, "", -1, 18},
        {"plain, title", ui::TableViewStyle::plain, std::nullopt, "Title", -1, 28},
        {"grouped, title", ui::TableViewStyle::grouped, std::nullopt, "Title", -1, 38},
        {"delegate height wins", ui::TableViewStyle::plain, 109, "Title", 50, 109},
        {"delegate height with a view", ui::TableViewStyle::grouped, 36, "", 80, 36},
        {"view sized by its constraints", ui::TableViewStyle::plain, std::nullopt, "", 57, 57},
        {"zero from the delegate", ui::TableViewStyle::grouped, 0, "Title", 50, 0},
    };
    for (const auto& c : cases) {
        // The style is given when a table is made, so each case builds its own.
        auto t = ui::TableView::make({0, 0, 390, 600}, c.style);
        t->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
        t->registerCell<TextCell>("text");
        t->setRowHeight(44);
        window->subviews().front()->addSubview(t);
        auto s = std::make_shared<Source>();
        s->sections = {rows(2), rows(2)};
        s->headerTitles = {c.title, c.title};
        s->headerHeights = {c.delegateHeight, c.delegateHeight};
        if (c.viewHeight >= 0) {
            double h = c.viewHeight;
            // h is captured by value because the closure is called during layout, after this block
            // has ended.
            s->headerView = [h](std::size_t) {
                auto header = ui::TableViewHeaderFooterView::make();
                auto body = uicoretest::sized(50, h);
                header->addSubview(body);
                // Pinning all edges lets the body's height of h determine the header's height.
                body->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
                return header;
            };
        }
        t->setDataSource(s);
        t->setDelegate(s);
        window->layoutIfNeeded();
        EXPECT_EQ(t->rectForHeaderInSection(1).size.height, c.expected) << c.name;
        double footer = c.style == ui::TableViewStyle::grouped ? 18 : 0;
        // Above row 0 of section 1 lie two headers, two rows of 44 and the footer of section 0,
        // which is 18 only in the grouped style. For "grouped, title" that is 2 * 38 + 88 + 18 =
        // 182.
        EXPECT_EQ(t->rectForRow({0, 1}).origin.y, 2 * c.expected + 88 + footer) << c.name;
        // Height alone makes no view: the grouped gap of 18 has neither title nor view, so
        // headerView() is null, and so it is at height 0 despite a title.
        bool shown = c.expected > 0 && (c.viewHeight >= 0 || !c.title.empty());
        EXPECT_EQ(t->headerView(0) != nullptr, shown) << c.name;
        if (shown) {
            EXPECT_EQ(t->headerView(0)->frame(), (Rect{0, 0, 390, c.expected})) << c.name;
        }
        // Taken off the screen so that the next case's layout does not include this table.
        t->removeFromSuperview();
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(TableViewTest, PlainHeadersStayAtTheTopWhileTheirSectionPasses) {
    // With a title header of 28 and 20 rows of 44, section A is 28 + 880 = 908 points long, and
    // B's header starts there.
    source->sections = {rows(20, "a"), rows(20, "b")};
    source->headerTitles = {"A", "B"};
    attach();
    auto header = table->headerView(0);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame().origin.y, 0);
    table->setContentOffset({0, 300});
    window->layoutIfNeeded();
    // The header follows the offset exactly, since section A still has more than 28 points left
    // below 300.
    EXPECT_EQ(table->headerView(0)->frame().origin.y, 300);
    // Section A ends at 28 + 880: its header is pushed up by B's.
    table->setContentOffset({0, 890});
    window->layoutIfNeeded();
    // At offset 890 a header at the top would reach 918 and cover B's at 908, so A's sits at 880,
    // partly scrolled out.
    EXPECT_EQ(table->headerView(0)->frame().origin.y, 908 - 28);
    EXPECT_EQ(table->headerView(1)->frame().origin.y, 908);
    table->setContentOffset({0, 1000});
    window->layoutIfNeeded();
    // Section A lies wholly above 1000, so its header is gone and B's has taken over the top edge.
    EXPECT_EQ(table->headerView(0), nullptr);
    EXPECT_EQ(table->headerView(1)->frame().origin.y, 1000);
}

// A finger that goes down and up at one point of the window.
void tap(const std::shared_ptr<ui::Window>& window, gfx::Point at) {
    auto hit = window->hitTest(at, nullptr);
    ASSERT_TRUE(hit);
    auto touch = std::make_shared<ui::Touch>(window, hit, at, 0);
    ui::Event down;
    down.addTouch(touch);
    window->sendEvent(down);
    touch->update(ui::TouchPhase::ended, at, 0.05);
    ui::Event up;
    up.addTouch(touch);
    window->sendEvent(up);
}

TEST_F(TableViewTest, ATapSelectsItsRowAndTheNextTapMovesTheSelection) {
    // Supplies the rows like Source and also writes down the delegate calls in one list, so that
    // their order across different methods can be compared.
    struct Recorder : Source {
        std::vector<std::string> log;
        void didHighlightRowAt(ui::TableView&, const IndexPath& ip) override {
            log.push_back("hl " + ip.description());
        }
        void didUnhighlightRowAt(ui::TableView&, const IndexPath& ip) override {
            log.push_back("unhl " + ip.description());
        }
        void didSelectRowAt(ui::TableView&, const IndexPath& ip) override { log.push_back("sel " + ip.description()); }
        void didDeselectRowAt(ui::TableView&, const IndexPath& ip) override {
            log.push_back("desel " + ip.description());
        }
    };
    auto recorder = std::make_shared<Recorder>();
    recorder->sections = {rows(5)};
    // Replaced before attach(), which then installs the recorder as data source and delegate; the
    // local pointer keeps access to the log.
    source = recorder;
    attach();
    std::vector<std::pair<IndexPath, bool>> observed;
    table->addSelectionObserver([&](const IndexPath& ip, bool on) { observed.push_back({ip, on}); });

    tap(window, {100, 100});  // row 2 (88...132)
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{2, 0}));
    EXPECT_TRUE(table->cellForRow({2, 0})->isSelected());
    tap(window, {100, 10});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));
    EXPECT_FALSE(table->cellForRow({2, 0})->isSelected());
    // The highlight comes and goes before the selection changes, and the old row is deselected
    // before the new one is selected.
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"hl [0, 2]", "unhl [0, 2]", "sel [0, 2]", "hl [0, 0]",
                                                       "unhl [0, 0]", "desel [0, 2]", "sel [0, 0]"}));
    // Row 2 on, row 2 off, row 0 on: observers hear of deselections too, but not of highlights.
    EXPECT_EQ(observed.size(), 3u);

    // Switching selection off also clears the current one, before any further touch.
    table->setAllowsSelection(false);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    // Tapped twice, so a selection that merely toggled or came late would be noticed as well.
    tap(window, {100, 10});
    tap(window, {100, 10});
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

}  // namespace tableviewtests
