/*
 * Hosts the notification progress banner in a window of its own and checks its geometry, its bar
 * styling and the fill its ring layer shows while animating. The fixture puts the main queue on a
 * virtual clock and resets the shared device and application around the tests. A test makes the
 * view, hosts it, pushes a value through the progress relay, drains the queue and then moves the
 * clock. A key window has to exist before the view is made if its top inset is to count.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Component/Views/Progress/NotiProgressView.h"
#include "Component/Views/UIWindow+Key.h"
#include "Define/UIColor.h"
#include "dispatch/MainQueue.h"
#include "ui/AnimationEngine.h"
#include "ui/Application.h"
#include "ui/ConstraintMaker.h"
#include "ui/Device.h"
#include "ui/ShapeLayer.h"
#include "ui/Window.h"
#include "ui/WindowRoot.h"

namespace banner_tests {

class BannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.reset();
        // Time starts at 0 and moves when a test advances it, so animation states can be read at
        // chosen moments.
        main.useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::Application::shared().reset();
        ui::AnimationEngine::shared();
        ui::View::setAnimationsEnabled(true);
    }
    void TearDown() override {
        // The windows are released while the application and device they belong to still stand;
        // the queue is emptied last, so work queued during teardown does not reach the next test.
        presenter.reset();
        window.reset();
        ui::Application::shared().reset();
        ui::Device::current().reset();
        main.reset();
    }
    // Lays the banner out across the top of a window of its own, as the
    // message banner that presents it would; that window is never key.
    void host(const std::shared_ptr<qev::NotiProgressView>& view) {
        presenter = ui::Window::make();
        presenter->addSubview(view);
        // The qualified name picks the base class's makeConstraints, whatever the banner declares
        // itself. The bottom is left free, so the height measured later is the banner's own.
        view->ui::View::makeConstraints([](ui::ConstraintMaker& make) { make.top.left.right.equalToSuperview(); });
        presenter->layoutIfNeeded();
    }
    // The presentation layer carries the value of a running animation; without one, the layer's
    // own stroke end is what is shown.
    static double shownFill(const qev::NotiProgressView& view) {
        auto ring = view.progressView()->ringLayer();
        auto shown = std::dynamic_pointer_cast<ui::ShapeLayer>(ring->presentation());
        return shown ? shown->strokeEnd() : ring->strokeEnd();
    }
    // Takes an absolute virtual time, not a duration: going to 3.0 after 0.5 moves the clock by
    // 2.5. The tries are capped at four, so a clock that stops short cannot hang the test.
    void advanceTo(double t) {
        for (int i = 0; i < 4 && main.now() < t; ++i) main.advance(t - main.now());
        main.drain();
    }

    dispatch::MainQueue& main = dispatch::MainQueue::shared();
    std::shared_ptr<ui::WindowRoot> window;
    std::shared_ptr<ui::Window> presenter;
};

TEST_F(BannerTest, GeometryFollowsTheKeyWindowsTopInsetAtCreation) {
    struct Case {
        bool keyWindow;
        double expectedTop;
    };
    // With an inset of 47 the banner is 102 high and the bar spans 97 to 101. The bar runs from -1
    // to 391, one point past both edges of a 390-wide screen.
    for (Case c : {Case{false, 0}, Case{true, 47}}) {
        SCOPED_TRACE(c.keyWindow);
        window.reset();
        ui::Application::shared().reset();
        if (c.keyWindow) {
            window = ui::WindowRoot::make();
            window->makeKeyAndVisible();
            window->layoutIfNeeded();
            ASSERT_EQ(qev::UIWindow::key(), window);
            ASSERT_DOUBLE_EQ(window->safeAreaInsets().top, c.expectedTop);
        }
        auto view = qev::NotiProgressView::make();
        host(view);
        EXPECT_EQ(view->id(), "NotiProgressView");
        EXPECT_EQ(view->backgroundColor(), gfx::Color::clear());
        EXPECT_DOUBLE_EQ(view->frame().size.height, c.expectedTop + 55);
        auto bar = view->progressView()->frame();
        EXPECT_DOUBLE_EQ(bar.origin.y, c.expectedTop + 50);
        EXPECT_DOUBLE_EQ(bar.size.height, 4);
        EXPECT_DOUBLE_EQ(bar.origin.x, -1);
        EXPECT_DOUBLE_EQ(bar.size.width, 392);
    }
}

TEST_F(BannerTest, BarStylingAndFixedGeometryAfterSafeAreaChange) {
    window = ui::WindowRoot::make();
    window->makeKeyAndVisible();
    auto view = qev::NotiProgressView::make();
    host(view);
    auto bar = view->progressView();
    EXPECT_EQ(bar->startColor(), qev::UIColor::primary::violetDark());
    EXPECT_EQ(bar->endColor(), qev::UIColor::primary::violet());
    EXPECT_EQ(bar->grooveColor(), qev::UIColor::sub::nine());
    EXPECT_DOUBLE_EQ(bar->duration(), 2.0);
    EXPECT_EQ(bar->timingFunction(), qev::ProgressTimingFunction::easeOutExpo);

    auto profile = ui::Device::current().profile();
    profile.safeAreaInsets.top = 20;
    ui::Device::current().setProfile(profile);
    main.drain();
    presenter->setNeedsLayout();
    presenter->layoutIfNeeded();
    // Still 47 + 55 although the inset is now 20, which would have given 75: the inset is read
    // once, at creation.
    EXPECT_DOUBLE_EQ(view->frame().size.height, 102);
    EXPECT_DOUBLE_EQ(bar->frame().origin.y, 97);
}

TEST_F(BannerTest, ValuesAnimateTheBarOnTheMainQueue) {
    auto view = qev::NotiProgressView::make();
    host(view);
    main.drain();
    EXPECT_DOUBLE_EQ(view->progressView()->progress(), 0.0);

    // Over 1 is capped; the animation runs on the virtual clock.
    view->progress().accept(1.3f);
    main.drain();
    EXPECT_DOUBLE_EQ(view->progressView()->progress(), 1.0);
    advanceTo(0.5);
    double mid = shownFill(*view);
    EXPECT_GT(mid, 0.0);
    EXPECT_LT(mid, 1.0);

    // A second value mid-flight starts from what is on screen.
    view->progress().accept(0.2f);
    main.drain();
    EXPECT_NEAR(shownFill(*view), mid, 0.05);
    // A two-second animation begun at 0.5 has ended by 2.5, so 3.0 shows the final value.
    advanceTo(3.0);
    EXPECT_NEAR(shownFill(*view), 0.2, 1e-6);
}

TEST_F(BannerTest, ValuesPushedFromAnotherThreadArriveOnTheMainQueue) {
    auto view = qev::NotiProgressView::make();
    host(view);
    main.drain();
    // The thread is joined before the drain, so the value has been pushed by the time the main
    // queue runs.
    std::thread([relay = view->progress()] { relay.accept(0.6f); }).join();
    main.drain();
    advanceTo(3.0);
    EXPECT_FLOAT_EQ(view->progressView()->progress(), 0.6f);
    EXPECT_NEAR(shownFill(*view), 0.6, 1e-6);
}

}  // namespace banner_tests
