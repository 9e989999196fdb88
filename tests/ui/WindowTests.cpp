// The window: device profile, layout scheduling, lifetime.

#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "ui/ConstraintMaker.h"

namespace ui_core_window_tests {

using gfx::Rect;

// Checks how ui::Window takes its size from the device, gathers layout requests into passes and
// goes away. Changes to views request a pass, draining the main queue runs it, and
// layoutPassCount() tells how many have run.
class CoreWindowTest : public uicoretest::CoreTest {};

TEST_F(CoreWindowTest, FollowsTheDeviceProfile) {
    auto w = ui::Window::make();
    EXPECT_EQ(w->frame(), (Rect{0, 0, 390, 844}));
    EXPECT_EQ(w->screenSafeAreaInsets(), (gfx::EdgeInsets{47, 0, 34, 0}));

    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeRight);
    EXPECT_EQ(w->frame(), (Rect{0, 0, 844, 390}));
    EXPECT_EQ(w->screenSafeAreaInsets(), (gfx::EdgeInsets{0, 47, 21, 47}));

    ui::Device::current().setProfile(ui::DeviceProfile::withoutHomeIndicator());
    EXPECT_EQ(w->screenSafeAreaInsets(), (gfx::EdgeInsets{20, 0, 0, 0}));

    // Made with a frame of its own, so turning the device does not resize it.
    auto fixed = std::make_shared<ui::Window>(Rect{0, 0, 100, 100});
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(fixed->frame(), (Rect{0, 0, 100, 100}));
    // w no longer follows the device and keeps its landscape size through the reset.
    w->setFollowsDevice(false);
    ui::Device::current().reset();
    EXPECT_EQ(w->frame(), (Rect{0, 0, 844, 390}));
}

TEST_F(CoreWindowTest, LayoutPassesAreCoalescedOnTheMainQueue) {
    auto root = makeScreen();
    auto box = uicoretest::sized(10, 10, "box");
    root->addSubview(box);
    box->makeConstraints([](ui::ConstraintMaker& make) { make.center.equalToSuperview(); });
    EXPECT_EQ(window->layoutPassCount(), 0u);
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(window->layoutPassCount(), 1u);
    // (390 - 10) / 2 = 190 and (844 - 10) / 2 = 417.
    EXPECT_EQ(box->frame(), (Rect{190, 417, 10, 10}));

    // setIntrinsic() invalidates too, so these are three requests in one turn, yet only one more
    // pass runs.
    box->setIntrinsic({20, 20});
    box->invalidateIntrinsicContentSize();
    root->setNeedsLayout();
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(window->layoutPassCount(), 2u);
    EXPECT_EQ(box->frame(), (Rect{185, 412, 20, 20}));

    // Now draining runs no pass and the count stays at 2, while layoutIfNeeded() still lays out
    // directly.
    window->setSchedulesLayoutPasses(false);
    box->setIntrinsic({30, 30});
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(window->layoutPassCount(), 2u);
    window->layoutIfNeeded();
    EXPECT_EQ(box->frame(), (Rect{180, 407, 30, 30}));
}

TEST_F(CoreWindowTest, AWindowGoneBeforeItsPassIsHarmless) {
    auto root = makeScreen();
    root->addSubview(ui::View::make({0, 0, 5, 5}));
    std::weak_ptr<ui::Window> weak = window;
    window.reset();
    root.reset();
    EXPECT_TRUE(weak.expired());
    // Whatever was queued for the window now runs without it.
    dispatch::MainQueue::shared().drain();
}

TEST_F(CoreWindowTest, TheWindowIsItsOwnWindowAndTheRootOfConversions) {
    auto root = makeScreen();
    EXPECT_EQ(window->window(), window);
    EXPECT_EQ(root->window(), window);
    EXPECT_EQ(window->superview(), nullptr);
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), root);
    root->setUserInteractionEnabled(false);
    // With root inert, the window itself is hit.
    EXPECT_EQ(window->hitTest({10, 10}, nullptr), window);
}

}  // namespace ui_core_window_tests
