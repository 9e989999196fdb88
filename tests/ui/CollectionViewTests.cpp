// Collection views with the flow layout: frames, reuse, batch updates,
// selection and self-sizing items.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestSupport.h"
#include "ui/CollectionView.h"
#include "ui/CollectionViewFlowLayout.h"
#include "ui/ConstraintMaker.h"
#include "ui/EventDispatcher.h"

namespace collectionviewtests {

using gfx::Rect;
using gfx::Size;
using ui::IndexPath;

// Tile with a text the source fills in and a counter that tells a recycled cell from a newly made
// one.
class TileCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    // The base class does its own reset first. A cell still on its first item has zero reuses; one
    // taken back from the pool once has 1.
    void prepareForReuse() override {
        ui::CollectionViewCell::prepareForReuse();
        ++reuses;
    }
    std::string text;
    int reuses = 0;
};

class Header : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
};

// Serves as both data source and flow layout delegate. Tests write its members directly, so a
// change to sections has to be announced to the collection view, or followed by a reload, before
// the view's counts agree with it again.
struct Source : ui::CollectionViewDataSource, ui::CollectionViewDelegateFlowLayout {
    // Starts as one empty section, not as no sections, so section 0 can be indexed from the start.
    std::vector<std::vector<std::string>> sections{{}};
    // May be shorter than the section: items past its end, and nullopt entries, fall back to the
    // layout's item size.
    std::vector<std::optional<Size>> sizes;  // per item of section 0
    std::optional<gfx::EdgeInsets> insetOfSection1;
    std::vector<std::string> log;

    std::size_t numberOfSections(ui::CollectionView&) override { return sections.size(); }
    std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t s) override { return sections[s].size(); }
    // The text is set on each dequeue because a recycled cell still carries that of its former
    // item.
    std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& cv, const IndexPath& ip) override {
        auto cell = cv.dequeueReusableCell<TileCell>("tile", ip);
        cell->text = sections[ip.section][ip.item];
        return cell;
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(ui::CollectionView& cv,
                                                                                  const std::string& kind,
                                                                                  const IndexPath& ip) override {
        return cv.dequeueReusableSupplementaryView(kind, "header", ip);
    }
    // The index check comes before the subscript, so an empty sizes list means the layout's item
    // size throughout.
    std::optional<Size> sizeForItemAt(ui::CollectionView&, ui::CollectionViewLayout&, const IndexPath& ip) override {
        if (ip.section == 0 && ip.item < sizes.size()) return sizes[ip.item];
        return std::nullopt;
    }
    // Just section 1 can override its inset; for the others nullopt leaves the layout's own
    // section inset in force.
    std::optional<gfx::EdgeInsets> insetForSectionAt(ui::CollectionView&, ui::CollectionViewLayout&,
                                                     std::size_t s) override {
        return s == 1 ? insetOfSection1 : std::nullopt;
    }
    // Selections and deselections go to one log, so a test can check their order relative to each
    // other.
    void didSelectItemAt(ui::CollectionView&, const IndexPath& ip) override {
        log.push_back("sel " + ip.description());
    }
    void didDeselectItemAt(ui::CollectionView&, const IndexPath& ip) override {
        log.push_back("desel " + ip.description());
    }
};

