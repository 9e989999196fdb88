// Dragging a pull-up sheet: the settle rule (velocity threshold, index
// clamps, durations), the bounce allowance, cancelled and landscape drags,
// rotation away and back, and a coupled scroll view.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component/ViewController/BottomSheet/UIScrollView+BottomSheet.h"
#include "sheet6_support.h"
#include "ui/EventDispatcher.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"

namespace sheet6_drag_test {

using sheet6test::TestSheet;

class SheetDragTest : public sheet6test::SheetTest {
protected:
    // Sticky points [250, 400, 500], resting at `start`.
    std::shared_ptr<TestSheet> threePointSheet(double start) {
        auto sheet = std::make_shared<TestSheet>();
        sheet->middle = {500};
        attach(sheet, 250);
        sheet->bottomSheetControllerMoveToVisiblePoint(start, false);
        settle();
        return sheet;
    }
    // A finger on the sheet that moves by `dy` and rests before it lifts,
    // so the pan reads no speed at all.
    void dragAndRest(const std::shared_ptr<TestSheet>& sheet, double dy) {
        const gfx::Rect f = sheet->view()->convertTo(sheet->view()->bounds(), nullptr);
        const gfx::Point from{f.midX(), f.midY()};
        auto touch = ui::EventDispatcher::touchDown(window, from);
        main.advance(0.05);
        ui::EventDispatcher::touchMove(touch, {from.x, from.y + dy});
        main.advance(0.2);
        ui::EventDispatcher::touchMove(touch, {from.x, from.y + dy});
        main.advance(0.2);
        ui::EventDispatcher::touchUp(touch);
        main.drain();
    }
    // A finger on the sheet moved in eight equal steps of `step` points,
    // 1/128 s apart, then lifted: the pan reads exactly step x 128 points
    // per second (every number here is exact in binary).
    void flick(const std::shared_ptr<TestSheet>& sheet, double step) {
        const gfx::Rect f = sheet->view()->convertTo(sheet->view()->bounds(), nullptr);
        gfx::Point at{f.midX(), std::floor(f.midY())};
        auto touch = ui::EventDispatcher::touchDown(window, at);
        for (int i = 0; i < 8; ++i) {
            main.advance(1.0 / 128);
            at.y += step;
            ui::EventDispatcher::touchMove(touch, at);
        }
        ui::EventDispatcher::touchUp(touch);
        main.drain();
    }
};

TEST_F(SheetDragTest, AReleaseFasterThan700SkipsToTheNeighbourWithinTheList) {
    struct Case {
        double start, speed, settlesAt;
    };
    // Positive speeds go down. Each flick moves the sheet about 40 points,
    // so the nearest point is still the one it started from.
    const std::vector<Case> cases{
        {400, 700, 400},   // down, at the threshold: the nearest point
        {400, 701, 250},   // down, faster: one below
        {400, -700, 400},  // up, at the threshold
        {400, -701, 500},  // up, faster: one above
        {250, 701, 250},   // never below the first
        {500, -701, 500},  // never above the last
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " at " + std::to_string(c.speed));
        auto sheet = threePointSheet(c.start);
        flick(sheet, c.speed / 128);
        settle();
        EXPECT_DOUBLE_EQ(visible(sheet), c.settlesAt);
        qev::UIViewController::removeBottomSheetController(parent, sheet, false);
    }
}

TEST_F(SheetDragTest, SettlingTakesTheDistanceOverTheSpeedBetween008And03Seconds) {
    struct Case {
        double dy, speed, duration;
    };
    // From 140 up towards 400 ([140, 400]); the release lands short of 400.
    const std::vector<Case> cases{
        {-160, 1000, 0.1},   // 100 points left at 1000 points per second
        {-160, 100, 0.3},    // 1 s, capped
        {-255, 1000, 0.08},  // 5 points left: 0.005 s, raised
    };
    for (const auto& c : cases) {
        auto sheet = std::make_shared<TestSheet>();
        attach(sheet);
        drag(sheet, c.dy, c.speed);
        ASSERT_TRUE(sheet->lastTimedMove()) << c.dy << " at " << c.speed;
        EXPECT_NEAR(*sheet->lastTimedMove(), c.duration, 1e-6) << c.dy << " at " << c.speed;
        settle();
        EXPECT_DOUBLE_EQ(visible(sheet), 400);
        qev::UIViewController::removeBottomSheetController(parent, sheet, false);
    }
}

// Mended: a release at rest divided the distance by a speed of 0.
TEST_F(SheetDragTest, AReleaseAtRestSettlesIn03Seconds) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    dragAndRest(sheet, -100);
    ASSERT_TRUE(sheet->lastTimedMove());
    EXPECT_DOUBLE_EQ(*sheet->lastTimedMove(), 0.3);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 140);
}

