// The pull-up sheet on its own: where it rests when attached, its sticky
// points, programmatic moves, landscape, attaching and removing with their
// completions, and the two reactive events around it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Component/ViewController/BottomSheet/BottomSheetController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Util/FatalError.h"
#include "Util/Rx/UIViewController+Rx.h"
#include "rx/DisposeBag.h"
#include "sheet6_support.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/ViewControllerRx.h"

namespace sheet6_controller_test {

using qev::UIViewController::addBottomSheetController;
using qev::UIViewController::removeBottomSheetController;
using sheet6test::TestSheet;
using Points = std::vector<double>;

// Adds nothing of its own: the subclass only gives these tests a suite name. The parent, window,
// driver and warnings, and the helpers attach, visible, settle and drag, are all inherited, so a
// change in SheetTest changes what these tests measure.
class SheetControllerTest : public sheet6test::SheetTest {};

TEST_F(SheetControllerTest, StickyPointsAreSortedWithDuplicatesAndTheSheetRestsAtTheInitialPoint) {
    struct Case {
        std::optional<double> initial;
        Points middle;
        Points expected;
    };
    // The initial point, the middle points and the sheet's height of 400 end up in one ascending
    // list. An initial 500 with a middle 250 gives 250, 400, 500, so the initial point need not be
    // the lowest. In the last row all three are 400 and all three stay, so code that walks the
    // list must expect equal neighbours.
    const std::vector<Case> cases{
        {std::nullopt, {}, {140, 400}},  // 34 (home indicator) + 106
        {500, {}, {400, 500}},
        {500, {250}, {250, 400, 500}},
        {400, {400}, {400, 400, 400}},
    };
    for (const auto& c : cases) {
        auto sheet = std::make_shared<TestSheet>();
        sheet->middle = c.middle;
        attach(sheet, c.initial);
        EXPECT_EQ(sheet->bottomSheetControllerAllStickyPoints(), c.expected);
        // Without an initial point the sheet rests at 140, the sum worked out in the first row.
        // The position is read twice, from the view's place on screen and from the sheet's own
        // answer, and the two must agree.
        EXPECT_DOUBLE_EQ(visible(sheet), c.initial.value_or(140));
        EXPECT_DOUBLE_EQ(sheet->bottomSheetControllerCurrentPointOffset(), c.initial.value_or(140));
        // Each case shares the same parent, so the sheet leaves at once, without an animation that
        // would run into the next case.
        removeBottomSheetController(parent, sheet, false);
    }
}

TEST_F(SheetControllerTest, WithoutAHomeIndicatorTheDefaultInitialPointIs106) {
    ui::Device::current().setProfile(ui::DeviceProfile::withoutHomeIndicator());
    // The layout pass comes before attaching, so that the sheet measures itself against the new
    // profile. The 34 points of the home indicator drop out of 140 and leave 106.
    window->layoutIfNeeded();
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    EXPECT_EQ(sheet->bottomSheetControllerAllStickyPoints(), (Points{106, 400}));
}

TEST_F(SheetControllerTest, ASheetWithoutAParentMeasuresNothingAndDoesNotMove) {
    auto sheet = std::make_shared<TestSheet>();
    EXPECT_EQ(sheet->bottomSheetControllerCurrentPointOffset(), 0);
    bool completed = false;
    // The request is dropped, and its completion with it: completed is still false after settling.
    // A caller must not wait for this callback when the sheet has no parent.
    sheet->bottomSheetControllerMoveToVisiblePoint(300, false, [&] { completed = true; });
    sheet->updatePreferredFrameIfNeeded(false);
    settle();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(sheet->hooks.empty());
    EXPECT_TRUE(sheet->animations_.empty());
}

TEST_F(SheetControllerTest, ATieBetweenTwoStickyPointsGoesToTheLowerOne) {
    auto sheet = std::make_shared<TestSheet>();
    sheet->preferredSize = gfx::Size{390, 200};
    // The sticky points are 100 and 200, the initial point and the preferred height.
    attach(sheet, 100);
    // Starting from the upper point matters: the result of 100 then cannot come from a sheet that
    // simply never moved.
    sheet->bottomSheetControllerMoveToVisiblePoint(200, false);
    settle();
    // 50 points down from 200 leaves the sheet at 150, exactly 50 from either point. The speed of
    // 100 is far below the 700 at which a release skips to a neighbour, so distance alone decides.
    drag(sheet, 50, 100);  // released halfway, slowly
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 100);
}

