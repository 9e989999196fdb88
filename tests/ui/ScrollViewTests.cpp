// Scroll views: the offset as the bounds origin, adjusted insets, content
// sized by the content layout guide, animated offsets, and drags with
// clamping, rubber band, deceleration and paging on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>

#include "ViewTestSupport.h"
#include "ui/ConstraintMaker.h"
#include "ui/EventDispatcher.h"
#include "ui/LayoutGuide.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ScrollView.h"

namespace scrollviewtests {

using gfx::Point;
using gfx::Rect;

// Drives drags directly, as the pan recogniser does.
class DragScrollView : public ui::ScrollView {
public:
    using ui::ScrollView::beginDragging;
    using ui::ScrollView::dragTo;
    using ui::ScrollView::endDragging;
    using ui::ScrollView::ScrollView;
};

// Delegate that keeps two records: log holds the one-off events in the order they arrive, while
// offsets gets one entry per scroll step. Keeping them apart lets a test compare the whole log
// exactly without knowing how many frames an animation took.
struct Recorder : ui::ScrollViewDelegate {
    std::vector<std::string> log;
    std::vector<Point> offsets;
    Point velocity;
    Point target;
    // When set, replaces the resting point the scroll view proposes. The proposal has already been
    // copied to target by then, so target shows what was proposed, not where the content was sent.
    std::optional<Point> redirect;
    void scrollViewDidScroll(ui::ScrollView& s) override { offsets.push_back(s.contentOffset()); }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ui::ScrollView&, Point v, Point& t) override {
        log.push_back("willEndDragging");
        velocity = v;
        target = t;
        if (redirect) t = *redirect;
    }
    void scrollViewDidEndDragging(ui::ScrollView&, bool decelerate) override {
        log.push_back(decelerate ? "didEndDragging(decelerate)" : "didEndDragging");
    }
    void scrollViewWillBeginDecelerating(ui::ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { log.push_back("didEndScrollingAnimation"); }
    // Peak vertical offset since offsets was last cleared. With nothing recorded it returns -1e9,
    // so a "went past 156" check is false rather than an error, and a peak below zero is still
    // reported correctly.
    double maxY() const {
        double m = -1e9;
        for (auto p : offsets) m = std::max(m, p.y);
        return m;
    }
};

class ScrollViewTest : public uicoretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        root = makeScreen();
        scroll = std::make_shared<DragScrollView>(Rect{0, 0, 390, 844});
        // With never, the adjusted inset is just the view's own inset, so tests can work out the
        // offset range from sizes alone: 1000 points of content in an 844-point frame scroll from
        // 0 to 156.
        scroll->setContentInsetAdjustmentBehavior(ui::ContentInsetAdjustmentBehavior::never);
        root->addSubview(scroll);
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }
    std::shared_ptr<ui::View> root;
    std::shared_ptr<DragScrollView> scroll;
    std::shared_ptr<Recorder> recorder;
};

TEST_F(ScrollViewTest, TheOffsetIsTheBoundsOriginAndMovesTheContent) {
    auto content = ui::View::make({20, 100, 50, 50});
    scroll->addSubview(content);
    scroll->setContentSize({390, 2000});
    scroll->setContentOffset({0, 60});
    EXPECT_EQ(scroll->bounds(), (Rect{0, 60, 390, 844}));
    EXPECT_EQ(content->frame(), (Rect{20, 100, 50, 50}));
    // The frame stays at y 100 in content coordinates; taking off the offset of 60 leaves 40 on
    // screen.
    EXPECT_EQ(content->convertTo(Point{0, 0}, nullptr), (Point{20, 40}));
    EXPECT_EQ(recorder->offsets, (std::vector<Point>{{0, 60}}));
    scroll->setContentOffset({0, 60});  // no change, no call
    // One NaN coordinate rejects the whole offset: the valid 3 is not applied either, and the
    // delegate hears nothing.
    scroll->setContentOffset({NAN, 3});
    EXPECT_EQ(recorder->offsets.size(), 1u);
    // Sizes are treated differently from offsets: a bad component is not rejected but becomes 0,
    // each one separately.
    scroll->setContentSize({-5, NAN});
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{0, 0}));
}