TEST_F(SheetDragTest, TheBounceAllowanceLetsADragOvershootBothEnds) {
    for (double bounce : {0.0, 20.0}) {
        SCOPED_TRACE(bounce);
        auto sheet = threePointSheet(500);
        sheet->bounce = bounce;
        sheet->hooks.clear();
        // Up past the top, held there: the last drag step shows the limit.
        ui::testing::Driver().dragAt({195, 844 - 450}, 0, -200, 400);
        EXPECT_EQ(sheet->hooks.at(sheet->hooks.size() - 3), "didDrag " + TestSheet::text(500 + bounce));
        settle();
        EXPECT_DOUBLE_EQ(visible(sheet), 500) << "settles back on the last point";

        sheet->bottomSheetControllerMoveToVisiblePoint(250, false);
        settle();
        sheet->hooks.clear();
        drag(sheet, 200, 400);
        EXPECT_EQ(sheet->hooks.at(sheet->hooks.size() - 3), "didDrag " + TestSheet::text(250 - bounce));
        settle();
        EXPECT_DOUBLE_EQ(visible(sheet), 250);
        qev::UIViewController::removeBottomSheetController(parent, sheet, false);
    }
}

TEST_F(SheetDragTest, SettlingTellsDragWillMoveAndDidMoveInThatOrder) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    drag(sheet, -160, 1000);
    sheet->hooks.erase(sheet->hooks.begin(), sheet->hooks.end() - 2);
    EXPECT_EQ(sheet->hooks, (std::vector<std::string>{"didDrag 400", "willMove 400"}));
    settle();
    EXPECT_EQ(sheet->hooks.back(), "didMove 400");
}

TEST_F(SheetDragTest, ACancelledDragLeavesTheSheetWhereItWas) {
    auto sheet = std::make_shared<TestSheet>();
    attach(sheet);
    const gfx::Rect f = sheet->view()->convertTo(sheet->view()->bounds(), nullptr);
    auto touch = ui::EventDispatcher::touchDown(window, {f.midX(), f.midY()});
    main.advance(0.05);
    ui::EventDispatcher::touchMove(touch, {f.midX(), f.midY() - 60});  // begins
    main.advance(0.05);
    ui::EventDispatcher::touchMove(touch, {f.midX(), f.midY() - 120});  // drags
    main.advance(0.05);
    ui::EventDispatcher::touchCancel(ui::TouchSet{touch});
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 260);
}

TEST_F(SheetDragTest, RotatingAwayAndBackRestoresTheStickyPoint) {
    for (double point : {400.0, 500.0}) {
        auto sheet = threePointSheet(point);
        driver.rotate(ui::DeviceOrientation::landscapeLeft);
        settle();
        EXPECT_EQ(sheet->view()->frame(), (gfx::Rect{10, 10, 300, 370}));
        sheet->animations_.clear();
        sheet->hooks.clear();
        driver.rotate(ui::DeviceOrientation::portrait);
        ASSERT_FALSE(sheet->hooks.empty());
        EXPECT_EQ(sheet->hooks.front(), "willMove " + TestSheet::text(point));
        ASSERT_FALSE(sheet->animations_.empty());
        EXPECT_EQ(sheet->animations_.back().duration, 0.3);
        settle();
        EXPECT_DOUBLE_EQ(visible(sheet), point);
        EXPECT_EQ(sheet->view()->frame().size.width, 390);
        qev::UIViewController::removeBottomSheetController(parent, sheet, false);
    }
}

TEST_F(SheetDragTest, ACoupledScrollViewHandsItsPullToTheSheet) {
    auto sheet = threePointSheet(250);
    auto scroll = std::make_shared<ui::ScrollView>();
    scroll->setFrame({0, 0, 390, 200});
    scroll->setContentSize({390, 1000});
    sheet->view()->addSubview(scroll);
    qev::UIScrollView::attach(scroll, sheet);

    // Pushing up while the sheet is not fully open opens it instead of
    // scrolling.
    driver.drag(scroll, 0, -150, 300);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 400);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(scroll->bounces()) << "bouncing comes back at the end";

    // Fully open, a push scrolls the content; pulling down while the
    // content is not at its top scrolls it back first.
    sheet->bottomSheetControllerMoveToVisiblePoint(500, false);
    settle();
    driver.drag(scroll, 0, -150, 300);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 500);
    EXPECT_GT(scroll->contentOffset().y, 0);
    scroll->setContentOffset({0, 40});
    driver.drag(scroll, 0, 30, 200);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 500);
    // At the top, pulling down lowers the sheet.
    scroll->setContentOffset({0, 0});
    driver.drag(scroll, 0, 150, 300);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 400);

    // Detached, the same push scrolls the content and leaves the sheet.
    qev::UIScrollView::detach(scroll, sheet);
    driver.drag(scroll, 0, -150, 300);
    settle();
    EXPECT_DOUBLE_EQ(visible(sheet), 400);
    EXPECT_GT(scroll->contentOffset().y, 0);
}

}  // namespace sheet6_drag_test
