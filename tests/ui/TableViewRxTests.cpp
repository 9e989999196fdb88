// Reactive table binding: items from a relay, sectioned reload data
// sources, selection streams, and the cross-dissolve reload the module's
// document pages run.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/EventDispatcher.h"
#include "ui/TableViewRx.h"
#include "ui/ViewAnimation.h"

namespace tableviewrxtests {

using ui::IndexPath;

class NamedCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    std::string name;
    int configured = 0;
};

struct Term {
    std::string contents;
};

// Item names the row model, which the data source hands to its cell closure as the last argument.
// The title is not passed along; the closure looks it up through sectionModels().
struct TermSection {
    using Item = Term;
    std::vector<Term> items;
    std::string title;
};

class TableViewRxTest : public uicoretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        auto root = makeScreen();
        table = ui::TableView::make({0, 0, 390, 440});
        // Without inset adjustment row 0 starts at y 0, so with 50-point rows row r covers 50r to
        // 50r + 50. The touch points below rely on this.
        table->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
        table->setRowHeight(50);
        table->registerCell<NamedCell>("named");
        root->addSubview(table);
    }
    // The names of the visible rows from top to bottom. The cast is not checked, so each visible
    // row must have a NamedCell.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const auto& ip : table->indexPathsForVisibleRows()) {
            out.push_back(std::dynamic_pointer_cast<NamedCell>(table->cellForRow(ip))->name);
        }
        return out;
    }
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TableViewRxTest, ItemsFromARelayFillTheTableAndEachListReloadsIt) {
    rx::BehaviorRelay<std::vector<std::string>> names({"SKT", "KT"});
    rx::DisposeBag bag;
    table->rx()
        .items<NamedCell>(names, "named",
                          [](std::size_t row, const std::string& name, NamedCell& cell) {
                              // The row number goes into the name, so the comparison also shows
                              // which index the binding passed.
                              cell.name = std::to_string(row) + ":" + name;
                              ++cell.configured;
                          })
        .disposed(bag);
    window->layoutIfNeeded();
    EXPECT_EQ(shown(), (std::vector<std::string>{"0:SKT", "1:KT"}));

    // The relay's new list reloads the table without a call to reloadData(); the layout pass then
    // brings in the cells.
    names.accept({"LG U+", "SKT", "KT"});
    window->layoutIfNeeded();
    EXPECT_EQ(shown(), (std::vector<std::string>{"0:LG U+", "1:SKT", "2:KT"}));
    EXPECT_EQ(table->cellsMade(), 3u);  // the two cells came back from the pool

    // The binding's end takes its data source off the table.
    bag = rx::DisposeBag();
    EXPECT_EQ(table->dataSource(), nullptr);
    // A value sent after disposal must not reach the table, so no rows appear.
    names.accept({"x"});
    window->layoutIfNeeded();
    EXPECT_TRUE(table->indexPathsForVisibleRows().empty());
}

TEST_F(TableViewRxTest, SelectionStreamsGiveIndexPathsAndModels) {
    rx::BehaviorRelay<std::vector<std::string>> names({"a", "b", "c"});
    rx::DisposeBag bag;
    table->rx()
        .items<NamedCell>(names, "named", [](std::size_t, const std::string& n, NamedCell& c) { c.name = n; })
        .disposed(bag);
    std::vector<IndexPath> selected, deselected;
    std::vector<std::string> models;
    table->rx().itemSelected().subscribe([&](const IndexPath& ip) { selected.push_back(ip); }).disposed(bag);
    table->rx().itemDeselected().subscribe([&](const IndexPath& ip) { deselected.push_back(ip); }).disposed(bag);
    table->rx()
        .modelSelected<std::string>()
        .subscribe([&](const std::string& m) { models.push_back(m); })
        .disposed(bag);
    bool failed = false;
    // A wrong model type is reported through the stream's error handler, not as an exception at
    // the call, so failed is read after the taps.
    table->rx().modelSelected<int>().subscribe([](int) {}, [&](rx::Error) { failed = true; }).disposed(bag);
    window->layoutIfNeeded();

    // y 75 lies in row 1 (50...100) and y 125 in row 2 (100...150).
    ui::EventDispatcher::tap(window, {100, 75});
    ui::EventDispatcher::tap(window, {100, 125});
    // An IndexPath is written row first, then section: {1, 0} is row 1 of section 0.
    EXPECT_EQ(selected, (std::vector<IndexPath>{{1, 0}, {2, 0}}));
    // Selecting row 2 takes the selection off row 1, which gives the single deselection.
    EXPECT_EQ(deselected, (std::vector<IndexPath>{{1, 0}}));
    EXPECT_EQ(models, (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(failed);  // the items are strings

    // A drag is no selection.
    ui::EventDispatcher::drag(window, {100, 25}, {0, 100}, 0.2);
    // Work the drag left on the main queue runs to its end first, so a late selection would still
    // be counted.
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(selected.size(), 2u);
}

TEST_F(TableViewRxTest, SectionedReloadDataSourceAndTheCrossDissolveReload) {
    rx::BehaviorRelay<std::vector<TermSection>> sections(
        {TermSection{{Term{"a"}}, "first"}, TermSection{{Term{"b"}, Term{"c"}}, "second"}});
    using DataSource = ui::TableViewSectionedReloadDataSource<TermSection>;
    int configured = 0;
    auto dataSource =
        std::make_shared<DataSource>([&](DataSource& ds, ui::TableView& tv, const IndexPath& ip, const Term& term) {
            ++configured;
            auto cell = tv.dequeueReusableCell<NamedCell>("named", ip);
            // The section title comes from the data source's current models, so it belongs to the
            // same list as the term.
            cell->name = ds.sectionModels()[ip.section].title + "/" + term.contents;
            return cell;
        });
    rx::DisposeBag bag;
    table->rx().items(dataSource, sections).disposed(bag);
    window->layoutIfNeeded();
    EXPECT_EQ(shown(), (std::vector<std::string>{"first/a", "second/b", "second/c"}));
    EXPECT_EQ(dataSource->item({1, 1}).contents, "c");
    // Row 0 of section 5, when there are two sections: item() checks its range and throws.
    EXPECT_THROW(dataSource->item({0, 5}), std::out_of_range);

    // The module's fold reload: reloadData inside a 0.1 s cross-dissolve.
    sections.accept({TermSection{{Term{"z"}}, "only"}});
    bool finished = false;
    ui::View::transition(
        table, 0.1, ui::AnimationOptions::transitionCrossDissolve, [&] { table->reloadData(); },
        [&](bool done) { finished = done; });
    window->layoutIfNeeded();
    // The new row is in place as soon as the layout has run, while the completion still waits for
    // the dissolve to end.
    EXPECT_EQ(shown(), (std::vector<std::string>{"only/z"}));
    EXPECT_FALSE(finished);
    // Moves the queue's time just past the 0.1 s duration, so the completion runs without real
    // waiting.
    dispatch::MainQueue::shared().advance(0.11);
    EXPECT_TRUE(finished);
    // A null data source is refused when the binding is made, not at the first layout.
    EXPECT_THROW(table->rx().items(std::shared_ptr<DataSource>(), sections), std::invalid_argument);
}

}  // namespace tableviewrxtests