TEST_F(ScrollViewTest, AdjustedInsetFollowsTheBehaviourAndTheSafeArea) {
    using B = ui::ContentInsetAdjustmentBehavior;
    struct Case {
        B behavior;
        gfx::Size content;
        bool alwaysBounce;
        gfx::EdgeInsets expected;
    };
    const gfx::EdgeInsets own{5, 1, 5, 1};
    // The expected values are the view's own inset plus the safe area where the behaviour admits
    // it: 5 + 47 = 52 at the top, 5 + 34 = 39 at the bottom, with nothing added at the sides.
    // Content 300 high fits in 844, so the vertical axis does not count as scrollable and the
    // inset stays at 5, until alwaysBounce makes it count.
    const std::vector<Case> cases = {
        {B::never, {390, 2000}, false, {5, 1, 5, 1}},
        {B::always, {100, 100}, false, {52, 1, 39, 1}},
        {B::scrollableAxes, {390, 2000}, false, {52, 1, 39, 1}},
        {B::scrollableAxes, {390, 300}, false, {5, 1, 5, 1}},
        {B::scrollableAxes, {390, 300}, true, {52, 1, 39, 1}},
        {B::automatic, {390, 2000}, false, {52, 1, 39, 1}},
    };
    scroll->setContentInset(own);
    for (const auto& c : cases) {
        // The same scroll view serves each case, so all three settings are written every time;
        // otherwise a case would inherit the bounce flag or size of the one before.
        scroll->setAlwaysBounceVertical(c.alwaysBounce);
        scroll->setContentSize(c.content);
        scroll->setContentInsetAdjustmentBehavior(c.behavior);
        window->layoutIfNeeded();
        EXPECT_EQ(scroll->adjustedContentInset(), c.expected) << static_cast<int>(c.behavior);
    }
    // Content resting at the top stays at the top as the inset changes.
    scroll->setContentInsetAdjustmentBehavior(B::never);
    // -5 is the resting place at the top under an own inset of 5. The switch to always raises the
    // inset to 52, and the offset must follow to -52 within the setter, as no layout pass runs
    // before the check. The content is still 390 by 2000 from the last case, which gives the
    // maximum of 1195.
    scroll->setContentOffset({-1, -5});
    scroll->setContentInsetAdjustmentBehavior(B::always);
    EXPECT_EQ(scroll->contentOffset(), (Point{-1, -52}));
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{-1, -52}));
    EXPECT_EQ(scroll->maximumContentOffset(), (Point{1, 2000 + 39 - 844}));
}

TEST_F(ScrollViewTest, ContentLayoutGuideSizesTheContent) {
    auto content = ui::View::make();
    scroll->addSubview(content);
    auto guide = scroll->contentLayoutGuide();
    content->makeConstraints([&](ui::ConstraintMaker& make) {
        make.edges.equalTo(guide);
        // The guide gets its size from the content pinned to it, so the content needs a width from
        // elsewhere. The scroll view's width is that of its frame, 390, which does not depend on
        // the content.
        make.width.equalTo(scroll);
        make.height.equalTo(1500);
    });
    window->layoutIfNeeded();
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{390, 1500}));
    EXPECT_EQ(content->frame(), (Rect{0, 0, 390, 1500}));

    // Scrolling moves the content on screen, not its frame.
    scroll->setContentOffset({0, 500});
    // A second layout pass after scrolling shows that the offset does not leak into the solved
    // frame: y stays 0, not 500 or -500.
    window->layoutIfNeeded();
    EXPECT_EQ(content->frame(), (Rect{0, 0, 390, 1500}));

    // Without constraints that size it, the guide keeps the size set by hand.
    content->removeConstraints();
    scroll->setContentSize({390, 900});
    window->layoutIfNeeded();
    EXPECT_EQ(scroll->contentSize(), (gfx::Size{390, 900}));
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ScrollViewTest, EdgesAndCentresFromInsideAreTheContentAreaAndDecideItsSize) {
    scroll->setFrame({0, 0, 390, 600});
    auto content = ui::View::make();
    auto badge = ui::View::make();
    scroll->addSubview(content);
    scroll->addSubview(badge);
    content->makeConstraints([&](ui::ConstraintMaker& make) {
        // Here the superview's edges mean the content area, so the insets add to its size: 1500 +
        // 2 * 20 = 1540 high and 350 + 2 * 20 = 390 wide.
        make.edges.equalToSuperview().inset(20);
        make.width.equalTo(scroll).offset(-40);  // a size: the frame's
        make.height.equalTo(1500);
    });
    badge->makeConstraints([&](ui::ConstraintMaker& make) {
        // Centred in the content area, not in the visible part: the middle of 390 by 1540 is (195,
        // 770), and half of 100 less gives (145, 720).
        make.center.equalToSuperview();
        make.size.equalTo(100);
    });
    // From outside, the scroll view's edges are its frame's.
    auto footer = ui::View::make();
    root->addSubview(footer);
    footer->makeConstraints([&](ui::ConstraintMaker& make) {
        make.top.equalTo(scroll->bottom());
        make.left.right.equalToSuperview();
        make.height.equalTo(50);
    });
    // The second offset would expose any solver input taken from the bounds, whose origin moves
    // with scrolling. The footer in particular must stay at 600, the bottom of the frame.
    for (Point offset : {Point{0, 0}, Point{0, 400}}) {
        scroll->setContentOffset(offset);
        window->layoutIfNeeded();
        EXPECT_EQ(scroll->contentSize(), (gfx::Size{390, 1540}));
        EXPECT_EQ(content->frame(), (Rect{20, 20, 350, 1500}));
        EXPECT_EQ(badge->frame(), (Rect{145, 720, 100, 100}));
        EXPECT_EQ(footer->frame(), (Rect{0, 600, 390, 50}));
    }
    // The message is streamed only when the check fails, so front() is reached only with at least
    // one warning in the list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(ScrollViewTest, ACustomGuideIsWhereTheSolverPutItWhateverTheOffset) {
    auto band = ui::LayoutGuide::make("band");
    scroll->addLayoutGuide(band);
    band->makeConstraints([&](ui::ConstraintMaker& make) {
        make.left.equalTo(scroll->left()).offset(30);
        make.top.equalTo(scroll->top()).offset(400);
        make.size.equalTo(gfx::Size{100, 50});
    });
    auto pinned = ui::View::make();
    scroll->addSubview(pinned);
    pinned->makeConstraints([&](ui::ConstraintMaker& make) { make.edges.equalTo(band); });
    scroll->setContentSize({390, 2000});
    // Guide and pinned view share content coordinates, so neither may pick up the offset: adding
    // 300 would put the band at y 700. The last offset lies left of the content's edge, to cover a
    // negative origin too.
    for (Point offset : {Point{0, 0}, Point{0, 300}, Point{-20, 50}}) {
        scroll->setContentOffset(offset);
        window->layoutIfNeeded();
        EXPECT_EQ(band->layoutFrame(), (Rect{30, 400, 100, 50}));
        EXPECT_EQ(band->layoutFrame(), pinned->frame());
    }
}

