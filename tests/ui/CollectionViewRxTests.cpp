// Reactive collection binding: the animated sectioned data source (a
// filtered grid keeps the cells of items that stay), the differences it
// computes, item lists and selection streams.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/CollectionViewRx.h"
#include "ui/EventDispatcher.h"

namespace collectionviewrxtests {

using ui::IndexPath;

// The code alone is the identity, while equality also compares the title. This gap lets a renamed
// bank count as the same item with new content, which is reloaded and not deleted and inserted.
struct Bank {
    std::string code;
    std::string title;
    std::string identity() const { return code; }
    friend bool operator==(const Bank& a, const Bank& b) { return a.code == b.code && a.title == b.title; }
};

// Pairs a section's own identity with its items. Item names the element type for the templates
// that take a section type.
struct BankSection {
    using Item = Bank;
    std::string id;
    std::vector<Bank> items;
    std::string identity() const { return id; }
};

// Keeps the text it was last configured with, so tests can read what a visible cell stands for.
class BankCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    std::string shows;
};

// Titles are derived from the codes, so two calls with the same code give separate but equal
// banks.
std::vector<Bank> banks(const std::vector<std::string>& codes) {
    std::vector<Bank> out;
    for (const auto& c : codes) out.push_back({c, "bank " + c});
    return out;
}

// Deleted and reloaded positions refer to the old list, inserted ones to the new. Filtering a, b,
// c, d down to b, d therefore deletes items 0 and 2, and growing b to a, b, c inserts items 0 and
// 2.
TEST(SectionedDifferencesTest, ChangesBetweenTwoLists) {
    using Sections = std::vector<BankSection>;
    // The expected values are written in the order reloadAll, deleted sections, inserted sections,
    // then deleted, inserted and reloaded items. An index path is item first, then section.
    struct Case {
        const char* name;
        Sections before, after;
        ui::SectionedChanges expected;
    };
    auto section = [](const std::string& id, const std::vector<std::string>& codes) {
        return BankSection{id, banks(codes)};
    };
    // Becomes the new list of the reload case. Its renamed b sits at 1 there but at 2 in the old
    // list x, a, b, and the expected reload is {2, 0}.
    Sections edited{section("s", {"a", "b"})};
    edited[0].items[1].title = "renamed";
    const std::vector<Case> cases = {
        {"same", {section("s", {"a", "b"})}, {section("s", {"a", "b"})}, {}},
        {"filtered",
         {section("s", {"a", "b", "c", "d"})},
         {section("s", {"b", "d"})},
         {false, {}, {}, {{0, 0}, {2, 0}}, {}, {}}},
        {"grown", {section("s", {"b"})}, {section("s", {"a", "b", "c"})}, {false, {}, {}, {}, {{0, 0}, {2, 0}}, {}}},
        {"moved: delete and insert",
         {section("s", {"a", "b", "c"})},
         {section("s", {"c", "a", "b"})},
         {false, {}, {}, {{2, 0}}, {{0, 0}}, {}}},
        {"equal identity, new content: reload at the old place",
         {section("s", {"x", "a", "b"})},
         edited,
         {false, {}, {}, {{0, 0}}, {}, {{2, 0}}}},
        {"sections come and go",
         {section("s1", {"a"}), section("s2", {"b"})},
         {section("s2", {"b"}), section("s3", {"c"})},
         {false, {0}, {1}, {}, {}, {}}},
        {"an identity used twice", {section("s", {"a"})}, {section("s", {"a", "a"})}, {true, {}, {}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        auto got = ui::sectionedDifferences(c.before, c.after);
        EXPECT_EQ(got.reloadAll, c.expected.reloadAll) << c.name;
        EXPECT_EQ(got.deletedSections, c.expected.deletedSections) << c.name;
        EXPECT_EQ(got.insertedSections, c.expected.insertedSections) << c.name;
        EXPECT_EQ(got.deletedItems, c.expected.deletedItems) << c.name;
        EXPECT_EQ(got.insertedItems, c.expected.insertedItems) << c.name;
        EXPECT_EQ(got.reloadedItems, c.expected.reloadedItems) << c.name;
    }
}

class CollectionViewRxTest : public uicoretest::CoreTest {
protected:
    // Three items of 100 fit in a line of 342, since 3 * 100 + 2 * 6 = 312 and a fourth would need
    // 418. The spare width goes between them, (342 - 300) / 2 = 21, which puts them at x = 0, 121
    // and 242.
    void SetUp() override {
        CoreTest::SetUp();
        auto root = makeScreen();
        auto layout = ui::CollectionViewFlowLayout::make();
        layout->setItemSize({100, 120});
        layout->setMinimumLineSpacing(15);
        layout->setMinimumInteritemSpacing(6);
        grid = ui::CollectionView::make({24, 0, 342, 600}, layout);
        // Stops the screen's safe area from shifting the content, since the tests use exact
        // positions.
        grid->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
        grid->registerCell<BankCell>("bank");
        root->addSubview(grid);
    }
    // Reads the visible cells and not the data, so it proves what is on display. The expected
    // lists rely on the paths coming in item order.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (const auto& ip : grid->indexPathsForVisibleItems()) {
            out.push_back(std::dynamic_pointer_cast<BankCell>(grid->cellForItem(ip))->shows);
        }
        return out;
    }
    std::shared_ptr<ui::CollectionView> grid;
};