// Makes numbered texts: items(2, "a") gives a0 and a1. Zero or a negative count gives an empty
// list.
std::vector<std::string> items(int n, const std::string& prefix = "i") {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

class CollectionViewTest : public uicoretest::CoreTest {
protected:
    // The layout is made anew for each test because a layout can belong to one collection view at
    // a time. The view itself waits for makeGrid, so that a test can fill the source and adjust
    // the layout first.
    void SetUp() override {
        CoreTest::SetUp();
        root = makeScreen();
        layout = ui::CollectionViewFlowLayout::make();
        source = std::make_shared<Source>();
    }
    // The bank grid: 100 x 120 tiles, 15 between lines, 6 between items, in
    // a 342-point-wide collection.
    std::shared_ptr<ui::CollectionView> makeGrid(Rect frame = {24, 0, 342, 400}) {
        // These setters overwrite what a test set earlier for the same properties; insets, header
        // size and scroll direction are left alone and may be set before or after.
        layout->setItemSize({100, 120});
        layout->setMinimumLineSpacing(15);
        layout->setMinimumInteritemSpacing(6);
        auto cv = ui::CollectionView::make(frame, layout);
        // Keeps safe area insets out of the content, so that the expected frames and tap points
        // follow from the numbers above alone.
        cv->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
        // Registration must precede the first layout pass, since dequeuing an unregistered
        // identifier throws.
        cv->registerCell<TileCell>("tile");
        cv->registerSupplementaryView<Header>(ui::collectionElementKindSectionHeader, "header");
        root->addSubview(cv);
        cv->setDataSource(source);
        cv->setDelegate(source);
        return cv;
    }
    // Reads the layout's attributes and not the cells, so items scrolled out of view, which have
    // no cell, are included.
    std::vector<Rect> frames(ui::CollectionView& cv, std::size_t section = 0) {
        std::vector<Rect> out;
        for (std::size_t i = 0; i < cv.numberOfItems(section); ++i) {
            out.push_back(cv.layoutAttributesForItem({i, section})->frame);
        }
        return out;
    }
    // Texts in the order of the visible index paths. Each visible item must already have a
    // TileCell, so a layout pass has to come first.
    std::vector<std::string> shownTexts(ui::CollectionView& cv) {
        std::vector<std::string> out;
        for (const auto& ip : cv.indexPathsForVisibleItems()) {
            out.push_back(std::dynamic_pointer_cast<TileCell>(cv.cellForItem(ip))->text);
        }
        return out;
    }

    std::shared_ptr<ui::View> root;
    std::shared_ptr<ui::CollectionViewFlowLayout> layout;
    std::shared_ptr<Source> source;
};

TEST_F(CollectionViewTest, FlowLayoutFrames) {
    struct Case {
        const char* name;
        std::function<void(ui::CollectionViewFlowLayout&, Source&)> setup;
        int count;
        std::vector<Rect> expected;
        Size content;
    };
    // Three tiles need 300 + 2 * 6 = 312 of the 342 points and a fourth would need 418. The 42
    // left over make two gaps of 21, hence x = 0, 121 and 242. Two tiles on the last line get one
    // gap of 142. A single tile sits at (342 - 100) / 2 = 121.
    const std::vector<Case> cases = {
        {"full lines are spread edge to edge, the last too",
         [](auto&, auto&) {},
         5,
         {{0, 0, 100, 120}, {121, 0, 100, 120}, {242, 0, 100, 120}, {0, 135, 100, 120}, {242, 135, 100, 120}},
         {342, 255}},
        {"an item alone is centred", [](auto&, auto&) {}, 1, {{121, 0, 100, 120}}, {342, 120}},
        {"insets and a header",
         [](ui::CollectionViewFlowLayout& l, auto&) {
             // The insets are top 10, left 20, bottom 30, right 40, which leaves 282 points
             // across: two tiles a line, the second at 20 + 282 - 100 = 202. The third is centred
             // at 20 + 91 = 111. Down the page, 50 + 10 puts the first line at 60, the second at
             // 195, and the content ends at 195 + 120 + 30 = 345.
             l.setSectionInset({10, 20, 30, 40});
             // A zero width does no harm here: with vertical scrolling the height is what counts,
             // and the header spans the collection.
             l.setHeaderReferenceSize({0, 50});
         },
         3,
         {{20, 60, 100, 120}, {202, 60, 100, 120}, {111, 195, 100, 120}},
         {342, 345}},
        {"the delegate's sizes; items centred across their line",
         [](auto&, Source& s) {
             // 100 + 6 + 150 + 6 + 100 = 362 exceeds 342, so the third item wraps. The first line
             // is as tall as its tallest item, 100, and the 50-point item is centred in it at y =
             // 25. The nullopt item takes the layout's 100 x 120.
             s.sizes = {Size{100, 50}, Size{150, 100}, std::nullopt};
         },
         3,
         {{0, 25, 100, 50}, {192, 0, 150, 100}, {121, 115, 100, 120}},
         {342, 235}},
        {"horizontal: columns down the height",
         [](ui::CollectionViewFlowLayout& l, auto&) {
             // The axes swap: three tiles fill a column of 400 with gaps of (400 - 360) / 2 = 20.
             // The fourth starts the next column at x = 100 + 15 and is centred at y = 140.
             l.setScrollDirection(ui::CollectionViewScrollDirection::horizontal);
         },
         4,
         {{0, 0, 100, 120}, {0, 140, 100, 120}, {0, 280, 100, 120}, {115, 140, 100, 120}},
         {215, 400}},
    };
    for (const auto& c : cases) {
        // A layout already attached to a view is refused by another, so each case gets its own.
        layout = ui::CollectionViewFlowLayout::make();
        source = std::make_shared<Source>();
        source->sections = {items(c.count)};
        auto cv = makeGrid();
        // Runs after makeGrid, so a case can override the grid's settings, and before the layout
        // pass that reads them.
        c.setup(*layout, *source);
        window->layoutIfNeeded();
        EXPECT_EQ(frames(*cv), c.expected) << c.name;
        EXPECT_EQ(cv->contentSize(), c.content) << c.name;
        // Takes this grid off the shared root before the next case adds its own.
        cv->removeFromSuperview();
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CollectionViewTest, SectionsHeadersAndPerSectionInsets) {
    source->sections = {items(2, "a"), items(4, "b")};
    // Section 1 gets zero insets from the delegate, while section 0 gets nullopt and keeps the 5
    // points set on the layout.
    source->insetOfSection1 = gfx::EdgeInsets{0, 0, 0, 0};
    layout->setSectionInset({5, 0, 5, 0});
    layout->setHeaderReferenceSize({0, 40});
    // Tall enough for the whole content of 465 points, so the header of section 1 is on screen and
    // has a view to look up.
    auto cv = makeGrid({0, 0, 342, 1000});
    window->layoutIfNeeded();
    // Section 0: header 0...40, inset 5, one line of 120, inset 5 → 170.
    EXPECT_EQ(cv->layoutAttributesForItem({0, 1})->frame, (Rect{0, 210, 100, 120}));
    // Three of the four items fill the first line; this one is alone on the second, so it is
    // centred at x = 121, one line of 120 plus 15 further down.
    EXPECT_EQ(cv->layoutAttributesForItem({3, 1})->frame, (Rect{121, 210 + 135, 100, 120}));
    auto header = cv->supplementaryView(ui::collectionElementKindSectionHeader, {0, 1});
    ASSERT_TRUE(header);
    EXPECT_EQ(header->frame(), (Rect{0, 170, 342, 40}));
    EXPECT_EQ(header->reuseIdentifier(), "header");
    EXPECT_EQ(cv->contentSize().height, 210 + 255);
}

TEST_F(CollectionViewTest, OnlyVisibleItemsHaveCellsAndScrollingReusesThem) {
    source->sections = {items(30)};
    auto cv = makeGrid();
    window->layoutIfNeeded();
    // 400 points show lines at 0, 135 and 270: nine tiles.
    EXPECT_EQ(cv->indexPathsForVisibleItems().size(), 9u);
    EXPECT_EQ(cv->cellsMade(), 9u);
    auto firstLine = cv->visibleCells();
    firstLine.resize(3);

    cv->setContentOffset({0, 270});  // lines 2...4 now
    window->layoutIfNeeded();
    auto visible = cv->indexPathsForVisibleItems();
    ASSERT_EQ(visible.size(), 9u);
    EXPECT_EQ(visible.front(), (IndexPath{6, 0}));
    EXPECT_EQ(cv->cellsMade(), 9u);  // the six tiles of the lines that left serve the two that came
    for (std::size_t i = 12; i < 15; ++i) {
        auto cell = std::dynamic_pointer_cast<TileCell>(cv->cellForItem({i, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->text, "i" + std::to_string(i));
        EXPECT_EQ(cell->reuses, 1);
    }
    // Counts cells among the subviews, since the collection also holds other views. Nine shows
    // that recycling leaves no extra cells behind.
    std::size_t cellViews = 0;
    for (const auto& v : cv->subviews()) cellViews += std::dynamic_pointer_cast<ui::CollectionViewCell>(v) ? 1 : 0;
    EXPECT_EQ(cellViews, 9u);
    EXPECT_THROW(cv->dequeueReusableCell("unknown", IndexPath{0, 0}), std::invalid_argument);
    // The identifier alone is not enough: "header" is registered for the section header kind, not
    // for this one.
    EXPECT_THROW(cv->dequeueReusableSupplementaryView("kind", "header", IndexPath{0, 0}), std::invalid_argument);
}

TEST_F(CollectionViewTest, BatchUpdatesKeepCellsAndRejectAMismatch) {
    source->sections = {items(5)};
    auto cv = makeGrid();
    window->layoutIfNeeded();
    auto i3 = cv->cellForItem({3, 0});

    // A filter that drops items 1 and 2 and adds one at the end.
    source->sections = {{"i0", "i3", "i4", "new"}};
    cv->performBatchUpdates([&] {
        // Deletions use the indexes from before the batch, insertions those from after it: the new
        // item is number 3 of the final four.
        cv->deleteItems({{1, 0}, {2, 0}});
        cv->insertItems({{3, 0}});
    });
    EXPECT_EQ(cv->cellForItem({1, 0}), i3);  // kept, not asked for again
    EXPECT_EQ(shownTexts(*cv), (std::vector<std::string>{"i0", "i3", "i4", "new"}));
    EXPECT_EQ(cv->cellForItem({1, 0})->frame(), (Rect{121, 0, 100, 120}));

    // The view holds 4 items and is told of one deletion, which makes 3, but the source reports 2,
    // so the update throws.
    source->sections = {items(2)};
    try {
        cv->deleteItems({{0, 0}});
        FAIL() << "no error";
    } catch (const ui::BatchUpdateError& e) {
        EXPECT_NE(std::string(e.what()).find("invalid number of items in section 0"), std::string::npos) << e.what();
    }
    // After the rejected update the next layout pass shows what the source holds now, so the view
    // does not stay stuck on the old items.
    window->layoutIfNeeded();
    EXPECT_EQ(shownTexts(*cv), (std::vector<std::string>{"i0", "i1"}));

    bool completed = false;
    // Section 0 keeps its two items, so inserting section 1 accounts for the whole difference.
    source->sections = {items(2), items(1, "s")};
    cv->performBatchUpdates([&] { cv->insertSections({1}); }, [&](bool finished) { completed = finished; });
    // The completion is queued, not called inside performBatchUpdates; it runs when the main queue
    // is drained.
    EXPECT_FALSE(completed);
    dispatch::MainQueue::shared().drain();
    EXPECT_TRUE(completed);
    EXPECT_EQ(cv->numberOfSections(), 2u);
}

TEST_F(CollectionViewTest, ATapSelectsAnItem) {
    source->sections = {items(6)};
    auto cv = makeGrid();
    window->layoutIfNeeded();
    std::vector<std::pair<IndexPath, bool>> observed;
    cv->addSelectionObserver([&](const IndexPath& ip, bool on) { observed.push_back({ip, on}); });
    // Window coordinates: 24 is the grid's left edge, 121 the tile's x within it, and 50 and 60
    // reach the tile's centre.
    ui::EventDispatcher::tap(window, {24 + 121 + 50, 60});
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{1, 0}}));
    EXPECT_TRUE(cv->cellForItem({1, 0})->isSelected());
    ui::EventDispatcher::tap(window, {24 + 50, 135 + 60});
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{3, 0}}));
    EXPECT_FALSE(cv->cellForItem({1, 0})->isSelected());
    // With single selection the old item is deselected before the new one is selected.
    EXPECT_EQ(source->log, (std::vector<std::string>{"sel [0, 1]", "desel [0, 1]", "sel [0, 3]"}));
    EXPECT_EQ(observed.size(), 3u);
    // The gap between tiles selects nothing.
    ui::EventDispatcher::tap(window, {24 + 110, 60});
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{3, 0}}));
}

