// The path of a touch: hit testing, recognisers before views, what
// recognisers hold back from or take away from their views, controls'
// target-actions, and the synthetic input's checks.

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "EventTestSupport.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace {

using eventtest::Log;
using gfx::Point;
using ui::EventDispatcher;

class EventDispatcherTest : public eventtest::EventTest {};

TEST_F(EventDispatcherTest, TouchesSkipHiddenTransparentAndInertSubtrees) {
    Log log;
    auto back = eventtest::logView(log, "back", {0, 0, 300, 300});
    auto front = eventtest::logView(log, "front", {0, 0, 200, 200});
    auto inner = eventtest::logView(log, "inner", {50, 50, 100, 100});
    root->addSubview(back);
    root->addSubview(front);
    front->addSubview(inner);
    // A recogniser inside a subtree that takes no touches sees none either.
    auto tap = ui::TapGestureRecognizer::make();
    inner->addGestureRecognizer(tap);
    Log actions;
    eventtest::record(tap, actions, "tap");

    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"hidden", [&](bool on) { front->setHidden(on); }},
        {"transparent", [&](bool on) { front->setAlpha(on ? 0 : 1); }},
        {"inert", [&](bool on) { front->setUserInteractionEnabled(!on); }},
    };
    for (const Case& c : cases) {
        log.clear();
        actions.clear();
        c.set(true);
        tapAt({100, 100});
        EXPECT_EQ(log, (Log{"back began", "back ended"})) << c.what;
        EXPECT_TRUE(actions.empty()) << c.what;
        c.set(false);
        log.clear();
        tapAt({100, 100});
        EXPECT_EQ(log, (Log{"inner began", "inner cancelled"})) << c.what;
        EXPECT_EQ(actions, (Log{"tap ended"})) << c.what;
    }
}

TEST_F(EventDispatcherTest, ControlsSendTouchUpInsideOrOutside) {
    auto button = std::make_shared<ui::Control>(gfx::Rect{100, 100, 100, 50});
    root->addSubview(button);
    Log events;
    struct Case {
        ui::ControlEvent event;
        const char* name;
    };
    for (const Case c :
         {Case{ui::ControlEvent::touchDown, "down"}, Case{ui::ControlEvent::touchUpInside, "up inside"},
          Case{ui::ControlEvent::touchUpOutside, "up outside"}, Case{ui::ControlEvent::touchCancel, "cancel"}}) {
        button->addAction([&events, name = c.name] { events.push_back(name); }, c.event);
    }

    tapAt({150, 125});
    EXPECT_EQ(events, (Log{"down", "up inside"}));
    button->addAction([&events] { events.push_back("down again"); }, ui::ControlEvent::touchDownRepeat);
    events.clear();
    tapAt({150, 125}, 2);
    EXPECT_EQ(events, (Log{"down", "up inside", "down", "down again", "up inside"}));

    // Within the 70-point margin still counts as inside; beyond it does not.
    events.clear();
    drag({150, 125}, {0, 90}, 0.2, 4);  // ends 65 below the bottom edge
    EXPECT_EQ(events, (Log{"down", "up inside"}));
    events.clear();
    drag({150, 125}, {0, 200}, 0.2, 4);
    EXPECT_EQ(events, (Log{"down", "up outside"}));

    // A disabled control takes no touches: they reach what lies behind.
    Log behind;
    auto under = eventtest::logView(behind, "under", {0, 0, 390, 400});
    root->insertSubview(under, 0);
    button->setEnabled(false);
    events.clear();
    tapAt({150, 125});
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(behind, (Log{"under began", "under ended"}));
}

TEST_F(EventDispatcherTest, AControlKeepsItsTapFromAnAncestorsTapButNotFromItsPan) {
    auto card = ui::View::make({0, 0, 390, 400});
    root->addSubview(card);
    auto button = std::make_shared<ui::Control>(gfx::Rect{100, 100, 100, 50});
    card->addSubview(button);
    Log log;
    button->addAction([&] { log.push_back("button up inside"); }, ui::ControlEvent::touchUpInside);
    button->addAction([&] { log.push_back("button cancel"); }, ui::ControlEvent::touchCancel);
    auto tap = ui::TapGestureRecognizer::make();
    auto pan = ui::PanGestureRecognizer::make();
    card->addGestureRecognizer(tap);
    card->addGestureRecognizer(pan);
    eventtest::record(tap, log, "card tap");
    eventtest::record(pan, log, "card pan");

    tapAt({150, 125});
    EXPECT_EQ(log, (Log{"button up inside"}));
    log.clear();
    tapAt({300, 300});  // beside the button the card's tap works
    EXPECT_EQ(log, (Log{"card tap ended"}));

    // Dragging across the button scrolls the card and cancels the button.
    log.clear();
    drag({150, 125}, {0, 40}, 0.1, 2);
    EXPECT_EQ(log, (Log{"button cancel", "card pan began", "card pan changed", "card pan ended"}));
}