TEST_F(ScrollViewTest, AnimatedOffsetMovesOnTheClockAndEndsOnce) {
    scroll->setContentSize({390, 2000});
    scroll->setContentOffset({0, 200}, true);
    // An animated call moves nothing by itself; the first change comes when the clock advances.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // Frames come every 1/60 s, so the ninth is due at 0.15. The extra 0.0001 keeps rounding from
    // leaving that frame out.
    dispatch::MainQueue::shared().advance(0.1501);      // the ninth frame, at 0.15
    EXPECT_NEAR(scroll->contentOffset().y, 100, 1e-6);  // half-way through an ease in and out
    // The clock is now at 0.2901, just short of the 0.3 s the animation lasts, so the end must not
    // have been reported yet.
    dispatch::MainQueue::shared().advance(0.14);
    EXPECT_TRUE(recorder->log.empty());
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 200}));
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"didEndScrollingAnimation"}));

    // Another call stops the running animation where it is.
    scroll->setContentOffset({0, 0}, true);
    dispatch::MainQueue::shared().advance(0.1);
    double y = scroll->contentOffset().y;
    scroll->setContentOffset({0, 50}, false);
    dispatch::MainQueue::shared().runUntilIdle();
    // Shows that the animation back to 0 was really under way when it was interrupted. The log
    // still holds one entry after that, so a stopped animation does not report an end.
    EXPECT_LT(y, 200);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));
    EXPECT_EQ(recorder->log.size(), 1u);
}

TEST_F(ScrollViewTest, ReleasedDragDeceleratesOnTheVirtualClock) {
    scroll->setContentSize({390, 5000});
    scroll->beginDragging();
    // dragTo takes the finger's movement since the drag began. Content follows the finger, so
    // moving up by 100 raises the offset by 100.
    scroll->dragTo({0, -100});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    EXPECT_TRUE(scroll->isDragging());
    scroll->endDragging({0, -1000});  // the finger flicks up at 1000 points a second
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    // Velocity in points per millisecond; the content would rest 499.5 further.
    EXPECT_EQ(recorder->velocity, (Point{0, 1}));
    // Speed keeps 0.998 of itself each millisecond, which makes k, about -2.002, the decay rate
    // per second. The distance left to travel is -speed / k: 1000 / 2.002 = 499.5, for a target of
    // 599.5.
    const double k = 1000 * std::log(0.998);
    EXPECT_NEAR(recorder->target.y, 100 - 1000 / k, 1e-9);

    dispatch::MainQueue::shared().advance(1.0001);  // the sixtieth frame, at 1 s
    // Distance covered after t seconds is speed / k * (exp(k * t) - 1). At 1 s that is about 432
    // of the 499.5 points, so the offset is near 532.
    EXPECT_NEAR(scroll->contentOffset().y, 100 + 1000 / k * (std::exp(k) - 1), 0.01);
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_NEAR(scroll->contentOffset().y, 100 - 1000 / k, 1e-9);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"willBeginDragging", "willEndDragging", "didEndDragging(decelerate)",
                                        "willBeginDecelerating", "didEndDecelerating"}));
}

