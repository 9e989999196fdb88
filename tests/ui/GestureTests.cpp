// Gesture recognisers: arbitration between views, each recogniser's rules on
// the virtual clock, targets and delegate hooks.

#include <gtest/gtest.h>

#include <cmath>

#include "EventTestSupport.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace {

using eventtest::Log;
using gfx::Point;
using gfx::Rect;
using ui::EventDispatcher;
using ui::GestureRecognizerState;

class GestureTest : public eventtest::EventTest {};

// A parent (0,0 300x300) with a child (50,50 100x100); a tap on one, a pan
// on the other, either way round. A tap on the child taps; a drag that
// starts on the child pans, and the tap fails.
TEST_F(GestureTest, TapAndPanOnNestedViewsNeverRunTogether) {
    struct Case {
        const char* what;
        bool tapOnChild;
    };
    // Each round builds its own views and recognisers, so no state carries over from one
    // arrangement to the other.
    for (const Case c : {Case{"tap on child, pan on parent", true}, Case{"pan on child, tap on parent", false}}) {
        SCOPED_TRACE(c.what);
        Log log;
        auto parent = eventtest::logView(log, "parent", {0, 0, 300, 300});
        auto child = eventtest::logView(log, "child", {50, 50, 100, 100});
        root->addSubview(parent);
        parent->addSubview(child);
        auto tap = ui::TapGestureRecognizer::make();
        auto pan = ui::PanGestureRecognizer::make();
        (c.tapOnChild ? child : parent)->addGestureRecognizer(tap);
        (c.tapOnChild ? parent : child)->addGestureRecognizer(pan);
        Log actions;
        eventtest::record(tap, actions, "tap");
        eventtest::record(pan, actions, "pan");

        // The point lies inside the child, which covers 50 to 150 both ways, so the touch concerns
        // the recognisers of both views in either arrangement.
        tapAt({100, 100});
        EXPECT_EQ(actions, (Log{"tap ended"}));
        // The view saw the touch begin; the recognised tap cancelled it.
        EXPECT_EQ(log, (Log{"child began", "child cancelled"}));
        EXPECT_EQ(tap->state(), GestureRecognizerState::possible);  // ready again
        EXPECT_EQ(pan->state(), GestureRecognizerState::possible);

        actions.clear();
        log.clear();
        // Six steps of 10 points: the first already reaches the pan's minimum distance and begins
        // it, the other five are changes, and the lift ends it. Since the pan begins on the first
        // move, the child logs no move before its cancel.
        drag({100, 100}, {0, 60}, 0.3, 6);
        EXPECT_EQ(actions, (Log{"pan began", "pan changed", "pan changed", "pan changed", "pan changed", "pan changed",
                                "pan ended"}));
        EXPECT_EQ(log, (Log{"child began", "child cancelled"}));
        // Takes this round's views out of the root before the next pair is added.
        parent->removeFromSuperview();
    }
}

TEST_F(GestureTest, TheDeepestViewsTapWinsUnlessTheDelegateLetsBothRun) {
    auto parent = ui::View::make({0, 0, 300, 300});
    auto child = ui::View::make({50, 50, 100, 100});
    root->addSubview(parent);
    parent->addSubview(child);
    auto outer = ui::TapGestureRecognizer::make();
    auto inner = ui::TapGestureRecognizer::make();
    parent->addGestureRecognizer(outer);
    child->addGestureRecognizer(inner);
    Log actions;
    eventtest::record(outer, actions, "outer");
    eventtest::record(inner, actions, "inner");

    tapAt({100, 100});
    EXPECT_EQ(actions, (Log{"inner ended"}));
    actions.clear();
    tapAt({200, 200});  // outside the child: only the parent's recogniser sees it
    EXPECT_EQ(actions, (Log{"outer ended"}));

    struct Together : ui::GestureRecognizerDelegate {
        bool shouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override { return true; }
    };
    // The recogniser holds its delegate weakly, so this local pointer has to live until the last
    // tap.
    auto together = std::make_shared<Together>();
    outer->setDelegate(together);  // one side saying yes is enough
    actions.clear();
    tapAt({100, 100});
    EXPECT_EQ(actions, (Log{"inner ended", "outer ended"}));
}