TEST_F(SheetControllerTest, MovingToAVisiblePointIsNotClampedAndTellsTheHooks) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    // Clears whatever attaching recorded, because the checks below compare the whole list.
    sheet->hooks.clear();
    bool completed = false;
    sheet->bottomSheetControllerMoveToVisiblePoint(700, true, [&] { completed = true; });
    // The sticky points end at 400, yet the sheet goes to 700. The new position can be read as
    // soon as the call returns, although the move is animated; only didMove and the completion
    // wait for the end.
    EXPECT_DOUBLE_EQ(visible(sheet), 700);
    EXPECT_EQ(sheet->hooks, (std::vector<std::string>{"willMove 700"}));
    EXPECT_EQ(sheet->animations_.back().duration, 0.3);
    // The two waits, 0.29 and then 0.31 seconds in total, stand on either side of the 0.3 second
    // animation.
    settle(0.29);
    EXPECT_FALSE(completed);
    settle(0.02);
    EXPECT_TRUE(completed);
    EXPECT_EQ(sheet->hooks, (std::vector<std::string>{"willMove 700", "didMove 700"}));
}

TEST_F(SheetControllerTest, UpdatingThePreferredFrameMovesToTheSecondStickyPoint) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    sheet->hooks.clear();
    // With no middle points the list is 140, 400, so the second entry is the full height of 400.
    // Unlike a move to a visible point, this one passes by willMove and didMove.
    sheet->updatePreferredFrameIfNeeded(true);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 400);
    EXPECT_TRUE(sheet->hooks.empty()) << "no move hooks";
    EXPECT_EQ(sheet->animations_.back().duration, 0.3);
}

TEST_F(SheetControllerTest, PortraitCentresANarrowSheetAndLeftAlignsAWideOne) {
    struct Case {
        double width;
        gfx::Rect frame;
    };
    // On a window 390 wide, a sheet of 300 gets (390 - 300) / 2 = 45 on each side. Centring a
    // sheet of 500 would put its left edge at -55, so it starts at 0 and keeps its full width. The
    // frame's height is the visible 140, not the preferred 400.
    for (const auto& c : {Case{300, {45, 844 - 140, 300, 140}}, Case{500, {0, 844 - 140, 500, 140}}}) {
        auto sheet = std::make_shared<TestSheet>();
        sheet->preferredSize = gfx::Size{c.width, 400};
        attach(sheet);
        EXPECT_EQ(sheet->view()->frame(), c.frame) << c.width;
        removeBottomSheetController(parent, sheet, false);
    }
}

TEST_F(SheetControllerTest, LandscapeTakesThePreferredLandscapeFrameAndIgnoresMoves) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    driver.rotate(ui::DeviceOrientation::landscapeLeft);
    settle();
    window->layoutIfNeeded();
    EXPECT_EQ(sheet->view()->frame(), (gfx::Rect{10, 10, 300, 370}));
    bool completed = false;
    // In landscape the move is ignored and its completion is never called, just as for a sheet
    // without a parent. The drag that follows must leave the frame alone too.
    sheet->bottomSheetControllerMoveToVisiblePoint(200, true, [&] { completed = true; });
    drag(sheet, -100, 300);
    settle();
    EXPECT_FALSE(completed);
    EXPECT_EQ(sheet->view()->frame(), (gfx::Rect{10, 10, 300, 370}));
}

TEST_F(SheetControllerTest, AttachingAndRemovingCompleteAtOnceOrAfterTheirAnimation) {
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated ? "animated" : "at once");
        auto sheet = std::make_shared<TestSheet>();
        // Parent changes and completions go into one list, so the comparison also proves their
        // order: didMove comes before the caller's completion, both when adding and when removing.
        std::vector<std::string> seen;
        // Declared after seen, so it is destroyed first and the subscription ends before the list
        // it writes to.
        rx::DisposeBag bag;
        bag.insert(sheet->rx().didMoveToParent().subscribe([&](const std::shared_ptr<ui::ViewController>& p) {
            seen.push_back(p ? "didMove(parent)" : "didMove(nil)");
        }));
        addBottomSheetController(parent, sheet, std::nullopt, animated,
                                 [&](bool finished) { seen.push_back(finished ? "added" : "added (cut)"); });
        // The parent link and the resting position are in place when the call returns, animated or
        // not. The animation delays only didMove and the completion.
        EXPECT_EQ(sheet->parent(), parent);
        EXPECT_DOUBLE_EQ(visible(sheet), 140);
        if (animated) {
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(sheet->animations_.back().action, TestSheet::Action::add);
            EXPECT_EQ(sheet->animations_.back().duration, 0.3);
            settle(0.31);
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"didMove(parent)", "added"}));
        seen.clear();

        removeBottomSheetController(parent, sheet, animated,
                                    [&](bool finished) { seen.push_back(finished ? "removed" : "removed (cut)"); });
        // The position reads 0 at once even when animated, but the sheet keeps its parent until
        // the animation ends. Having a parent therefore does not mean that a sheet is still
        // staying.
        EXPECT_DOUBLE_EQ(visible(sheet), 0) << "lowered out of sight first";
        if (animated) {
            EXPECT_EQ(sheet->parent(), parent) << "still sliding out";
            EXPECT_EQ(sheet->animations_.back().action, TestSheet::Action::remove);
            settle(0.31);
        }
        EXPECT_EQ(sheet->parent(), nullptr);
        EXPECT_EQ(sheet->view()->superview(), nullptr);
        EXPECT_EQ(seen, (std::vector<std::string>{"didMove(nil)", "removed"}));
    }
}