// A tile whose label decides its size.
class SizingCell : public ui::CollectionViewCell {
public:
    // The body is pinned 4 points from each side, so the cell's own size is the body's intrinsic
    // size plus 8 both ways: 92 x 22 makes 100 x 30.
    explicit SizingCell(const Rect& frame) : ui::CollectionViewCell(frame) {
        body = uicoretest::sized(0, 0);
        contentView()->addSubview(body);
        body->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview().inset(4); });
    }
    std::shared_ptr<uicoretest::SizedView> body;
};

TEST_F(CollectionViewTest, EstimatedSizesGiveWayToTheCellsOwnOnceShown) {
    struct SizingSource : ui::CollectionViewDataSource {
        std::vector<Size> bodies;
        std::size_t numberOfItemsInSection(ui::CollectionView&, std::size_t) override { return bodies.size(); }
        std::shared_ptr<ui::CollectionViewCell> cellForItemAt(ui::CollectionView& cv, const IndexPath& ip) override {
            auto cell = cv.dequeueReusableCell<SizingCell>("sizing", ip);
            // Set on each dequeue, because the cell measures itself by this size and a recycled
            // one would keep the former item's.
            cell->body->setIntrinsic(bodies[ip.item]);
            return cell;
        }
    };
    auto sizing = std::make_shared<SizingSource>();
    sizing->bodies = {{92, 22}, {42, 52}, {192, 12}};
    // Items are first placed as 50 x 50; the sizes measured from the cells then replace that guess
    // and the lines are broken again.
    layout->setEstimatedItemSize({50, 50});
    layout->setMinimumInteritemSpacing(10);
    auto cv = ui::CollectionView::make({0, 0, 300, 400}, layout);
    cv->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
    cv->registerCell<SizingCell>("sizing");
    root->addSubview(cv);
    cv->setDataSource(sizing);
    window->layoutIfNeeded();
    // 100 x 30 and 50 x 60 share the first line (spread to its ends); 200 x 20
    // goes alone to the next, centred.
    EXPECT_EQ(cv->layoutAttributesForItem({0, 0})->frame, (Rect{0, 15, 100, 30}));
    EXPECT_EQ(cv->layoutAttributesForItem({1, 0})->frame, (Rect{250, 0, 50, 60}));
    // The first line takes 60 points and the default line spacing 10, hence y = 70; x is (300 -
    // 200) / 2. It wraps because 100 + 50 + 200 and two gaps of 10 exceed 300.
    EXPECT_EQ(cv->layoutAttributesForItem({2, 0})->frame, (Rect{50, 70, 200, 20}));
    EXPECT_EQ(cv->cellForItem({1, 0})->frame(), (Rect{250, 0, 50, 60}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(CollectionViewTest, ALayoutServesOneCollectionView) {
    auto cv = makeGrid();
    EXPECT_THROW(ui::CollectionView::make({}, layout), std::invalid_argument);
    EXPECT_THROW(ui::CollectionView::make({}, nullptr), std::invalid_argument);
    // The refused attempts leave the layout with its first collection view.
    EXPECT_EQ(layout->collectionView(), cv.get());
}

}  // namespace collectionviewtests