TEST_F(GestureTest, PanReportsTranslationAndVelocityOfATimedDrag) {
    auto view = ui::View::make({0, 0, 390, 600});
    root->addSubview(view);
    auto scaled = ui::View::make({0, 0, 100, 100});
    scaled->setTransform(gfx::AffineTransform::scale(2, 2));
    // This view is added last and lies over the start of the drag. If it took touches, hit testing
    // would pick it and the pan on the view behind would see nothing.
    scaled->setUserInteractionEnabled(false);  // only a frame of reference
    root->addSubview(scaled);
    auto pan = ui::PanGestureRecognizer::make();
    view->addGestureRecognizer(pan);

    // The readings are copied inside the action because the recogniser's state, translation and
    // velocity move on with each event.
    struct Seen {
        GestureRecognizerState state;
        Point translation, velocity, translationInScaled, velocityInScaled;
        double time;
    };
    std::vector<Seen> seen;
    pan->addAction([&](ui::GestureRecognizer& g) {
        // The cast holds because this action is registered on a pan recogniser only.
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        seen.push_back({p.state(), p.translation(view.get()), p.velocity(view.get()), p.translation(scaled.get()),
                        p.velocity(scaled.get()), dispatch::MainQueue::shared().now()});
    });

    // 200 points down in 0.5 s: 400 points per second.
    drag({100, 100}, {0, 200}, 0.5, 10);
    ASSERT_EQ(seen.size(), 11u);  // began on the first 20-point move, 9 changes, ended
    EXPECT_EQ(seen.front().state, GestureRecognizerState::began);
    EXPECT_EQ(seen.front().translation, Point(0, 20));  // measured from touch-down
    EXPECT_NEAR(seen.front().time, 0.05, 1e-9);
    const Seen& end = seen.back();
    EXPECT_EQ(end.state, GestureRecognizerState::ended);
    EXPECT_EQ(end.translation, Point(0, 200));
    EXPECT_NEAR(end.velocity.x, 0, 1e-9);
    EXPECT_NEAR(end.velocity.y, 400, 1e-6);
    EXPECT_NEAR(end.time, 0.5, 1e-9);
    // A view drawn twice as large sees half the distance and half the speed.
    EXPECT_EQ(end.translationInScaled, Point(0, 100));
    EXPECT_NEAR(end.velocityInScaled.y, 200, 1e-6);
}

TEST_F(GestureTest, ResettingTheTranslationOnEachChangeAddsUpToTheDrag) {
    auto view = ui::View::make({0, 0, 390, 600});
    root->addSubview(view);
    auto pan = ui::PanGestureRecognizer::make();
    view->addGestureRecognizer(pan);
    double moved = 0;
    pan->addAction([&](ui::GestureRecognizer& g) {
        auto& p = static_cast<ui::PanGestureRecognizer&>(g);
        // The began action is skipped without a reset, so its 10 points are not lost: the first
        // change reads -20, the 13 after it read -10 each, and together they make -150.
        if (p.state() != GestureRecognizerState::changed) return;
        moved += p.translation(view.get()).y;
        // Translation otherwise counts from touch-down. Without this reset the changes would read
        // -20, -30 and so on to -150, adding up to -1190.
        p.setTranslation({0, 0}, view.get());
    });
    drag({100, 300}, {0, -150}, 0.3, 15);
    EXPECT_DOUBLE_EQ(moved, -150);
}

TEST_F(GestureTest, PanNeedsItsMinimumDistanceAndAFingerThatRestsReadsNoVelocity) {
    auto view = ui::View::make({0, 0, 390, 600});
    root->addSubview(view);
    auto pan = ui::PanGestureRecognizer::make();
    view->addGestureRecognizer(pan);
    Log actions;
    eventtest::record(pan, actions, "pan");

    drag({100, 100}, {6, 6}, 0.1, 3);  // 8.5 points: short of 10
    EXPECT_TRUE(actions.empty());

    // Starts at a value no reading here should give, so the zero expected at the end must have
    // been written by the action.
    Point velocity{-1, -1};
    pan->addAction(
        [&](ui::GestureRecognizer& g) { velocity = static_cast<ui::PanGestureRecognizer&>(g).velocity(nullptr); });
    auto touch = EventDispatcher::touchDown(window, {100, 100});
    // The clock has to move between touch-down and the move: 50 points in 0.1 s give the 500
    // points per second checked below.
    advance(0.1);
    EventDispatcher::touchMove(touch, {100, 150});
    EXPECT_NEAR(velocity.y, 500, 1e-6);
    advance(0.4);  // the finger rests, then lifts
    EventDispatcher::touchUp(touch);
    EXPECT_EQ(actions.back(), "pan ended");
    EXPECT_EQ(velocity, Point(0, 0));
}

TEST_F(GestureTest, SwipeRecognisesOnlyItsDirectionsWhenQuickAndStraight) {
    auto view = ui::View::make({0, 0, 390, 800});
    root->addSubview(view);
    struct Case {
        const char* what;
        ui::SwipeDirection direction;
        Point delta;
        double duration;
        bool recognised;
    };
    // The first five cases allow a slight slant and a combined direction mask. Each of the others
    // breaks one condition: the wrong direction, an equal move on both axes, only 40 points of
    // travel, or 120 points spread over 2 s.
    const Case cases[] = {
        {"right", ui::SwipeDirection::right, {120, 10}, 0.1, true},
        {"left", ui::SwipeDirection::left, {-120, 0}, 0.1, true},
        {"up", ui::SwipeDirection::up, {0, -120}, 0.1, true},
        {"down", ui::SwipeDirection::down, {5, 120}, 0.1, true},
        {"up or down, going down", ui::SwipeDirection::up | ui::SwipeDirection::down, {0, 120}, 0.1, true},
        {"right wanted, went left", ui::SwipeDirection::right, {-120, 0}, 0.1, false},
        {"down wanted, went right", ui::SwipeDirection::down, {120, 0}, 0.1, false},
        {"too slanted", ui::SwipeDirection::right, {120, 120}, 0.1, false},
        {"too short", ui::SwipeDirection::right, {40, 0}, 0.1, false},
        {"too slow", ui::SwipeDirection::right, {120, 0}, 2.0, false},
    };
    for (const Case& c : cases) {
        // A fresh recogniser per case, removed at the end of the loop, keeps the directions of one
        // case from answering the drag of another.
        auto swipe = ui::SwipeGestureRecognizer::make(c.direction);
        view->addGestureRecognizer(swipe);
        Log actions;
        eventtest::record(swipe, actions, "swipe");
        // The drag starts at the centre of the view, so 120 points any way stay inside it.
        drag({195, 400}, c.delta, c.duration, 10);
        // A swipe reports a single ended action, with no began or changed before it.
        EXPECT_EQ(actions, c.recognised ? Log{"swipe ended"} : Log{}) << c.what;
        view->removeGestureRecognizer(swipe);
    }
}