TEST_F(ScrollViewTest, EdgesClampWithoutBounceAndSpringBackWithIt) {
    scroll->setContentSize({390, 1000});  // offsets 0...156
    struct Case {
        bool bounces;
        double dragged;   // offset right after dragging 300 up
        bool overshoots;  // while decelerating
    };
    // The drag asks for 300, which is 144 past the edge at 156. The rubber band turns that into
    // 844 * 79.2 / (844 + 79.2), about 72.4, where 79.2 is 144 * 0.55, so the content shows at
    // about 228.4.
    const double band = (1 - 1 / (144 * 0.55 / 844 + 1)) * 844;
    for (const Case& c : {Case{false, 156, false}, Case{true, 156 + band, true}}) {
        scroll->setBounces(c.bounces);
        scroll->setContentOffset({0, 0});
        // Cleared after the reset to 0, so that the peak checked below belongs to this case alone.
        recorder->offsets.clear();
        scroll->beginDragging();
        scroll->dragTo({0, -300});
        EXPECT_NEAR(scroll->contentOffset().y, c.dragged, 1e-9) << c.bounces;
        // Movement counts from the start of the drag, not from the last call, so this gives 50
        // whether the earlier step was clamped or stretched.
        scroll->dragTo({0, -50});
        EXPECT_EQ(scroll->contentOffset().y, 50);
        // From 50, a flick at 2000 points a second would coast about 999 points, far past 156, so
        // the edge is what decides the resting place.
        scroll->endDragging({0, -2000});
        dispatch::MainQueue::shared().runUntilIdle();
        EXPECT_EQ(scroll->contentOffset().y, 156) << c.bounces;
        EXPECT_EQ(recorder->maxY() > 156, c.overshoots) << c.bounces;
    }
    // Released in an overshoot: back to the edge, not past the other one.
    scroll->beginDragging();
    // The loop leaves the content at 156 with bounce on. Pulling down 400 asks for -244, which the
    // band reduces to about -115.8.
    scroll->dragTo({0, 400});
    EXPECT_LT(scroll->contentOffset().y, 0);
    // From here only the way back is recorded, so a peak of exactly 0 means the spring reached the
    // edge without swinging past it.
    recorder->offsets.clear();
    scroll->endDragging({0, 0});
    dispatch::MainQueue::shared().advance(5);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(recorder->maxY(), 0);
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, PagingAndRedirectedTargetsSettleWhereAsked) {
    // Frame and content are both 400 high, which leaves only the horizontal axis to scroll: three
    // pages of 390, with offsets from 0 to 780.
    scroll->setFrame({0, 0, 390, 400});
    scroll->setContentSize({390 * 3, 400});
    scroll->setPagingEnabled(true);
    // A slow release short of half a page goes back; a flick goes one page on.
    scroll->beginDragging();
    scroll->dragTo({-100, 0});
    scroll->endDragging({0, 0});
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    scroll->beginDragging();
    scroll->dragTo({-100, 0});
    // Left to coast, this flick would go about 1500 points, beyond the last page. Paging limits it
    // to the page next to the one where the drag began.
    scroll->endDragging({-3000, 0});
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset(), (Point{390, 0}));

    // A delegate that moves the target gets the content there.
    scroll->setPagingEnabled(false);
    // The drag starts at 390 and is let go at 340, moving back at 500 points a second, so it would
    // rest near 90.2 by itself. Ending at exactly 100 therefore comes from the redirect.
    recorder->redirect = Point{100, 0};
    scroll->beginDragging();
    scroll->dragTo({50, 0});
    scroll->endDragging({500, 0});
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset(), (Point{100, 0}));
    // Vertical is not scrollable here: nothing moves on it.
    EXPECT_EQ(recorder->velocity.y, 0);
}