TEST_F(EventDispatcherTest, RecognisersDecideWhenTheViewHearsOfATouch) {
    Log log;
    auto view = eventtest::logView(log, "view", {0, 0, 390, 400});
    root->addSubview(view);
    auto pan = ui::PanGestureRecognizer::make();
    view->addGestureRecognizer(pan);

    // Default: the view follows the touch until the pan begins, then the
    // touch is cancelled for it.
    drag({100, 100}, {0, 30}, 0.1, 3);
    EXPECT_EQ(log, (Log{"view began", "view cancelled"}));

    log.clear();
    pan->setCancelsTouchesInView(false);
    drag({100, 100}, {0, 30}, 0.1, 3);
    EXPECT_EQ(log, (Log{"view began", "view moved", "view ended"}));

    // Delaying the begin: the view hears nothing until the pan failed, then
    // the whole touch at once.
    log.clear();
    pan->setCancelsTouchesInView(true);
    pan->setDelaysTouchesBegan(true);
    auto touch = EventDispatcher::touchDown(window, {100, 100});
    EXPECT_TRUE(log.empty());
    EventDispatcher::touchUp(touch);
    EXPECT_EQ(log, (Log{"view began", "view ended"}));
    log.clear();
    drag({100, 100}, {0, 30}, 0.1, 3);  // recognised: the view never hears of it
    EXPECT_TRUE(log.empty());

    // Delaying the end (the default): a double tap that may still come keeps
    // the view's touchesEnded back until it failed.
    view->removeGestureRecognizer(pan);
    auto twice = ui::TapGestureRecognizer::make();
    twice->setNumberOfTapsRequired(2);
    view->addGestureRecognizer(twice);
    log.clear();
    tapAt({100, 100});
    EXPECT_EQ(log, (Log{"view began"}));
    advance(ui::TapGestureRecognizer::maximumTapInterval);
    EXPECT_EQ(log, (Log{"view began", "view ended"}));
}

TEST_F(EventDispatcherTest, DisablingOrRemovingARecogniserEndsItsGesture) {
    auto view = ui::View::make({0, 0, 390, 400});
    root->addSubview(view);
    auto pan = ui::PanGestureRecognizer::make();
    view->addGestureRecognizer(pan);
    Log actions;
    eventtest::record(pan, actions, "pan");

    auto touch = EventDispatcher::touchDown(window, {100, 100});
    EventDispatcher::touchMove(touch, {100, 150});
    pan->setEnabled(false);
    EventDispatcher::touchMove(touch, {100, 200});
    EventDispatcher::touchUp(touch);
    EXPECT_EQ(actions, (Log{"pan began", "pan cancelled"}));
    drag({100, 100}, {0, 50});
    EXPECT_EQ(actions.size(), 2u);  // disabled: nothing more

    pan->setEnabled(true);
    actions.clear();
    touch = EventDispatcher::touchDown(window, {100, 100});
    EventDispatcher::touchMove(touch, {100, 150});
    view->removeGestureRecognizer(pan);
    EXPECT_EQ(pan->view(), nullptr);
    EventDispatcher::touchUp(touch);
    EXPECT_EQ(actions, (Log{"pan began", "pan cancelled"}));
    EXPECT_EQ(pan->state(), ui::GestureRecognizerState::possible);

    // A view that leaves the window mid-drag takes its gesture with it.
    view->addGestureRecognizer(pan);
    actions.clear();
    touch = EventDispatcher::touchDown(window, {100, 100});
    EventDispatcher::touchMove(touch, {100, 150});
    view->removeFromSuperview();
    EventDispatcher::touchMove(touch, {100, 200});
    EventDispatcher::touchUp(touch);
    EXPECT_EQ(actions, (Log{"pan began", "pan cancelled"}));
}

