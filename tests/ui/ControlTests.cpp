// Controls: target-action, touch tracking, and the disabled state.

#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "ui/Control.h"

namespace ui_core_control_tests {

using gfx::Point;

// A control covering x 100 to 200 and y 100 to 140, with a log of the events it sends. Touches are
// handed to the control directly, without hit testing by the window.
class CoreControlTest : public uicoretest::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        root = makeScreen();
        control = std::make_shared<ui::Control>(gfx::Rect{100, 100, 100, 40});
        root->addSubview(control);
        for (auto [event, name] : std::initializer_list<std::pair<ui::ControlEvent, const char*>>{
                 {ui::ControlEvent::touchDown, "down"},
                 {ui::ControlEvent::touchDragInside, "dragInside"},
                 {ui::ControlEvent::touchDragOutside, "dragOutside"},
                 {ui::ControlEvent::touchDragEnter, "enter"},
                 {ui::ControlEvent::touchDragExit, "exit"},
                 {ui::ControlEvent::touchUpInside, "upInside"},
                 {ui::ControlEvent::touchUpOutside, "upOutside"},
                 {ui::ControlEvent::touchCancel, "cancel"},
                 {ui::ControlEvent::primaryActionTriggered, "primary"},
                 {ui::ControlEvent::valueChanged, "value"}}) {
            // A copy captured by value, so the handler keeps its own name after the loop has moved
            // on.
            std::string label = name;
            control->addAction(
                [this, label](ui::Control& sender, ui::ControlEvent) {
                    // The star records whether the control was highlighted at the moment of
                    // sending, which shows if the highlight changes before or after an event.
                    log.push_back(label + (sender.isHighlighted() ? "*" : ""));
                },
                event);
        }
    }

    // A finger at `p` (window coordinates) on the control.
    std::shared_ptr<ui::Touch> down(Point p) {
        auto touch = std::make_shared<ui::Touch>(window, control, p, 0);
        event.addTouch(touch);
        control->touchesBegan({touch}, event);
        return touch;
    }
    void move(const std::shared_ptr<ui::Touch>& t, Point p) {
        // The touch must carry its new phase and position before the control is told of it.
        t->update(ui::TouchPhase::moved, p, 0);
        control->touchesMoved({t}, event);
    }
    void up(const std::shared_ptr<ui::Touch>& t, Point p) {
        t->update(ui::TouchPhase::ended, p, 0);
        control->touchesEnded({t}, event);
    }

    std::shared_ptr<ui::View> root;
    std::shared_ptr<ui::Control> control;
    ui::Event event;
    std::vector<std::string> log;
};

TEST_F(CoreControlTest, TapInsideSendsDownThenUpInside) {
    auto t = down({120, 110});
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_TRUE(control->isTracking());
    move(t, {130, 115});
    up(t, {130, 115});
    EXPECT_FALSE(control->isHighlighted());
    // The highlight is gone by the time upInside is sent, and the primary action follows it.
    EXPECT_EQ(log, (std::vector<std::string>{"down*", "dragInside*", "upInside", "primary"}));
}

TEST_F(CoreControlTest, DraggingAwayTracksInsideAndOutside) {
    auto t = down({120, 110});
    move(t, {120, 200});  // 50 below: still inside the tracking margin
    move(t, {120, 300});  // far out
    move(t, {150, 120});  // back in
    move(t, {400, 400});
    up(t, {400, 400});
    // Crossing the border sends the drag event first and then enter or exit, with the highlight
    // already switched. y = 200 still counts as inside although the control ends at 140. Lifting
    // outside sends no primary action.
    EXPECT_EQ(log, (std::vector<std::string>{"down*", "dragInside*", "dragOutside", "exit", "dragInside*", "enter*",
                                             "dragOutside", "exit", "upOutside"}));
}