TEST_F(ScrollViewTest, AFingerDragsTheContentAndItsFlickDecelerates) {
    scroll->setContentSize({390, 5000});
    // 300 points up in 0.3 s: the pan reads 1000 points a second at the lift.
    ui::EventDispatcher::drag(window, {200, 600}, {0, -300}, 0.3);
    // Read before the clock runs on, so it holds the drag's 300 points without any deceleration.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_NEAR(recorder->velocity.y, 1, 1e-9);
    dispatch::MainQueue::shared().runUntilIdle();
    const double k = 1000 * std::log(0.998);
    EXPECT_NEAR(scroll->contentOffset().y, 300 - 1000 / k, 1e-9);
    EXPECT_EQ(recorder->log.back(), "didEndDecelerating");

    // A finger that lands on decelerating content stops it.
    ui::EventDispatcher::drag(window, {200, 600}, {0, -300}, 0.3);
    dispatch::MainQueue::shared().advance(0.5);
    auto touch = ui::EventDispatcher::touchDown(window, {200, 400});
    ui::EventDispatcher::touchMove(touch, {200, 420});
    // Taken after the 20-point move, so the new drag's own shift is already included. Any change
    // during the next second could then only come from deceleration that was not stopped.
    double caught = scroll->contentOffset().y;
    dispatch::MainQueue::shared().advance(1);
    EXPECT_EQ(scroll->contentOffset().y, caught);
    EXPECT_TRUE(scroll->isDragging());
    ui::EventDispatcher::touchUp(touch);
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollViewTest, DragsStopAtTheEdgesWithoutBounceAndDoNothingWhenDisabled) {
    scroll->setContentSize({390, 1000});
    scroll->setBounces(false);
    ui::EventDispatcher::drag(window, {200, 200}, {0, 400}, 0.2);  // pulls down past the top
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    ui::EventDispatcher::drag(window, {200, 700}, {0, -600}, 0.2);
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 156}));
    // Looks at each reported offset rather than the final one, so that a brief overshoot which was
    // corrected later would fail too.
    for (auto p : recorder->offsets) {
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 156);
    }

    scroll->setScrollEnabled(false);
    EXPECT_FALSE(scroll->panGestureRecognizer()->isEnabled());
    // From 156, a pull of 300 downwards would bring an enabled view back to 0, so an unchanged
    // offset shows that the drag was ignored.
    ui::EventDispatcher::drag(window, {200, 200}, {0, 300}, 0.2);
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 156}));

    // Content that fits does not move unless it always bounces.
    scroll->setScrollEnabled(true);
    // 500 is less than the 844-point frame, so the lowest and highest offsets are both 0.
    scroll->setContentSize({390, 500});
    scroll->setContentOffset({0, 0});
    ui::EventDispatcher::drag(window, {200, 700}, {0, -300}, 0.2);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

// What a pull-up sheet does with a scroll view inside it: it adds its own
// target to the scroll view's recogniser, runs after the scroll view, and
// holds the content at the top while it drags itself.
TEST_F(ScrollViewTest, AnotherTargetOnThePanRunsAfterTheScrollViewAndCanHoldTheContent) {
    scroll->setContentSize({390, 5000});
    auto pan = scroll->panGestureRecognizer();
    ASSERT_TRUE(pan);
    EXPECT_EQ(scroll->gestureRecognizers().size(), 1u);
    std::vector<double> seen;
    auto sheet = std::make_shared<int>(0);
    // The scroll view is captured as a raw pointer because it owns the recogniser that holds this
    // closure; a shared pointer would keep both alive in a cycle. seen is captured by reference,
    // so the target must not run after the test body ends.
    auto id = pan->addTarget(sheet, [&, raw = scroll.get()](ui::GestureRecognizer& g) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        // Must be read before the translation is zeroed below, or each entry would be 0.
        seen.push_back(p.translation(raw).y);
        raw->setBounces(false);
        raw->setContentOffset({0, 0});
        // Zeroing makes the next reading cover only the movement since this call, and keeps the
        // scroll view from applying the distance the sheet has already used.
        p.setTranslation({0, 0}, raw);
    });
    ui::EventDispatcher::drag(window, {200, 300}, {0, 200}, 0.2, 4);
    dispatch::MainQueue::shared().runUntilIdle();
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    ASSERT_FALSE(seen.empty());
    EXPECT_GT(seen.front(), 0);  // the sheet reads the finger's movement

    // Without this the closure would put the offset back to 0 on each step and switch bounce off
    // again, and the drag below could not reach 200.
    pan->removeTarget(id);
    scroll->setBounces(true);
    ui::EventDispatcher::drag(window, {200, 600}, {0, -200}, 0.2, 4);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 200}));
}

}  // namespace scrollviewtests