TEST_F(EventDispatcherTest, TargetsRunInOrderWhileTheirOwnersLive) {
    auto view = ui::View::make({0, 0, 390, 400});
    root->addSubview(view);
    auto tap = ui::TapGestureRecognizer::make();
    view->addGestureRecognizer(tap);
    Log log;
    auto sheet = std::make_shared<int>(1);
    auto popup = std::make_shared<int>(2);
    tap->addTarget(sheet, [&] { log.push_back("sheet"); });
    auto id = tap->addTarget(
        popup, [&](ui::GestureRecognizer& g) { log.push_back(std::string("popup ") + ui::toString(g.state())); });
    tap->addAction([&] { log.push_back("plain"); });
    tapAt({10, 10});
    EXPECT_EQ(log, (Log{"sheet", "popup ended", "plain"}));

    log.clear();
    popup.reset();  // an owner that is gone is skipped and dropped
    tap->removeTargets(sheet);
    tapAt({10, 10});
    EXPECT_EQ(log, (Log{"plain"}));
    EXPECT_EQ(tap->targetCount(), 1u);
    tap->removeTarget(id);  // already gone: nothing happens
}

TEST_F(EventDispatcherTest, DelegateHooksSteerRecognisers) {
    auto view = ui::View::make({0, 0, 390, 400});
    root->addSubview(view);
    auto tap = ui::TapGestureRecognizer::make();
    auto pan = ui::PanGestureRecognizer::make();
    view->addGestureRecognizer(tap);
    view->addGestureRecognizer(pan);
    Log actions;
    eventtest::record(tap, actions, "tap");
    eventtest::record(pan, actions, "pan");

    struct Steer : ui::GestureRecognizerDelegate {
        bool begin = true, receive = true, waitForPan = false;
        std::shared_ptr<ui::GestureRecognizer> pan;
        bool shouldBegin(ui::GestureRecognizer&) override { return begin; }
        bool shouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override { return receive; }
        bool shouldRequireFailureOf(ui::GestureRecognizer&, ui::GestureRecognizer& other) override {
            return waitForPan && &other == pan.get();
        }
    };
    auto steer = std::make_shared<Steer>();
    steer->pan = pan;
    tap->setDelegate(steer);

    steer->begin = false;
    tapAt({10, 10});
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(tap->state(), ui::GestureRecognizerState::possible);  // failed, then reset

    steer->begin = true;
    steer->receive = false;
    tapAt({10, 10});
    EXPECT_TRUE(actions.empty());

    // Waiting for the pan: a still tap fails the pan at lift-off, so the tap
    // follows at once.
    steer->receive = true;
    steer->waitForPan = true;
    tapAt({10, 10});
    EXPECT_EQ(actions, (Log{"tap ended"}));

    // The delegate is held weakly.
    steer.reset();
    EXPECT_EQ(tap->delegate(), nullptr);
}

TEST_F(EventDispatcherTest, SyntheticInputRefusesBadArguments) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(EventDispatcher::tap(nullptr, {0, 0}), std::invalid_argument);
    EXPECT_THROW(EventDispatcher::tap(window, {0, 0}, 0), std::invalid_argument);
    EXPECT_THROW(EventDispatcher::tap(window, {0, 0}, 1, 0), std::invalid_argument);
    EXPECT_THROW(EventDispatcher::drag(window, {0, 0}, {10, 0}, 0.1, 0), std::invalid_argument);
    EXPECT_THROW(EventDispatcher::drag(window, {0, 0}, {10, 0}, -1), std::invalid_argument);
    EXPECT_THROW(EventDispatcher::drag(window, {0, 0}, {10, 0}, nan), std::invalid_argument);
    EXPECT_THROW(EventDispatcher::longPress(window, {0, 0}, -0.5), std::invalid_argument);
    auto touches = EventDispatcher::touchDown(window, std::vector<Point>{{1, 1}, {2, 2}});
    EXPECT_THROW(EventDispatcher::touchMove(touches, {{3, 3}}), std::invalid_argument);
    EventDispatcher::touchUp(touches);
    EventDispatcher::touchUp(touches);  // already up: nothing is sent again
    // A touch outside every view goes nowhere.
    EXPECT_NO_THROW(EventDispatcher::tap(window, {-50, -50}));
}

}  // namespace
