/*
 * Checks how topController() and topNavigationController() find the controller in front. The
 * search begins at the root of the key window and follows presented controllers to the last one;
 * the second function then gives the navigation controller found at that end, or null. The fixture
 * resets the shared queue, device and application around each test, and transitions finish only
 * when settle() moves the virtual clock on. Tests keep their windows in local pointers, because a
 * released window is no longer found.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Util/UINavigationController.h"
#include "Util/UIViewController.h"
#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Presentation.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util2_top_navigation_test {

using qev::UINavigationController::topNavigationController;
using qev::UIViewController::topController;

std::shared_ptr<ui::ViewController> plainScreen() {
    return std::make_shared<ui::ViewController>();
}
// Sets the stack without animation, so it is in place on return and needs no settle().
std::shared_ptr<ui::NavigationController> navigationWith(const std::shared_ptr<ui::ViewController>& root) {
    auto navigation = std::make_shared<ui::NavigationController>();
    navigation->setViewControllers({root}, false);
    return navigation;
}

// Real windows on a clean application, with transitions run on the main
// queue's virtual clock.
class TopNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        // Follows reset(), which starts the queue afresh; with the virtual clock, time passes only
        // when a test advances it, so transitions need no real waiting.
        dispatch::MainQueue::shared().useVirtualClock();
        ui::Device::current().reset();
        ui::Application::shared().reset();
        ui::Layer::setAnimationEngine(&ui::AnimationEngine::shared());
        // Swallows log output during the tests; TearDown() takes this sink off again.
        foundation::Logger::shared().setSink([](foundation::Logger::Level, std::string_view) {});
    }
    void TearDown() override {
        // The application goes first, so its windows are let go before the device and the queue
        // are reset.
        ui::Application::shared().reset();
        foundation::Logger::shared().setSink(nullptr);
        ui::Device::current().reset();
        dispatch::MainQueue::shared().reset();
    }
    // The caller must keep the returned pointer. The root is set before the window becomes key,
    // and drain() runs the work this has queued.
    static std::shared_ptr<ui::WindowRoot> keyWindowWith(const std::shared_ptr<ui::ViewController>& root) {
        auto window = ui::WindowRoot::make();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        dispatch::MainQueue::shared().drain();
        return window;
    }
    // Moves the clock one unit past the default duration, so that a transition started just before
    // is certainly over.
    static void settle() { dispatch::MainQueue::shared().advance(ui::Presentation::defaultDuration + 1); }
};

TEST_F(TopNavigationTest, AbsentWithoutAKeyWindowOrARoot) {
    EXPECT_EQ(topController(), nullptr);
    EXPECT_EQ(topNavigationController(), nullptr);

    auto window = ui::WindowRoot::make();
    window->makeKeyAndVisible();
    EXPECT_EQ(topController(), nullptr) << "a key window without a root";
    EXPECT_EQ(topNavigationController(), nullptr);
}

TEST_F(TopNavigationTest, TheRootNavigationControllerWithItsPushedScreens) {
    auto first = plainScreen();
    auto navigation = navigationWith(first);
    auto window = keyWindowWith(navigation);
    navigation->pushViewController(plainScreen(), true);
    settle();

    // The result is the navigation controller itself, not the screen pushed on it: pushed screens
    // are not part of the presented chain.
    EXPECT_EQ(topController(), navigation);
    EXPECT_EQ(topNavigationController(), navigation);
}

TEST_F(TopNavigationTest, FollowsThePresentedChainToItsLastController) {
    auto home = plainScreen();
    auto window = keyWindowWith(navigationWith(home));

    // A flow presented in a navigation controller of its own, over which a
    // plain popup is then presented.
    auto flowScreen = plainScreen();
    auto flow = navigationWith(flowScreen);
    // Presented from a screen inside the first navigation controller, yet the search from the
    // window's root still reaches it.
    home->present(flow, true);
    settle();
    EXPECT_EQ(topController(), flow);
    EXPECT_EQ(topNavigationController(), flow);

    auto popup = plainScreen();
    popup->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    // The chain is now root, flow, popup. The popup ends it and sits in no navigation controller,
    // so the answer is null and not the flow one step back.
    flowScreen->present(popup, false);
    settle();
    EXPECT_EQ(topController(), popup);
    EXPECT_EQ(topNavigationController(), nullptr) << "a presented screen outside any navigation controller";

    popup->dismiss(false);
    settle();
    EXPECT_EQ(topNavigationController(), flow) << "read anew after the dismissal";
}

TEST_F(TopNavigationTest, FollowsTheKeyWindowNotTheFrontOne) {
    auto mainNavigation = navigationWith(plainScreen());
    auto mainWindow = keyWindowWith(mainNavigation);
    auto otherNavigation = navigationWith(plainScreen());
    auto otherWindow = keyWindowWith(otherNavigation);
    EXPECT_EQ(topNavigationController(), otherNavigation);

    // Only the key status moves; otherWindow was shown last, and the answer changes all the same.
    mainWindow->makeKey();
    EXPECT_EQ(topNavigationController(), mainNavigation);

    // Both pointers are dropped so that the test itself keeps nothing alive. The other window
    // still exists, but it is not key, so the search does not fall back to it.
    mainWindow.reset();
    mainNavigation.reset();
    EXPECT_EQ(topNavigationController(), nullptr) << "the key window is gone; nothing is remembered";
}

TEST_F(TopNavigationTest, ANavigationControllerInsideAContainerIsNotFound) {
    // The top controller is the container, which sits in no navigation
    // controller: the child's stack is not searched.
    auto container = plainScreen();
    auto navigation = navigationWith(plainScreen());
    // The usual containment order: add the child, add its view, then tell it that the move is
    // done. The child is thus properly installed, and its absence from the result is not due to a
    // half-made hierarchy.
    container->addChild(navigation);
    container->view()->addSubview(navigation->view());
    navigation->didMove(container);
    auto window = keyWindowWith(container);

    EXPECT_EQ(topController(), container);
    EXPECT_EQ(topNavigationController(), nullptr);
}

}  // namespace util2_top_navigation_test