TEST_F(SheetControllerTest, TheRemovalEventFiresOnceOnTheReceiverWhenTheCallReturns) {
    auto other = std::make_shared<ui::ViewController>();
    std::vector<std::string> seen;
    rx::DisposeBag bag;
    // The event carries false for both kinds of removal. What differs is the moment: an animated
    // removal still has the sheet among the children, while one without animation has already
    // detached it.
    bag.insert(qev::UIViewController::rx(parent).removeBottomSheetContoller().subscribe([&](bool value) {
        seen.push_back(std::string(value ? "true" : "false") + " while " +
                       (parent->children().empty() ? "detached" : "attached"));
    }));
    bag.insert(qev::UIViewController::rx(other).removeBottomSheetContoller().subscribe(
        [&](bool) { seen.push_back("other"); }));

    for (bool animated : {true, false}) {
        auto sheet = std::make_shared<TestSheet>();
        attach(sheet);
        removeBottomSheetController(parent, sheet, animated);
        // Lets the animated removal finish, otherwise the first sheet would still be a child in
        // the second round and the event would read attached.
        settle();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"false while attached", "false while detached"}));
}

TEST_F(SheetControllerTest, TheAddedChildEventComesBeforeTheChildIsAdded) {
    std::vector<std::size_t> childrenWhenHeard;
    rx::DisposeBag bag;
    bag.insert(qev::UIViewController::rx(parent).addedChild().subscribe(
        [&](std::monostate) { childrenWhenHeard.push_back(parent->children().size()); }));
    attach(std::make_shared<TestSheet>());
    parent->addChild(std::make_shared<ui::ViewController>());
    // The first event finds no children, the second finds the sheet attached just before. The
    // plain controller shows that the event belongs to any added child, not only to sheets.
    EXPECT_EQ(childrenWhenHeard, (std::vector<std::size_t>{0, 1}));
}

TEST_F(SheetControllerTest, ATableScreenCannotHoldASheet) {
    struct TableScreen : ui::ViewController {
        // The table view is the screen's root view itself, and that is the case which is refused.
        void loadView() override { setView(std::make_shared<ui::TableView>()); }
    };
    auto table = std::make_shared<TableScreen>();
    auto sheet = std::make_shared<TestSheet>();
    EXPECT_THROW(addBottomSheetController(table, sheet), qev::FatalError);
    // After the throw the sheet must not be left half attached to the table screen.
    EXPECT_EQ(sheet->parent(), nullptr);
}

// Mended: a second removal of a sheet that is already sliding out would
// take it out twice and call the caller's completion twice.
TEST_F(SheetControllerTest, ASecondRemovalOfALeavingSheetOnlyReportsItself) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    int events = 0, didMoveNil = 0;
    std::vector<std::string> completions;
    rx::DisposeBag bag;
    bag.insert(qev::UIViewController::rx(parent).removeBottomSheetContoller().subscribe([&](bool) { ++events; }));
    bag.insert(sheet->rx().didMoveToParent().subscribe([&](const std::shared_ptr<ui::ViewController>& p) {
        if (!p) ++didMoveNil;
    }));
    removeBottomSheetController(parent, sheet, true, [&](bool f) { completions.push_back(f ? "first" : "first cut"); });
    removeBottomSheetController(parent, sheet, true,
                                [&](bool f) { completions.push_back(f ? "second" : "second refused"); });
    // The refused call answers false before any time passes, while the first removal is still
    // running and keeps its own completion.
    EXPECT_EQ(completions, (std::vector<std::string>{"second refused"}));
    settle();
    EXPECT_EQ(completions, (std::vector<std::string>{"second refused", "first"}));
    // The reactive event counts calls, so the refused one fires it too; the parent change and the
    // animation happen once.
    EXPECT_EQ(events, 2);
    EXPECT_EQ(didMoveNil, 1);
    EXPECT_EQ(sheet->animations_.size(), 1u) << "one removal animation";
}

// Mended: attaching a removed sheet again would add a second pan recogniser
// beside the first and leave the old constraints fighting the new ones.
TEST_F(SheetControllerTest, AttachingASheetAgainKeepsOneRecogniserAndOneSetOfConstraints) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet, 200);
    removeBottomSheetController(parent, sheet, false);
    attach(sheet, 300);
    EXPECT_EQ(sheet->view()->gestureRecognizers().size(), 1u);
    EXPECT_DOUBLE_EQ(visible(sheet), 300);
    // From 300, a pull of 200 up reaches past the top point of 400, so the sheet settles there.
    drag(sheet, -200, 300);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 400);
    // The message calls front() on a list that should be empty; gtest evaluates it only when the
    // check fails, so there is an element to read.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace sheet6_controller_test
