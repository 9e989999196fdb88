/*
 * Drives PagingMenuView through a fake that is both data source and delegate and logs each
 * callback with the time and the current page. A test sets options with reload, which asks the
 * fake for titles and page views, then changes page by tap, swipe or jump and compares the log,
 * the tab and page frames and the indicator. Several tests check how long titles are shrunk and
 * wrapped, against fixed limits, a freshly made menu or a search through every size. The last test
 * puts a PagingMenuViewController in a window and checks that its children become the pages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/PagingMenuView.h"
#include "kits/PagingMenuViewController.h"
#include "ui/Application.h"
#include "ui/WindowRoot.h"
#include "ui/testing/Audit.h"

namespace kitstest_paging {

using kits::PagingMenuIndicatorStyle;
using kits::PagingMenuOptions;
using kits::PagingMenuView;
using Log = std::vector<std::string>;

// Pages with plain views; logs what the delegate hears.
class FakePages : public kits::PagingMenuDataSource, public kits::PagingMenuDelegate {
public:
    explicit FakePages(std::vector<std::string> titles) : titles(std::move(titles)) {
        // The parameter has the member's name and has been moved from, so this-> is needed: the
        // plain name would be the emptied parameter and no views would be made.
        for (std::size_t i = 0; i < this->titles.size(); ++i) views.push_back(ui::View::make());
    }
    int numberOfPages(PagingMenuView&) override { return static_cast<int>(titles.size()); }
    // The index is not checked, so the menu must stay below numberOfPages.
    std::string titleForPage(PagingMenuView&, int index) override { return titles[index]; }
    std::shared_ptr<ui::View> viewForPage(PagingMenuView&, int index) override { return views[index]; }
    void willSetup(PagingMenuView& menu, int i) override { note("willSetup " + std::to_string(i), menu); }
    void didSetup(PagingMenuView& menu, int i) override { note("didSetup " + std::to_string(i), menu); }
    void willChangePage(PagingMenuView& menu, int from, int to) override {
        note("willChange " + std::to_string(from) + ">" + std::to_string(to), menu);
    }
    void didChangePage(PagingMenuView& menu, int from, int to) override {
        note("didChange " + std::to_string(from) + ">" + std::to_string(to), menu);
    }

    // Tests change this list between reloads to rename or drop pages. The views are made once, in
    // the constructor, so the list must not grow past their number.
    std::vector<std::string> titles;
    std::vector<std::shared_ptr<ui::View>> views;
    Log log;

private:
    // With the time and the current index at that moment.
    void note(const std::string& what, PagingMenuView& menu) {
        // The current index is read during the callback, which is how a test can tell that a
        // "will" call comes before the change and a "did" call after it. A change to page 2 ends
        // as "didChange 0>2 @0.30 current 2".
        log.push_back(what + " @" + std::to_string(dispatch::MainQueue::shared().now()).substr(0, 4) + " current " +
                      std::to_string(menu.currentIndex()));
    }
};

// The remittance guide's settings: three fixed-width tabs, a highlight
// behind the selected title.
PagingMenuOptions guideOptions() {
    PagingMenuOptions o;
    o.tabView.height = 50;
    o.tabView.margin = 0;
    o.tabView.adjustsItemWidthToTitle = false;
    o.tabView.indicatorStyle = PagingMenuIndicatorStyle::highlight;
    // The 255.0 matters: with whole numbers each division would give 0.
    o.tabView.indicatorColor = gfx::Color(233 / 255.0, 243 / 255.0, 235 / 255.0);
    // In a tab of 130 by 50 these leave a highlight of 130 - 26 = 104 by 50 - 22 = 28, the size
    // many checks below expect.
    o.tabView.indicatorInsets = {11, 13, 11, 13};
    // Three tabs of 130 fill the 390 points of the screen's width exactly.
    o.tabView.itemWidth = 130;
    // Taken off on both sides of the title, which leaves it 130 - 36 = 94 points.
    o.tabView.itemMargin = 18;
    o.tabView.textColor = gfx::Color::lightGray();
    o.tabView.selectedTextColor = gfx::Color::green();
    return o;
}

// Puts an empty menu over the whole root view, with one FakePages object as both its data source
// and its delegate. It does not reload, so each test chooses the options its first tabs are built
// with and starts with an empty log.
class KitsPagingMenuTest : public kitstest::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        pages = std::make_shared<FakePages>(std::vector<std::string>{"Mine", "Virtual", "FAQ"});
        menu = PagingMenuView::make();
        menu->setFrame(root->bounds());
        root->addSubview(menu);
        menu->setDataSource(pages);
        menu->setDelegate(pages);
    }
    // The guide's English titles in its fixed tabs, at its bold 15 points
    // shrinking to 0.8, below the status bar where a screen shows them.
    void reloadWithLongTitles() {
        // Still three titles, to match the three page views.
        pages->titles = {"Transfer money from my account", "Transfer to a virtual account", "FAQ"};
        auto options = guideOptions();
        options.tabView.font = gfx::Font::boldSystemFont(15);
        // Sets the smallest size a title may shrink to: 15 x 0.8 = 12 points.
        options.tabView.minimumScaleFactor = 0.8;
        menu->setFrame({0, 300, 390, 400});
        menu->reload(options);
        window->layoutIfNeeded();
    }
    std::shared_ptr<FakePages> pages;
    std::shared_ptr<PagingMenuView> menu;
};

TEST_F(KitsPagingMenuTest, ReloadBuildsTabsAndPagesBetweenTheSetUpCalls) {
    menu->reload(guideOptions());
    // Each entry carries the page the menu is set up on, so a reload that started elsewhere would
    // show here.
    EXPECT_EQ(pages->log, (Log{"willSetup 0 @0.00 current 0", "didSetup 0 @0.00 current 0"}));
    ASSERT_EQ(menu->tabs().size(), 3u);
    EXPECT_EQ(menu->titleLabel(2)->text().value_or(""), "FAQ");
    EXPECT_EQ(menu->tabs()[1]->frame(), gfx::Rect(130, 0, 130, 50));
    // In the tab's own coordinates, so x is the margin of 18 and not 130 + 18.
    EXPECT_EQ(menu->titleLabel(1)->frame(), gfx::Rect(18, 0, 94, 50));
    EXPECT_EQ(menu->titleLabel(0)->textColor(), gfx::Color::green());
    EXPECT_EQ(menu->titleLabel(1)->textColor(), gfx::Color::lightGray());
    // The highlight sits behind the first title, inside the tab by the insets.
    EXPECT_EQ(menu->indicator()->frame(), gfx::Rect(13, 11, 104, 28));
    // Half the height of 28, which makes the ends round.
    EXPECT_EQ(menu->indicator()->layer()->cornerRadius(), 14);
    // The first subview is drawn first, so the titles stay on top of the highlight.
    EXPECT_EQ(menu->tabStrip()->subviews().front(), menu->indicator());
    // Pages side by side under the strip.
    EXPECT_EQ(menu->contentView()->frame(), gfx::Rect(0, 50, 390, 794));
    // Page 2 starts two screen widths in, 2 x 390 = 780. The height is what the strip leaves: 844
    // - 50 = 794.
    EXPECT_EQ(pages->views[2]->frame(), gfx::Rect(780, 0, 390, 794));
    EXPECT_EQ(pages->views[2]->superview(), menu->contentView());
}

TEST_F(KitsPagingMenuTest, AMenuReloadedOffScreenLaysItsTabsOutInTheOptionsItHasWhenItJoinsAWindow) {
    // As a controller's menu: reloaded as its view loads, with no window and
    // the default options, then given its own options, then shown.
    auto later = PagingMenuView::make();
    later->setFrame(root->bounds());
    later->setDataSource(pages);
    later->setDelegate(pages);
    // The fixture's own menu is not reloaded in this test, so it does not compete for the same
    // page views.
    later->reload();
    later->reload(guideOptions());
    ASSERT_EQ(later->tabs().size(), 3u);
    // The tabs exist already, but without a window their titles have not been laid out. A layout
    // made now would be for a menu nobody sees.
    EXPECT_EQ(later->titleLabel(1)->frame(), gfx::Rect());

    root->addSubview(later);
    window->layoutIfNeeded();
    EXPECT_EQ(later->tabs()[1]->frame(), gfx::Rect(130, 0, 130, 50));
    EXPECT_EQ(later->titleLabel(1)->frame(), gfx::Rect(18, 0, 94, 50));
    // A font left over from the first reload, with the default options, would show here.
    EXPECT_EQ(later->titleLabel(1)->font(), guideOptions().tabView.font);
    EXPECT_EQ(later->indicator()->frame(), gfx::Rect(13, 11, 104, 28));
    EXPECT_EQ(pages->views[2]->frame(), gfx::Rect(780, 0, 390, 794));
}

TEST_F(KitsPagingMenuTest, ATapOnATabChangesPageOverTheAnimation) {
    menu->reload(guideOptions());
    pages->log.clear();
    // Frames must be final before the tab's middle is turned into window coordinates for the tap.
    window->layoutIfNeeded();
    gfx::Rect tab = menu->tabs()[2]->convertTo(menu->tabs()[2]->bounds(), nullptr);
    tap({tab.midX(), tab.midY()});
    // The change is announced at the tap, but the old page stays current until the animation ends
    // 0.3 s later.
    EXPECT_EQ(pages->log, (Log{"willChange 0>2 @0.00 current 0"}));
    advance(0.3);
    EXPECT_EQ(pages->log, (Log{"willChange 0>2 @0.00 current 0", "didChange 0>2 @0.30 current 2"}));
    EXPECT_EQ(menu->currentIndex(), 2);
    EXPECT_EQ(menu->contentView()->contentOffset().x, 780);
    // Tab 2 starts at 2 x 130 = 260, and the left inset adds 13.
    EXPECT_EQ(menu->indicator()->frame(), gfx::Rect(273, 11, 104, 28));
    EXPECT_EQ(menu->titleLabel(2)->textColor(), gfx::Color::green());
    EXPECT_EQ(menu->titleLabel(0)->textColor(), gfx::Color::lightGray());
}

TEST_F(KitsPagingMenuTest, ASwipeChangesPageWhenThePagesSettle) {
    menu->reload(guideOptions());
    window->layoutIfNeeded();
    // Starts on the middle page, which has a neighbour on either side. The unanimated jump logs
    // its own will and did calls, hence the clear after it.
    menu->jump(1, false);
    pages->log.clear();
    // 200 points in 0.2 s, a quick flick over slightly more than half of the 390-point page.
    ui::EventDispatcher::drag(window, {300, 400}, {-200, 0}, 0.2);
    // Lifting the finger announces the change, but the pages are still moving, so there is no
    // didChange yet and the index remains 1.
    ASSERT_EQ(pages->log.size(), 1u);
    EXPECT_EQ(pages->log[0].substr(0, 12), "willChange 1");
    EXPECT_EQ(pages->log[0].substr(0, 14), "willChange 1>2");
    EXPECT_EQ(menu->currentIndex(), 1);
    advance(3);
    ASSERT_EQ(pages->log.size(), 2u);
    EXPECT_EQ(pages->log[1].substr(0, 14), "didChange 1>2 ");
    // The settling time is not fixed by the test, so only the start of the entry and its last nine
    // characters, "current 2", are compared.
    EXPECT_EQ(pages->log[1].substr(pages->log[1].size() - 9), "current 2");
    EXPECT_EQ(menu->currentIndex(), 2);
    EXPECT_EQ(menu->contentView()->contentOffset().x, 780);
    EXPECT_EQ(menu->indicator()->frame(), gfx::Rect(273, 11, 104, 28));

    // A short drag springs back: no change is told.
    pages->log.clear();
    // Only 40 points over a whole second: too short and too slow to leave the page.
    ui::EventDispatcher::drag(window, {200, 400}, {40, 0}, 1.0);
    advance(3);
    EXPECT_TRUE(pages->log.empty());
    EXPECT_EQ(menu->currentIndex(), 2);
}

TEST_F(KitsPagingMenuTest, ReloadKeepsThePageAndTheOptionsUnlessGivenNew) {
    menu->reload(guideOptions());
    menu->jump(2, false);
    pages->log.clear();
    // Changes the source only; the menu shows the new title once it is reloaded.
    pages->titles[0] = "Mine, translated";
    menu->reload();
    EXPECT_EQ(pages->log, (Log{"willSetup 2 @0.00 current 2", "didSetup 2 @0.00 current 2"}));
    EXPECT_EQ(menu->titleLabel(0)->text().value_or(""), "Mine, translated");
    EXPECT_EQ(menu->options().tabView.itemWidth, 130);
    EXPECT_EQ(menu->titleLabel(2)->textColor(), gfx::Color::green());

    // Fewer pages: the last one stays current.
    pages->titles.pop_back();
    // Page 2 was current but only pages 0 and 1 are left, so the index is pulled back to 1. The
    // dropped page's view is also taken out of the content view.
    menu->reload();
    EXPECT_EQ(menu->currentIndex(), 1);
    EXPECT_EQ(menu->pageCount(), 2);
    EXPECT_EQ(pages->views[2]->superview(), nullptr);

    // Without options the menu keeps those it has; the second argument picks the page.
    menu->reload(std::nullopt, 0);
    EXPECT_EQ(menu->currentIndex(), 0);
}

TEST_F(KitsPagingMenuTest, JumpsThatGoNowhereDoNothing) {
    menu->reload();
    pages->log.clear();
    // 0 is the page already shown; the others lie outside 0 to 2. None may log anything or start
    // an animation that would end during the second that follows.
    for (int page : {0, -1, 3, 99}) menu->jump(page, true);
    advance(1);
    EXPECT_TRUE(pages->log.empty());
    menu->jump(1, false);
    // Unanimated, so both calls come at the same time. It also shows that the ignored jumps left
    // the menu working.
    EXPECT_EQ(pages->log, (Log{"willChange 0>1 @1.00 current 0", "didChange 0>1 @1.00 current 1"}));
}

TEST_F(KitsPagingMenuTest, TitlesSizeTheirTabsByDefault) {
    menu->reload();
    const auto& tabs = menu->tabs();
    double faq = menu->titleLabel(2)->sizeThatFits({0, 0}).width;
    // A tab is as wide as its title plus ten points, and the tabs follow one another without a
    // gap.
    EXPECT_EQ(tabs[2]->frame().width(), faq + 10);
    EXPECT_EQ(tabs[1]->frame().minX(), tabs[0]->frame().maxX());
    // The underline under the first title.
    EXPECT_EQ(menu->indicator()->frame(), gfx::Rect(0, 42, tabs[0]->frame().width(), 2));
}

TEST_F(KitsPagingMenuTest, ATitleLongerThanItsFixedTabShrinksThenWrapsInsteadOfBeingCutOrRunningOffItsHighlight) {
    reloadWithLongTitles();
    // The tabs keep their width; every title is whole, at no less than 0.8
    // of the font's size; the short one keeps its size and its one line.
    for (int i = 0; i < 3; ++i) {
        auto label = menu->titleLabel(i);
        SCOPED_TRACE(label->text().value_or(""));
        EXPECT_EQ(menu->tabs()[i]->frame().width(), 130);
        // Asks the label how it would draw at its present size, so a title cut off with dots fails
        // even when its frame looks right.
        EXPECT_FALSE(label->layoutForDrawing(label->bounds().size).isTruncated());
        EXPECT_GE(label->font().pointSize(), 12);
    }
    EXPECT_EQ(menu->titleLabel(0)->numberOfLines(), 2);
    EXPECT_EQ(menu->titleLabel(2)->font().pointSize(), 15);
    EXPECT_EQ(menu->titleLabel(2)->numberOfLines(), 1);
    // Nor does the selected one run off its highlight, which grows round
    // it within its tab.
    std::string found;
    // The audit checks the window as laid out. Only clipped and overlapping content matters here,
    // so findings of other rules are skipped.
    for (const auto& f : ui::testing::audit({window})) {
        if (f.rule == ui::testing::AuditRule::clipped || f.rule == ui::testing::AuditRule::overlapping) {
            found += f.line() + "\n";
        }
    }
    // Comparing text instead of a count makes a failure print each finding.
    EXPECT_EQ(found, "");
    const gfx::Rect grown = menu->indicator()->frame();
    EXPECT_GT(grown.height(), 28);
    // The first tab starts at the strip's origin, so its rectangle can be written down without
    // converting.
    EXPECT_TRUE(gfx::Rect(0, 0, 130, 50).contains(grown)) << grown.origin.x << " " << grown.size.width;
    // A title that fits keeps the highlight the insets leave.
    menu->jump(2, false);
    window->layoutIfNeeded();
    EXPECT_EQ(menu->indicator()->frame(), gfx::Rect(273, 11, 104, 28));
}

// The highlight grown round a wrapped title is where the indicator rests on
// that tab whichever way the menu comes back to it, not only as the menu is
// first laid out: the caption never runs off a highlight left at the
// insets' size (no layout pass runs after a change of page).
TEST_F(KitsPagingMenuTest, TheHighlightHoldsAWrappedTitleHoweverTheMenuComesBackToIt) {
    // Records the highlight as first laid out round the wrapped title. Each way back below must
    // end with exactly this frame and radius.
    reloadWithLongTitles();
    ASSERT_EQ(menu->titleLabel(0)->numberOfLines(), 2);
    const gfx::Rect grown = menu->indicator()->frame();
    const double radius = menu->indicator()->layer()->cornerRadius();
    ASSERT_GT(grown.height(), 28);
    const auto tapTab = [&](int i) {
        const gfx::Rect tab = menu->tabs()[i]->convertTo(menu->tabs()[i]->bounds(), nullptr);
        tap({tab.midX(), tab.midY()});
        // Outlasts the 0.3 s of the page animation, so the indicator is at rest when it is
        // checked.
        advance(0.5);
    };
    const auto swipe = [&](double dx, double seconds) {
        // The menu lies from 300 to 700 and its strip ends at 350, so a touch at 500 falls on the
        // pages and not on the tabs.
        ui::EventDispatcher::drag(window, {200, 500}, {dx, 0}, seconds);
        advance(3);
    };
    struct Way {
        const char* what;
        std::function<void()> go;
    };
    // Each way starts from page 0 and must also end there, since the same menu goes through all of
    // them in turn.
    const std::vector<Way> ways = {
        {"a tap on FAQ, then on the first tab", [&] { tapTab(2); tapTab(0); }},
        {"jumps away and back, unanimated", [&] { menu->jump(2, false); menu->jump(0, false); }},
        {"a swipe to the next page and one back", [&] { swipe(-200, 0.2); swipe(200, 0.2); }},
        {"a drag too short to change the page", [&] { swipe(-40, 1.0); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        way.go();
        // On another page the comparison with the recorded highlight would mean nothing, so the
        // test stops here.
        ASSERT_EQ(menu->currentIndex(), 0);
        EXPECT_EQ(menu->indicator()->frame(), grown);
        EXPECT_EQ(menu->indicator()->layer()->cornerRadius(), radius);
        std::string found;
        for (const auto& f : ui::testing::audit({window})) {
            if (f.rule == ui::testing::AuditRule::clipped || f.rule == ui::testing::AuditRule::overlapping) {
                found += f.line() + "\n";
            }
        }
        EXPECT_EQ(found, "");
    }
    // Away from it, the short title rests on the highlight the insets leave.
    menu->jump(2, false);
    EXPECT_EQ(menu->indicator()->frame(), gfx::Rect(273, 11, 104, 28));
    // The radius goes back along with the height: half of 28, not the value of the grown
    // highlight.
    EXPECT_EQ(menu->indicator()->layer()->cornerRadius(), 14);
}

// A title is fitted once for its text and room and kept through layout
// passes; a new title (another language), a font or a tab width fits it
// afresh, as a menu made with them from the start would.
TEST_F(KitsPagingMenuTest, ATitleIsFittedAgainWhenItsTextFontOrRoomChanges) {
    const std::string longTitle = "Transfer money from my account";
    auto options = guideOptions();
    options.tabView.font = gfx::Font::boldSystemFont(15);
    options.tabView.minimumScaleFactor = 0.8;
    struct Step {
        const char* what;
        std::vector<std::string> titles;
        double itemWidth;
        double fontSize;
    };
    // Each step changes one thing from the step before: the titles, then the tab width up and
    // down, then the font. In the second step the first tab goes from a long title to a short one,
    // so a shrunken size or a second line kept by mistake would show.
    const std::vector<Step> steps = {
        {"long titles", {longTitle, "Transfer to a virtual account", "FAQ"}, 130, 15},
        {"short titles in the same tabs", {"Mine", "Virtual", longTitle}, 130, 15},
        {"wider tabs", {"Mine", "Virtual", longTitle}, 300, 15},
        {"narrower tabs", {"Mine", "Virtual", longTitle}, 100, 15},
        {"a larger font", {"Mine", "Virtual", longTitle}, 100, 17},
    };
    menu->setFrame({0, 300, 390, 400});
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        pages->titles = step.titles;
        options.tabView.itemWidth = step.itemWidth;
        options.tabView.font = gfx::Font::boldSystemFont(step.fontSize);
        menu->reload(options);
        window->layoutIfNeeded();
        // Forces a second pass with nothing changed. A fit that is not stable, for example one
        // that shrinks an already shrunken font again, would drift away from the fresh menu.
        menu->setNeedsLayout();
        window->layoutIfNeeded();

        // The fresh menu needs its own page views, because a view has only one superview and would
        // otherwise be taken out of the menu under test.
        auto freshPages = std::make_shared<FakePages>(step.titles);
        auto fresh = PagingMenuView::make();
        // Same frame as the menu under test, so both have the same room to fit titles in.
        fresh->setFrame({0, 300, 390, 400});
        root->addSubview(fresh);
        fresh->setDataSource(freshPages);
        fresh->reload(options);
        window->layoutIfNeeded();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(step.titles[i]);
            auto label = menu->titleLabel(i);
            auto expected = fresh->titleLabel(i);
            EXPECT_EQ(label->font().pointSize(), expected->font().pointSize());
            EXPECT_EQ(label->numberOfLines(), expected->numberOfLines());
            EXPECT_EQ(label->lineBreakMode(), expected->lineBreakMode());
            EXPECT_EQ(label->frame(), expected->frame());
            EXPECT_EQ(label->layoutForDrawing(label->bounds().size).isTruncated(),
                      expected->layoutForDrawing(expected->bounds().size).isTruncated());
        }
        // Leaves only the menu under test in the root before the next step.
        fresh->removeFromSuperview();
    }
}

// The menu rules sizes out by a probe at the full size; the size it picks
// is the one trying every size in turn picks: the largest on one line, else
// the largest on two, first within the margins, then across the whole tab.
TEST_F(KitsPagingMenuTest, ATitleGetsTheLargestSizeThatFitsAsIfEverySizeWereTried) {
    auto options = guideOptions();
    options.tabView.font = gfx::Font::boldSystemFont(15);
    options.tabView.minimumScaleFactor = 0.7;
    // Tells whether a title fits at one size and number of lines by laying out a separate label,
    // without asking the menu. A title that needs more room comes back as truncated.
    const auto fitsAt = [&](const std::string& title, double size, int lines, double width) {
        auto label = ui::Label::make();
        label->setText(title);
        label->setTextAlignment(gfx::TextAlignment::center);
        label->setFont(options.tabView.font.withSize(size));
        label->setNumberOfLines(lines);
        // Two lines need word wrapping; a single line is cut at its end, which is what marks it as
        // too long.
        label->setLineBreakMode(lines > 1 ? gfx::LineBreakMode::byWordWrapping : gfx::LineBreakMode::byTruncatingTail);
        return !label->layoutForDrawing({width, options.tabView.height}).isTruncated();
    };
    const std::vector<std::string> titles = {"Transfer money from my account", "Transfer to a virtual account",
                                             "Frequently asked", "송금 가이드 자주 묻는 질문"};
    menu->setFrame({0, 300, 390, 400});
    for (double itemWidth : {90.0, 110.0, 130.0}) {
        SCOPED_TRACE(itemWidth);
        options.tabView.itemWidth = itemWidth;
        // Takes three neighbouring titles at a time to match the three page views: 0 to 2, then 1
        // to 3. Adding on the left keeps the unsigned arithmetic from going below zero.
        for (std::size_t first = 0; first + 3 <= titles.size(); ++first) {
            pages->titles = {titles.begin() + first, titles.begin() + first + 3};
            menu->reload(options);
            window->layoutIfNeeded();
            for (int i = 0; i < 3; ++i) {
                const std::string& title = pages->titles[i];
                SCOPED_TRACE(title);
                double size = 0;
                int lines = 0;
                // First the room inside the margins, then the whole tab. For a tab of 90 that is
                // 90 - 36 = 54 points, then 90.
                for (double room : {itemWidth - 2 * options.tabView.itemMargin, itemWidth}) {
                    for (int n : {1, 2}) {
                        // Goes down from 15 in half points to 10.5, which is 15 x 0.7. Once a fit
                        // sets lines, this condition also stops the remaining passes, so the first
                        // fit stands: one line at a small size wins over two lines at a larger
                        // one.
                        for (double s = 15; s >= 10.5 - 1e-9 && !lines; s -= 0.5) {
                            if (fitsAt(title, s, n, room)) size = s, lines = n;
                        }
                    }
                    if (lines) break;
                }
                // Nothing fits anywhere: the menu is expected to settle for the smallest size on
                // two lines, even though the title is then cut.
                if (!lines) size = 10.5, lines = 2;
                // Half points are exact in a double, so the sizes can be compared for equality.
                EXPECT_EQ(menu->titleLabel(i)->font().pointSize(), size);
                EXPECT_EQ(menu->titleLabel(i)->numberOfLines(), lines);
            }
        }
    }
}

// ---- the controller

class GuidePager : public kits::PagingMenuViewController {
public:
    void viewDidLoad() override {
        // The children are added before the base class runs, so that they are there when it builds
        // the menu; the test never calls reload for the first set-up.
        for (const char* title : {"Transfer money from my account", "Virtual account", "FAQ"}) {
            auto page = ui::ViewController::make();
            page->setTitle(title);
            addChild(page);
        }
        PagingMenuViewController::viewDidLoad();
    }
    std::shared_ptr<ui::ViewController> viewControllerForPage(int index) override {
        auto page = PagingMenuViewController::viewControllerForPage(index);
        // shared_from_this needs the controller to be owned by a shared_ptr already, so it has to
        // be made with make_shared, as the test does. A null page is handed back untouched.
        if (page) page->didMove(shared_from_this());
        return page;
    }
    void willSetup(int i) override {
        // This override and the three after it call the base class first and then log, so the base
        // behaviour stays in place under the test.
        PagingMenuViewController::willSetup(i);
        log.push_back("willSetup " + std::to_string(i));
    }
    void didSetup(int i) override {
        PagingMenuViewController::didSetup(i);
        log.push_back("didSetup " + std::to_string(i));
    }
    void willChangePage(int from, int to) override {
        PagingMenuViewController::willChangePage(from, to);
        // Sections count from 1 and two spaces stand before "to"; the expected log repeats both,
        // so page 0 to 1 reads "section1  to section2".
        log.push_back("will change from section" + std::to_string(from + 1) + "  to section" + std::to_string(to + 1));
    }
    void didChangePage(int from, int to) override {
        PagingMenuViewController::didChangePage(from, to);
        log.push_back("did change from section" + std::to_string(from + 1) + "  to section" + std::to_string(to + 1));
    }
    Log log;
};

TEST_F(KitsPagingMenuTest, AControllerShowsItsChildrenAsPages) {
    // The host window made below is registered with the application, so the list is emptied before
    // and after.
    ui::Application::shared().reset();
    auto pager = std::make_shared<GuidePager>();
    auto host = ui::WindowRoot::make();
    host->setRootViewController(pager);
    host->makeKeyAndVisible();
    // Layout and drain come before the first check, so that views are loaded and posted work has
    // run.
    host->layoutIfNeeded();
    main.drain();

    auto pagerMenu = pager->pagingMenuView();
    ASSERT_TRUE(pagerMenu);
    EXPECT_EQ(pager->log, (Log{"willSetup 0", "didSetup 0"}));
    EXPECT_EQ(pagerMenu->pageCount(), 3);
    EXPECT_EQ(pagerMenu->titleLabel(0)->text().value_or(""), "Transfer money from my account");
    EXPECT_EQ(pager->children()[1]->view()->superview(), pagerMenu->contentView());
    EXPECT_EQ(pagerMenu->frame(), host->bounds());

    // Reload with the guide's options on first appearance keeps the page.
    pagerMenu->jump(1, false);
    auto options = pager->options();
    options.tabView.height = 50;
    // Gives 130, so the third tab starts at 260.
    options.tabView.itemWidth = 390.0 / 3;
    options.tabView.adjustsItemWidthToTitle = false;
    pager->setOptions(options);
    // Storing the options does not rebuild anything: the log gains a single set-up pair, on page
    // 1, and it comes from this call.
    pagerMenu->reload(pager->options());
    EXPECT_EQ(pagerMenu->currentIndex(), 1);
    EXPECT_EQ(pagerMenu->tabs()[2]->frame().minX(), 260);
    EXPECT_EQ(pager->log, (Log{"willSetup 0", "didSetup 0", "will change from section1  to section2",
                               "did change from section1  to section2", "willSetup 1", "didSetup 1"}));

    // The menu does not keep the controller alive.
    std::weak_ptr<GuidePager> weak = pager;
    host->setRootViewController(nullptr);
    pager.reset();
    main.drain();
    EXPECT_TRUE(weak.expired());
    ui::Application::shared().reset();
}

}  // namespace kitstest_paging