TEST_F(CoreControlTest, CancelledTouchSendsCancel) {
    auto t = down({120, 110});
    t->update(ui::TouchPhase::cancelled, {120, 110}, 0);
    control->touchesCancelled({t}, event);
    // A cancelled touch sends neither an up event nor the primary action, and the highlight is off
    // before the handler runs.
    EXPECT_EQ(log, (std::vector<std::string>{"down*", "cancel"}));
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isTracking());
}

TEST_F(CoreControlTest, DisabledControlGetsNoEvents) {
    control->setEnabled(false);
    EXPECT_EQ(control->state(), ui::ControlState::disabled);
    // Touches go to what is behind it.
    EXPECT_EQ(window->hitTest({120, 110}, nullptr), root);
    // Bypasses hit testing on purpose: even a touch that does reach a disabled control sends
    // nothing, and neither does sendActions.
    auto t = down({120, 110});
    up(t, {120, 110});
    control->sendActions(ui::ControlEvent::valueChanged);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(control->isHighlighted());

    control->setEnabled(true);
    EXPECT_EQ(window->hitTest({120, 110}, nullptr), control);
    control->sendActions(ui::ControlEvent::valueChanged);
    EXPECT_EQ(log, (std::vector<std::string>{"value"}));
}

TEST_F(CoreControlTest, DisablingWhileTrackingStopsTheSequence) {
    auto t = down({120, 110});
    control->setEnabled(false);
    up(t, {120, 110});
    // The touch that was under way ends silently, without an up or a cancel event.
    EXPECT_EQ(log, (std::vector<std::string>{"down*"}));
}

TEST(CoreControlTargetTest, TargetsLiveAsLongAsTheirOwners) {
    auto control = std::make_shared<ui::Control>();
    std::vector<std::string> log;
    // The value is irrelevant; the pointer's lifetime decides how long the target stays
    // registered.
    auto owner = std::make_shared<int>(1);
    control->addTarget(
        owner, [&] { log.push_back("owned"); }, ui::ControlEvent::valueChanged);
    auto both = control->addAction(
        [&](ui::Control&, ui::ControlEvent e) {
            log.push_back(e == ui::ControlEvent::valueChanged ? "both:value" : "both:edit");
        },
        ui::ControlEvent::valueChanged | ui::ControlEvent::editingChanged);

    control->sendActions(ui::ControlEvent::valueChanged | ui::ControlEvent::editingChanged);
    // The mask is split: an action registered for both events runs once for each and is told which
    // one it is.
    EXPECT_EQ(log, (std::vector<std::string>{"owned", "both:value", "both:edit"}));

    log.clear();
    owner.reset();  // the owner's entry goes with it
    // Drops one event from the entry; the same action stays registered for editingChanged.
    control->removeTarget(both, ui::ControlEvent::valueChanged);
    control->sendActions(ui::ControlEvent::allEvents);
    EXPECT_EQ(log, (std::vector<std::string>{"both:edit"}));
    EXPECT_EQ(control->allControlEvents(), ui::ControlEvent::editingChanged);

    // With no event given, the whole entry goes, which leaves an empty event mask.
    control->removeTarget(both);
    control->sendActions(ui::ControlEvent::allEvents);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(control->allControlEvents(), static_cast<ui::ControlEvent>(0));
}

TEST(CoreControlTargetTest, AnActionMayRemoveItselfOrOthers) {
    auto control = std::make_shared<ui::Control>();
    std::vector<int> calls;
    // Captured by reference because the id is not known until the second action is added, after
    // the first.
    ui::Control::TargetId second = 0;
    control->addAction(
        [&] {
            calls.push_back(1);
            control->removeTarget(second);
        },
        ui::ControlEvent::touchUpInside);
    second = control->addAction([&] { calls.push_back(2); }, ui::ControlEvent::touchUpInside);
    // The first action removes the second before its turn, so the second does not run even in this
    // round. The next round repeats the removal of an id already gone, which is harmless.
    control->sendActions(ui::ControlEvent::touchUpInside);
    control->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

}  // namespace ui_core_control_tests
