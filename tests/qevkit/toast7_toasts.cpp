/*
 * Puts toasts through their whole life on a clock that the cases move forward with advance(),
 * checking timing, order, cancellation, announcements, layout and the lending of hosted views to
 * another window. A toast goes from makeText to show(), waits for a turn of the main queue, enters
 * the toast window, fades in, is announced, holds, and fades out while the next one may already
 * start. The default queue and the toast window are shared by the cases, so the fixture clears
 * them on both sides of each one. Time adds up within a case, so changing one advance() shifts the
 * later checks.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Component/Views/Toast/Delay.h"
#include "Component/Views/Toast/KeyboardObserver.h"
#include "Component/Views/Toast/Toast.h"
#include "Component/Views/Toast/ToastQueue.h"
#include "Component/Views/Toast/ToastView.h"
#include "Component/Views/Toast/ToastWindow.h"
#include "Manager/NotiManager.h"
#include "alert7_support.h"
#include "foundation/NotificationCenter.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/Layer.h"

namespace toast7_toasts_test {

using alert7test::PopupTest;
using qev::Toast;
using qev::ToastQueue;
using qev::ToastWindow;

// Gathers announcements as well as resetting the shared state: an announcement comes when a toast
// is fully in, so the list tells how many toasts got that far.
class ToastTest : public PopupTest {
protected:
    void SetUp() override {
        PopupTest::SetUp();
        resetToasts();
        // The callback captures this, and the notification center outlives the fixture, so
        // TearDown has to take the observer out again.
        announcements = foundation::NotificationCenter::defaultCenter().addObserver(
            ui::Accessibility::announcementNotification, [this](const foundation::Notification& n) {
                auto it = n.userInfo.find(ui::Accessibility::announcementTextKey);
                // A missing key and a value that holds no string both become nullopt, so a toast
                // without text still adds an entry and can be counted.
                const std::string* text = it == n.userInfo.end() ? nullptr : it->second.stringValue();
                announced.push_back(text ? std::optional<std::string>(*text) : std::nullopt);
            });
    }
    void TearDown() override {
        // Goes first, so nothing announced while the remaining cycles run out reaches this
        // fixture.
        foundation::NotificationCenter::defaultCenter().removeObserver(announcements);
        // Let every cycle and animation end, so nothing is left holding a
        // toast when the queue is dropped.
        ToastQueue::default_().cancelAll();
        advance(10);
        resetToasts();
        PopupTest::TearDown();
    }
    // The default queue and the toast window outlive the cases: start each
    // with nothing queued, the default switches and no hosted views.
    static void resetToasts() {
        auto& queue = ToastQueue::default_();
        queue.cancelAll();
        queue.setIsQueueEnabled(true);
        queue.setIsSupportAccessibility(true);
        // A copy of the list, because removeFromSuperview changes the window's own list while the
        // loop runs.
        const auto hosted = ToastWindow::shared().subviews();
        for (const auto& view : hosted) view->removeFromSuperview();
        // A pass the previous case scheduled went with its main queue: run
        // one now, so the window schedules its next pass again.
        ToastWindow::shared().layoutIfNeeded();
    }
    // Where `toast` is on screen: in the toast window (or another) or not.
    static bool onScreen(const Toast& toast) { return toast.view()->window() != nullptr; }
    // Reads the presentation layer, which holds the value in mid-animation; the model value is
    // already the final one once a fade has been set up.
    static double shownAlpha(const Toast& toast) { return toast.view()->layer()->presentation()->opacity(); }

    // In order of arrival; nullopt stands for an announcement without text.
    std::vector<std::optional<std::string>> announced;
    foundation::NotificationCenter::Observer announcements;
};

TEST_F(ToastTest, StandardDurations) {
    EXPECT_DOUBLE_EQ(qev::Delay::short_, 2.0);
    EXPECT_DOUBLE_EQ(qev::Delay::long_, 3.5);
}

// A hold the main queue would refuse is refused where it is given: the
// toast keeps its duration, and a toast is not made with one.
TEST_F(ToastTest, ADurationThatIsNotAFiniteNumberIsRefused) {
    // NaN is in the list because every ordered comparison with it is false, so a plain range check
    // could let it through.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()}) {
        // With two arguments the number is the duration; in the three-argument form used further
        // down, the delay comes before it.
        auto toast = Toast::makeText("Saved", 3.0);
        EXPECT_THROW(toast->setDuration(bad), std::invalid_argument);
        EXPECT_DOUBLE_EQ(toast->duration(), 3.0);
        EXPECT_THROW(Toast::makeText("Saved", bad), std::invalid_argument);
    }
}

// The manager's toast: fades in over 0.5 s, stays 2 s, is announced when
// fully in; the next toast starts fading in as the first fades out, at
// 2.5 s; the first view leaves at 3 s.
TEST_F(ToastTest, CycleTimingAndTheNextToast) {
    qev::NotiManager::shared().toast("Saved");
    // Gives the manager's toast its turn before the second one is made, so that it is the current
    // toast when the second joins the queue.
    main.drain();
    auto second = Toast::makeText("Next");
    second->show();
    main.drain();
    auto first = ToastQueue::default_().currentToast();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), "Saved");
    EXPECT_TRUE(first->isExecuting());
    EXPECT_EQ(first->view()->superview().get(), &ToastWindow::shared());
    EXPECT_NEAR(shownAlpha(*first), 0, 0.01);
    // Halfway through the 0.5 s fade. The bounds are wide so that the check does not depend on the
    // exact easing curve.
    advance(0.25);
    EXPECT_GT(shownAlpha(*first), 0.2);
    EXPECT_LT(shownAlpha(*first), 0.9);
    EXPECT_TRUE(announced.empty());
    // 0.25 + 0.26 = 0.51 s, just past the end of the fade-in, which is when the announcement is
    // due.
    advance(0.26);
    EXPECT_EQ(announced, (std::vector<std::optional<std::string>>{"Saved"}));
    advance(1.98);  // 2.49
    EXPECT_TRUE(first->isExecuting());
    EXPECT_FALSE(onScreen(*second));
    advance(0.02);  // 2.51
    // Finished means that the toast has given up its place in the queue, not that its view has
    // gone: the view stays in the window for the 0.5 s fade-out.
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(second->isExecuting());
    EXPECT_TRUE(onScreen(*second)) << "the next one starts as the first fades out";
    EXPECT_TRUE(onScreen(*first));
    advance(0.5);  // 3.01
    EXPECT_FALSE(onScreen(*first));
    EXPECT_EQ(ToastQueue::default_().currentToast(), second);
}

TEST_F(ToastTest, ThreeToastsInTheOrderShown) {
    std::vector<std::shared_ptr<Toast>> toasts{Toast::makeText("1"), Toast::makeText("2", 1.0), Toast::makeText("3")};
    for (const auto& toast : toasts) toast->show();
    std::vector<std::string> order;
    // Samples 10 s in steps of 0.1 s. The shortest toast, "2", runs for 0.5 + 1.0 = 1.5 s before
    // it finishes, so no toast can slip between two samples.
    for (int step = 0; step < 100; ++step) {
        if (auto current = ToastQueue::default_().currentToast()) {
            // Notes changes only, so a toast that came back after another would be added again and
            // fail the comparison. Reading the text without a check relies on all three having
            // one.
            if (order.empty() || order.back() != *current->text()) order.push_back(*current->text());
        }
        advance(0.1);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "3"}));
    for (const auto& toast : toasts) EXPECT_TRUE(toast->isFinished());
}

TEST_F(ToastTest, WithTheQueueOffANewToastReplacesTheOneOnScreen) {
    ToastQueue::default_().setIsQueueEnabled(false);
    auto first = Toast::makeText("first");
    first->show();
    advance(1);
    ASSERT_TRUE(onScreen(*first));
    auto second = Toast::makeText("second");
    second->show();
    // No time has passed since show(), so the first toast is cancelled and removed inside that
    // call. The second still needs a main queue turn, hence the advance before it is checked.
    EXPECT_FALSE(onScreen(*first)) << "gone at once, without a fade";
    EXPECT_TRUE(first->isCancelled());
    advance(0.1);
    EXPECT_TRUE(onScreen(*second));
}

TEST_F(ToastTest, CancelAllDropsThePendingAndTakesTheShownAway) {
    auto shown = Toast::makeText("shown");
    auto pending = Toast::makeText("pending");
    shown->show();
    pending->show();
    advance(1);
    ToastQueue::default_().cancelAll();
    EXPECT_FALSE(onScreen(*shown));
    advance(5);
    EXPECT_FALSE(onScreen(*pending));
    // A toast cancelled before it started also ends as finished, so isFinished() alone does not
    // say that it was ever seen.
    EXPECT_TRUE(pending->isFinished());
    EXPECT_EQ(announced.size(), 1u) << "only the first was ever shown";
}

TEST_F(ToastTest, AnnouncementSwitchAndAToastWithoutText) {
    auto silent = Toast::makeText("quiet");
    ToastQueue::default_().setIsSupportAccessibility(false);
    silent->show();
    // Long enough to pass the moment of an announcement, 0.5 s in, and to free the queue, so the
    // next toast can be fully in after one more second.
    advance(3);
    EXPECT_TRUE(announced.empty());
    ToastQueue::default_().setIsSupportAccessibility(true);
    auto empty = Toast::makeText(std::nullopt, 0, 1);
    empty->show();
    advance(1);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0], std::nullopt);
    // The 12 points are 6 above and 6 below; the geometry case finds the label at y = 6.
    EXPECT_DOUBLE_EQ(empty->view()->frame().size.height, 12) << "an empty bar is its insets high";
}

// Cancelled after it started but before its first step ran: the step
// finds it cancelled and shows nothing.
TEST_F(ToastTest, ACancelledToastNeverComesBack) {
    auto toast = Toast::makeText("gone");
    toast->start();  // as a queue would: its first step waits for the next turn
    ASSERT_TRUE(toast->isExecuting());
    toast->cancel();
    // Runs the waiting first step and goes well past 0.5 s, when a live toast would have been
    // announced.
    advance(3);
    EXPECT_FALSE(onScreen(*toast));
    EXPECT_TRUE(announced.empty());
}

// Once its fade-out ended nothing holds a toast or its view.
TEST_F(ToastTest, AToastIsFreedAfterItLeft) {
    std::weak_ptr<Toast> weakToast;
    std::weak_ptr<ui::View> weakView;
    {
        auto toast = Toast::makeText("bye", 0, 0.5);
        weakToast = toast;
        weakView = toast->view();
        toast->show();
    }
    advance(0.5);
    EXPECT_FALSE(weakToast.expired()) << "held by its cycle";
    // Fade-in, hold and fade-out take 0.5 s each, so the view leaves at 1.5 s; this reaches 1.6 s.
    advance(1.1);
    EXPECT_TRUE(weakToast.expired());
    EXPECT_TRUE(weakView.expired());
}

TEST_F(ToastTest, ADelayKeepsTheViewInvisibleButExecuting) {
    auto toast = Toast::makeText("later", 1.0, 1.0);
    toast->show();
    advance(0.9);
    EXPECT_TRUE(onScreen(*toast));
    EXPECT_TRUE(toast->isExecuting());
    EXPECT_DOUBLE_EQ(shownAlpha(*toast), 0);
    // 0.9 + 0.35 = 1.25 s, a quarter of a second into the fade that follows the 1 s delay.
    advance(0.35);
    EXPECT_GT(shownAlpha(*toast), 0);
    toast->start();  // already executing: nothing happens
    EXPECT_TRUE(toast->isExecuting());
}

TEST_F(ToastTest, AToastShownFromAnotherThreadAppearsOnTheMainQueue) {
    std::shared_ptr<Toast> toast;
    std::thread worker([&toast] {
        toast = Toast::makeText("from a worker");
        toast->show();
    });
    // The join must come before toast is read here, since the worker writes it; it also proves
    // that show() has returned while the main queue has not yet run.
    worker.join();
    EXPECT_EQ(ToastQueue::default_().currentToast(), nullptr) << "nothing before the main queue runs";
    advance(0.1);
    EXPECT_TRUE(onScreen(*toast));
    EXPECT_EQ(ToastQueue::default_().currentToast(), toast);
}

// ---- the view

TEST_F(ToastTest, ViewGeometryOnThePhone) {
    auto toast = Toast::makeText("한 줄");
    toast->show();
    advance(1);
    const auto frame = toast->view()->frame();
    // 390 less 10 at either side is 370, and the label loses another 10 at either side, giving
    // 350.
    EXPECT_DOUBLE_EQ(frame.size.width, 370);
    EXPECT_DOUBLE_EQ(frame.minX(), 10);
    EXPECT_DOUBLE_EQ(frame.maxY(), 844 - 30);
    EXPECT_EQ(toast->view()->textLabel()->frame().origin, gfx::Point(10, 6));
    EXPECT_DOUBLE_EQ(toast->view()->textLabel()->frame().size.width, 350);
    const double oneLine = frame.size.height;

    // One long word without spaces, so it has to break inside the word to stay within 350 points.
    toast->setText(std::string(400, 'x'));
    toast->view()->setNeedsLayout();
    advance(0.1);
    EXPECT_GT(toast->view()->frame().size.height, 2 * oneLine) << "long text wraps";
    EXPECT_DOUBLE_EQ(toast->view()->frame().maxY(), 844 - 30) << "and grows upwards";

    toast->view()->useSafeAreaForBottomOffset = true;
    toast->view()->setNeedsLayout();
    advance(0.1);
    // The flag is off until set above; with it the bar also clears the 34-point bottom inset,
    // ending at 780 instead of 814.
    EXPECT_DOUBLE_EQ(toast->view()->frame().maxY(), 844 - 30 - 34);

    toast->view()->setBarColor(gfx::Color::red());
    EXPECT_EQ(toast->view()->backgroundView()->backgroundColor(), gfx::Color::red());
}

TEST_F(ToastTest, LandscapeUsesTheWindowsSizeAndItsOffset) {
    driver.rotate(ui::DeviceOrientation::landscapeLeft);
    advance(0.5);
    auto toast = Toast::makeText("가로");
    toast->show();
    advance(1);
    const auto frame = toast->view()->frame();
    EXPECT_DOUBLE_EQ(ToastWindow::shared().frame().size.width, 844);
    // The window is now 844 x 390, so the width is 844 - 20 = 824, and the bottom offset is 20
    // instead of the portrait 30.
    EXPECT_DOUBLE_EQ(frame.size.width, 824);
    EXPECT_DOUBLE_EQ(frame.minX(), 10);
    EXPECT_DOUBLE_EQ(frame.maxY(), 390 - 20);
    driver.rotate(ui::DeviceOrientation::portrait);
    advance(0.5);
    EXPECT_DOUBLE_EQ(toast->view()->frame().maxY(), 844 - 30) << "laid out again after the rotation";
}

// ---- the window

TEST_F(ToastTest, TouchesPassThroughTheToast) {
    int taps = 0;
    auto button = ui::Button::make();
    // Spans y 760 to 844, so it lies under the toast, whose bottom edge is at 814.
    button->setFrame({0, 760, 390, 84});
    button->addTarget(
        screen, [&] { ++taps; }, ui::ControlEvent::touchUpInside);
    screen->view()->addSubview(button);
    auto toast = Toast::makeText("over the button");
    toast->show();
    advance(1);
    const auto centre =
        toast->view()->convertTo(gfx::Point{toast->view()->bounds().midX(), toast->view()->bounds().midY()}, nullptr);
    driver.tapAt(centre);
    EXPECT_EQ(taps, 1);
    // Even when the toast's view takes hits itself, the window keeps interaction off, and that is
    // what lets touches through to the screen.
    toast->view()->setUserInteractionEnabled(true);
    EXPECT_EQ(
        toast->view()->hitTest(gfx::Point{toast->view()->bounds().midX(), toast->view()->bounds().midY()}, nullptr),
        toast->view());
    EXPECT_FALSE(ToastWindow::shared().isUserInteractionEnabled());
}

// Hosted views go to an opaque window above the toast window, follow the
// keyboard there, and come back when it has hidden; dead entries go.
TEST_F(ToastTest, HostedViewsMoveToTheTopWindowAndBack) {
    auto& toastWindow = ToastWindow::shared();
    auto dead = ui::View::make();
    toastWindow.addSubview(dead);
    dead->removeFromSuperview();
    dead.reset();

    auto view = ui::View::make();
    toastWindow.addSubview(view);
    EXPECT_EQ(view->window().get(), &toastWindow) << "no window above: it stays";
    // Two views have been added by now, but the freed one no longer counts.
    EXPECT_EQ(toastWindow.originalSubviews().size(), 1u);

    auto cover = ui::WindowRoot::make();
    // The toast window has this same level, so the case also covers a tie, where the cover shown
    // later counts as the top window.
    cover->setWindowLevel(ui::WindowLevel::greatest);
    cover->setBackgroundColor(gfx::Color::white());
    cover->setHidden(false);
    ASSERT_EQ(toastWindow.topWindow(), cover);
    // Added while the cover is up, this view goes to it at once, before any keyboard shows.
    auto later = ui::View::make();
    toastWindow.addSubview(later);
    EXPECT_EQ(later->window(), cover);
    driver.showKeyboard();
    EXPECT_TRUE(qev::KeyboardObserver::shared().didKeyboardShow());
    EXPECT_EQ(view->window(), cover);
    driver.hideKeyboard();
    advance(0.3);
    EXPECT_FALSE(qev::KeyboardObserver::shared().didKeyboardShow());
    EXPECT_EQ(view->window().get(), &toastWindow);
    EXPECT_EQ(later->window().get(), &toastWindow);
    // Going to the cover and back neither loses a view nor lists it twice.
    EXPECT_EQ(toastWindow.originalSubviews().size(), 2u);
}

TEST_F(ToastTest, WindowLevelAnglesAndRoot) {
    auto& toastWindow = ToastWindow::shared();
    EXPECT_EQ(toastWindow.windowLevel(), ui::WindowLevel::greatest);
    EXPECT_DOUBLE_EQ(ToastWindow::angleForOrientation(ui::DeviceOrientation::landscapeLeft), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(ToastWindow::angleForOrientation(ui::DeviceOrientation::landscapeRight), -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(ToastWindow::angleForOrientation(ui::DeviceOrientation::portraitUpsideDown), std::numbers::pi);
    EXPECT_DOUBLE_EQ(ToastWindow::angleForOrientation(ui::DeviceOrientation::portrait), 0);
    EXPECT_EQ(toastWindow.rootViewController(), nullptr) << "no delegate window";
    // The root is looked up on each call rather than remembered: the same call gave null just
    // before the delegate window was set.
    ui::Application::shared().setDelegateWindow(window);
    EXPECT_EQ(toastWindow.rootViewController(), screen);
    EXPECT_TRUE(toastWindow.transform3D().isIdentity()) << "it turns with the device, not by a transform";
}

}  // namespace toast7_toasts_test