TEST_F(CollectionViewRxTest, AFilteredGridKeepsTheCellsOfBanksThatStay) {
    using DataSource = ui::CollectionViewSectionedAnimatedDataSource<BankSection>;
    // Counts how often the data source is asked for a cell, which is how the test tells kept cells
    // from rebuilt ones.
    int configured = 0;
    auto dataSource =
        std::make_shared<DataSource>([&](DataSource&, ui::CollectionView& cv, const IndexPath& ip, const Bank& bank) {
            ++configured;
            auto cell = cv.dequeueReusableCell<BankCell>("bank", ip);
            cell->shows = bank.title;
            return cell;
        });
    rx::BehaviorRelay<std::vector<BankSection>> sections({BankSection{"banks", banks({"KB", "NH", "SH", "WR"})}});
    rx::DisposeBag bag;
    // The binding lasts as long as the bag, so the bag has to stay in scope for the whole test.
    grid->rx().items(dataSource, sections).disposed(bag);
    window->layoutIfNeeded();
    EXPECT_EQ(shown(), (std::vector<std::string>{"bank KB", "bank NH", "bank SH", "bank WR"}));
    EXPECT_EQ(configured, 4);
    // SH is the third item at this point. The pointer is kept to compare the cell object itself
    // after the filtering.
    auto shCell = grid->cellForItem({2, 0});

    // A search keeps NH and SH (new objects, equal) and drops the rest.
    sections.accept({BankSection{"banks", banks({"NH", "SH"})}});
    EXPECT_EQ(configured, 4);  // nothing asked again
    // The very same cell, now at item 1: it was moved along and not configured anew.
    EXPECT_EQ(grid->cellForItem({1, 0}), shCell);
    EXPECT_EQ(shown(), (std::vector<std::string>{"bank NH", "bank SH"}));
    EXPECT_EQ(grid->cellForItem({1, 0})->frame().origin.x, 242);  // the line's end

    // A renamed bank is reloaded, a new one inserted.
    auto next = banks({"NH", "SH", "IBK"});
    // Same code, new title: the identity still matches but equality fails, which asks for a
    // reload.
    next[0].title = "NongHyup";
    sections.accept({BankSection{"banks", next}});
    // Four cells at first, plus one for the renamed NH and one for the new IBK. SH is not asked
    // for again.
    EXPECT_EQ(configured, 6);
    EXPECT_EQ(shown(), (std::vector<std::string>{"NongHyup", "bank SH", "bank IBK"}));
    EXPECT_EQ(dataSource->item({2, 0}).code, "IBK");

    // Lists that cannot be told apart reload everything and say so.
    sections.accept({BankSection{"banks", banks({"A", "A"})}});
    window->layoutIfNeeded();
    EXPECT_EQ(shown(), (std::vector<std::string>{"bank A", "bank A"}));
    // Fatal when empty, because back() on the next line needs at least one warning.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find("identity is used twice"), std::string::npos);
}

TEST_F(CollectionViewRxTest, ItemListAndModelSelection) {
    rx::BehaviorRelay<std::vector<Bank>> list(banks({"KB", "NH", "SH"}));
    rx::DisposeBag bag;
    grid->rx()
        .items<BankCell>(list, "bank", [](std::size_t, const Bank& b, BankCell& cell) { cell.shows = b.code; })
        .disposed(bag);
    std::vector<std::string> picked;
    // The stream delivers the bank itself, so the subscriber never has to look up an index path.
    grid->rx().modelSelected<Bank>().subscribe([&](const Bank& b) { picked.push_back(b.code); }).disposed(bag);
    window->layoutIfNeeded();
    EXPECT_EQ(shown(), (std::vector<std::string>{"KB", "NH", "SH"}));
    // The middle of the third cell: 24 for the grid's origin, 242 for the cell's offset, and half
    // of its 100 x 120 size. The layout pass above is needed first, or there would be no cell to
    // hit.
    ui::EventDispatcher::tap(window, {24 + 242 + 50, 60});
    EXPECT_EQ(picked, (std::vector<std::string>{"SH"}));
    // A new list replaces the old one through the same binding; nothing has to be bound again.
    list.accept(banks({"WR"}));
    window->layoutIfNeeded();
    EXPECT_EQ(shown(), (std::vector<std::string>{"WR"}));
}

}  // namespace collectionviewrxtests