TEST_F(GestureTest, LongPressBeginsAfterItsDurationOnTheClock) {
    Log log;
    auto view = eventtest::logView(log, "view", {0, 0, 300, 300});
    root->addSubview(view);
    auto press = ui::LongPressGestureRecognizer::make();
    view->addGestureRecognizer(press);
    Log actions;
    eventtest::record(press, actions, "press");

    auto touch = EventDispatcher::touchDown(window, {100, 100});
    // The two advances add up to 0.49 s and then 0.51 s, just either side of the default duration.
    // No touch event comes between them, so the clock alone makes the press begin.
    advance(0.49);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(press->state(), GestureRecognizerState::possible);
    advance(0.02);
    EXPECT_EQ(actions, (Log{"press began"}));
    EXPECT_EQ(log, (Log{"view began", "view cancelled"}));
    EventDispatcher::touchMove(touch, {140, 100});  // moving after it began is part of it
    EventDispatcher::touchUp(touch);
    EXPECT_EQ(actions, (Log{"press began", "press changed", "press ended"}));

    // Lifting early, or drifting more than 10 points, fails it; the view
    // then gets the whole touch.
    actions.clear();
    log.clear();
    EventDispatcher::longPress(window, {100, 100}, 0.3);
    touch = EventDispatcher::touchDown(window, {100, 100});
    EventDispatcher::touchMove(touch, {100, 111});
    // The finger stays down long past the press duration, which shows that a press failed by
    // drifting does not begin later in the same touch.
    advance(1);
    EventDispatcher::touchUp(touch);
    EXPECT_TRUE(actions.empty());
    // The first two entries come from the early lift, the last three from the 11-point drift.
    // Neither touch is cancelled, since no press was recognised.
    EXPECT_EQ(log, (Log{"view began", "view ended", "view began", "view moved", "view ended"}));

    press->setMinimumPressDuration(2);
    EventDispatcher::longPress(window, {100, 100}, 1.9);
    EXPECT_TRUE(actions.empty());
    // Holding for exactly the minimum is enough. The finger does not move, so there is no changed
    // action between began and ended.
    EventDispatcher::longPress(window, {100, 100}, 2.0);
    EXPECT_EQ(actions, (Log{"press began", "press ended"}));
}

TEST_F(GestureTest, TapsCountTapsAndFingers) {
    auto view = ui::View::make({0, 0, 300, 300});
    root->addSubview(view);
    auto single = ui::TapGestureRecognizer::make();
    auto twice = ui::TapGestureRecognizer::make();
    twice->setNumberOfTapsRequired(2);
    auto twoFingers = ui::TapGestureRecognizer::make();
    twoFingers->setNumberOfTouchesRequired(2);
    // The single tap is held back until the double tap has failed; otherwise the first tap of a
    // double would also report a single.
    single->require(twice);  // the usual single/double pairing
    for (const auto& r : {single, twice, twoFingers}) view->addGestureRecognizer(r);
    Log actions;
    eventtest::record(single, actions, "single");
    eventtest::record(twice, actions, "double");
    eventtest::record(twoFingers, actions, "two fingers");

    tapAt({100, 100});
    EXPECT_TRUE(actions.empty());  // the single tap waits for the double to fail
    // Once this interval has passed no second tap can complete the double, so it fails and
    // releases the waiting single tap.
    advance(ui::TapGestureRecognizer::maximumTapInterval);
    EXPECT_EQ(actions, (Log{"single ended"}));

    actions.clear();
    tapAt({100, 100}, 2);
    // Gives a held-back single tap time to show up, so the log proves that the recognised double
    // tap suppressed it.
    advance(1);
    EXPECT_EQ(actions, (Log{"double ended"}));

    actions.clear();
    // One tap with two fingers: the recognisers that want one finger must stay silent, even after
    // the wait.
    tapAt({100, 100}, 1, 2);
    advance(1);
    EXPECT_EQ(actions, (Log{"two fingers ended"}));

    // A tap that drifts more than 10 points is no tap.
    actions.clear();
    drag({100, 100}, {0, 11}, 0.05, 1);
    // The wait matters here as well: a single tap would be reported only after the double had
    // failed, so checking at once could miss it.
    advance(1);
    EXPECT_TRUE(actions.empty());
}

}  // namespace
