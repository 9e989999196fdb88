// The navigation controller: its stack, freeing, the bar (back button,
// items, process-wide appearance, translucency) and the status bar.

#include <gtest/gtest.h>

#include "ViewControllerTestSupport.h"
#include "gfx/Canvas.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"

namespace ui_vc_navigation_tests {

using vctest::Log;

// Puts a navigation controller in the test window and checks it in two ways: by the ordered log of
// lifecycle calls, and by the state of its stack, its bar and the application's status bar.
// stackOf builds the starting stack and empties the log, so a test reads only the calls it causes
// itself. Animated changes are carried to their end by advancing the clock by transitionDuration;
// where unanimated ones leave calls pending, drain delivers them. Several tests look both before
// and after that step, because the stack changes at once while the closing calls and the release
// of screens come later.
class VcNavigationTest : public vctest::ControllerTest {
protected:
    // A navigation controller on screen with `names` pushed in order.
    std::shared_ptr<vctest::Nav> stackOf(std::initializer_list<const char*> names) {
        // Stays null until the first name, whose screen becomes the root of the stack; an empty
        // list would return null, so callers pass at least one name.
        std::shared_ptr<vctest::Nav> nav;
        for (const char* n : names) {
            auto s = vctest::screen(n, log);
            s->setTitle(n);
            if (!nav) {
                nav = vctest::nav("nav", log, s);
                window->setRootViewController(nav);
                // Delivers the pending did-calls, so the next push starts from a settled stack and
                // does not have to cut a running transition short.
                drain();
            } else {
                nav->pushViewController(s, false);
                drain();
            }
        }
        take();
        return nav;
    }
};

TEST_F(VcNavigationTest, PoppedScreensAreReleased) {
    auto nav = stackOf({"A", "B", "C", "D"});
    // Weak pointers, so that the test itself keeps no screen alive; index 0 is the root A, which
    // makes these B, C and D.
    std::weak_ptr<ui::ViewController> b = nav->viewControllers()[1];
    std::weak_ptr<ui::ViewController> c = nav->viewControllers()[2];
    std::weak_ptr<ui::ViewController> d = nav->viewControllers()[3];

    nav->popViewController(true);
    // The stack already ends at C, but the running transition keeps D alive until it finishes.
    EXPECT_FALSE(d.expired()) << "still leaving";
    EXPECT_EQ(nav->topViewController(), c.lock());
    advance(ui::NavigationController::transitionDuration);
    EXPECT_TRUE(d.expired());

    auto popped = nav->popToRootViewController(false);
    // The popped screens come lowest first: B, then C. The vector owns them, so it has to be
    // cleared before the weak pointers can expire.
    ASSERT_EQ(popped.size(), 2u);
    EXPECT_EQ(popped[0], b.lock());
    popped.clear();
    drain();
    EXPECT_TRUE(b.expired());
    EXPECT_TRUE(c.expired());
    EXPECT_EQ(nav->children().size(), 1u);

    // Replacing the stack frees what left it; the window swap frees the
    // whole controller.
    std::weak_ptr<ui::ViewController> a = nav->viewControllers()[0];
    // A is not in the new stack, so it leaves with the animation and is released only when that
    // ends.
    nav->setViewControllers({vctest::screen("E", log)}, true);
    advance(ui::NavigationController::transitionDuration);
    EXPECT_TRUE(a.expired());
    std::weak_ptr<ui::ViewController> weakNav = nav;
    // Drops the test's own reference first; the window then holds on to the controller only until
    // the root swap, which releases it without a drain.
    nav.reset();
    window->setRootViewController(vctest::screen("host", log));
    EXPECT_TRUE(weakNav.expired());
}

TEST_F(VcNavigationTest, PopToPassesOverTheScreensInBetween) {
    auto nav = stackOf({"A", "B", "C"});
    auto a = nav->viewControllers()[0];
    auto popped = nav->popToViewController(a, true);
    // B and C; the target A stays on the stack and is not part of the result.
    ASSERT_EQ(popped.size(), 2u);
    advance(ui::NavigationController::transitionDuration);
    // B was never on screen during the pop: it only leaves the stack.
    EXPECT_EQ(take(), (Log{"B.willMove(nil)", "C.willMove(nil)", "C.willDisappear", "A.willAppear", "C.didDisappear",
                           "A.didAppear", "B.didMove(nil)", "C.didMove(nil)"}));
    // A target that is not on the stack pops nothing. With only the root left, a plain pop returns
    // null and does not empty the stack.
    EXPECT_TRUE(nav->popToViewController(vctest::screen("X", log), true).empty());
    EXPECT_EQ(nav->popViewController(true), nullptr);
}

TEST_F(VcNavigationTest, SetViewControllersRunsAsAPushOrAPop) {
    auto nav = stackOf({"A"});
    auto a = nav->viewControllers()[0];
    auto b = vctest::screen("B", log);
    auto c = vctest::screen("C", log);
    // C, the new top, was not on the old stack, so the change runs as a push from A to C. B slips
    // in underneath: it hears both move calls, but its view is not loaded.
    nav->setViewControllers({a, b, c}, false);
    drain();
    EXPECT_EQ(take(), (Log{"B.willMove(nav)", "C.willMove(nav)", "C.viewDidLoad", "A.willDisappear", "C.willAppear",
                           "A.didDisappear", "C.didAppear", "B.didMove(nav)", "C.didMove(nav)"}));
    // B is already on the stack, so this runs as a pop of C. B comes on screen for the first time
    // here, which is why its viewDidLoad appears only now.
    nav->setViewControllers({a, b}, false);
    drain();
    EXPECT_EQ(take(), (Log{"C.willMove(nil)", "B.viewDidLoad", "C.willDisappear", "B.willAppear", "C.didDisappear",
                           "B.didAppear", "C.didMove(nil)"}));
    EXPECT_EQ(nav->children(), (std::vector<std::shared_ptr<ui::ViewController>>{a, b}));
    // The same controller twice in one list is refused.
    EXPECT_THROW(nav->setViewControllers({a, a}, false), std::invalid_argument);
}

TEST_F(VcNavigationTest, BadPushesAreRefused) {
    auto nav = stackOf({"A"});
    auto a = nav->viewControllers()[0];
    // Refused in turn: a controller already on the stack, null, another navigation controller, and
    // a child of some other parent.
    EXPECT_THROW(nav->pushViewController(a, false), std::invalid_argument);
    EXPECT_THROW(nav->pushViewController(nullptr, false), std::invalid_argument);
    EXPECT_THROW(nav->pushViewController(ui::NavigationController::make(), false), std::invalid_argument);
    auto other = vctest::screen("other", log);
    auto child = vctest::screen("child", log);
    other->addChild(child);
    EXPECT_THROW(nav->pushViewController(child, false), std::invalid_argument);
    // A refused push leaves the stack as it was.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(VcNavigationTest, APushDuringAPushCompletesTheFirst) {
    auto nav = stackOf({"A"});
    nav->pushViewController(vctest::screen("B", log), true);
    // The clock has not moved since the first push, so B is still arriving. Its push is finished
    // first: A.didDisappear, B.didAppear and B.didMove all come before C hears anything.
    nav->pushViewController(vctest::screen("C", log), true);
    EXPECT_EQ(take(), (Log{"B.willMove(nav)", "B.viewDidLoad", "A.willDisappear", "B.willAppear", "A.didDisappear",
                           "B.didAppear", "B.didMove(nav)", "C.willMove(nav)", "C.viewDidLoad", "B.willDisappear",
                           "C.willAppear"}));
    // One duration is enough, since only C's push is still running.
    advance(ui::NavigationController::transitionDuration);
    EXPECT_EQ(take(), (Log{"B.didDisappear", "C.didAppear", "C.didMove(nav)"}));
    EXPECT_FALSE(nav->isTransitioning());
}

TEST_F(VcNavigationTest, ScreensKnowTheyAreMoving) {
    auto nav = stackOf({"A"});
    auto b = vctest::screen("B", log);
    std::vector<std::string> seen;
    // The observer captures b by reference; a copied pointer would let b hold a strong reference
    // to itself through its own observer.
    b->addLifecycleObserver([&](const ui::ViewControllerEvent& e) {
        if (e.kind == ui::ViewControllerEvent::Kind::viewWillAppear) {
            seen.push_back(b->isMovingToParent() ? "to" : "-");
        }
        // The flag is still set at the last appearance call of the pop, and is cleared by the time
        // the transition is over.
        if (e.kind == ui::ViewControllerEvent::Kind::viewDidDisappear) {
            seen.push_back(b->isMovingFromParent() ? "from" : "-");
        }
    });
    nav->pushViewController(b, true);
    advance(ui::NavigationController::transitionDuration);
    EXPECT_FALSE(b->isMovingToParent());
    nav->popViewController(true);
    advance(ui::NavigationController::transitionDuration);
    EXPECT_FALSE(b->isMovingFromParent());
    EXPECT_EQ(seen, (std::vector<std::string>{"to", "from"}));
}

TEST_F(VcNavigationTest, TheBackButtonTitleComesFromTheItemBelow) {
    struct Case {
        const char* name;
        // No value means that no back item is set at all, which differs from an item whose title
        // is empty: the first falls back to the title below, the second shows a bare arrow.
        std::optional<std::string> backItemTitle;
        std::string belowTitle;
        std::string expected;
    };
    const Case cases[] = {
        {"back item title wins", std::string("Home"), "Start", "Home"},
        {"an empty back title leaves the arrow", std::string(""), "Start", ""},
        {"else the title below", std::nullopt, "Start", "Start"},
        {"else Back", std::nullopt, "", "Back"},
    };
    for (const auto& c : cases) {
        auto below = vctest::screen("below", log);
        below->setTitle(c.belowTitle);
        // The back item belongs to the screen underneath, the one the button leads to, not to the
        // screen showing the button.
        if (c.backItemTitle)
            below->navigationItem()->setBackBarButtonItem(ui::BarButtonItem::withTitle(*c.backItemTitle));
        auto nav = vctest::nav("nav", log, below);
        window->setRootViewController(nav);
        nav->pushViewController(vctest::screen("top", log), false);
        drain();
        auto bar = nav->navigationBar();
        // The button has to exist in the empty-title case too; only its text is missing.
        ASSERT_TRUE(bar->backButton()) << c.name;
        EXPECT_EQ(bar->backButtonTitle(), c.expected) << c.name;
        EXPECT_EQ(bar->backButton()->currentTitle().value_or(""), c.expected) << c.name;
    }
}

TEST_F(VcNavigationTest, ATapOnTheBackButtonPops) {
    auto nav = stackOf({"A", "B"});
    std::weak_ptr<ui::ViewController> b = nav->topViewController();
    auto bar = nav->navigationBar();
    ASSERT_TRUE(bar->backButton());
    bar->backButton()->sendActions(ui::ControlEvent::touchUpInside);
    // The tap starts an animated pop: the stack is shorter at once, while B is released only after
    // the transition.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    advance(ui::NavigationController::transitionDuration);
    EXPECT_TRUE(b.expired());
    // A is the root, with nothing below it to go back to.
    EXPECT_EQ(bar->backButton(), nullptr);
}

TEST_F(VcNavigationTest, BarItemsShowWhatTheTopScreenAsksFor) {
    auto nav = stackOf({"A", "B"});
    auto b = nav->topViewController();
    auto bar = nav->navigationBar();
    EXPECT_EQ(bar->titleLabel()->text().value_or(""), "B");
    // A new title reaches the bar at once, with no layout pass or drain in between.
    b->setTitle("Renamed");
    EXPECT_EQ(bar->titleLabel()->text().value_or(""), "Renamed");

    int taps = 0;
    auto close = ui::BarButtonItem::withTitle("Close", ui::BarButtonItemStyle::plain, [&] { ++taps; });
    b->navigationItem()->setRightBarButtonItem(close);
    // viewForItem returns the view that stands for the item in the bar; for an item with a title
    // that is a button.
    auto closeView = std::dynamic_pointer_cast<ui::Button>(bar->viewForItem(close));
    ASSERT_TRUE(closeView);
    closeView->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_EQ(taps, 1);
    close->setEnabled(false);
    // Sending the action of a disabled item does nothing, so the count stays at 1.
    close->sendAction();
    EXPECT_EQ(taps, 1);

    // Left items replace the back button unless they supplement it.
    auto custom = ui::View::make({0, 0, 30, 30});
    b->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(custom));
    EXPECT_EQ(bar->backButton(), nullptr);
    EXPECT_EQ(custom->superview(), bar);
    b->navigationItem()->setLeftItemsSupplementBackButton(true);
    EXPECT_NE(bar->backButton(), nullptr);
    // Hiding wins over supplementing: the button goes although the supplement flag is still set.
    b->navigationItem()->setHidesBackButton(true);
    EXPECT_EQ(bar->backButton(), nullptr);

    auto titleView = ui::View::make({0, 0, 100, 30});
    b->navigationItem()->setTitleView(titleView);
    EXPECT_EQ(bar->titleView(), titleView);
    window->layoutIfNeeded();
    // Centred in the 390 by 44 bar: (390 - 100) / 2 = 145 across and (44 - 30) / 2 = 7 down. The
    // custom left view is also 30 high, so it gets the same 7.
    EXPECT_EQ(titleView->frame(), (gfx::Rect{145, 7, 100, 30}));
    EXPECT_EQ(custom->frame().origin.y, 7);
}

TEST_F(VcNavigationTest, TheProcessWideAppearanceReachesBarsShownAfterwards) {
    gfx::Canvas canvas(gfx::Size{10, 10}, 1);
    gfx::Image arrow = canvas.makeImage();
    auto before = ui::NavigationBar::make();
    ui::NavigationBar::appearance().backIndicatorImage = arrow;
    ui::NavigationBar::appearance().backIndicatorTransitionMaskImage = arrow;
    ui::NavigationBar::appearance().barTintColor = gfx::Color::red();

    // A bar made now takes it; one made before takes it when it enters a
    // window; what a bar sets itself wins.
    auto after = ui::NavigationBar::make();
    EXPECT_EQ(after->backIndicatorImage(), arrow);
    EXPECT_EQ(after->barTintColor(), gfx::Color::red());
    // Still without the image, because this bar was made before the appearance was set and has not
    // entered a window.
    EXPECT_FALSE(before->backIndicatorImage());
    // Set before the bar enters the window, so the red of the appearance must not replace it; the
    // two images, which the bar never set, are filled in.
    before->setBarTintColor(gfx::Color::green());
    window->addSubview(before);
    EXPECT_EQ(before->backIndicatorImage(), arrow);
    EXPECT_EQ(before->backIndicatorTransitionMaskImage(), arrow);
    EXPECT_EQ(before->barTintColor(), gfx::Color::green());

    auto nav = stackOf({"A", "B"});
    EXPECT_EQ(nav->navigationBar()->backButton()->currentImage(), arrow);
}

TEST_F(VcNavigationTest, ATranslucentBarLiesOverTheScreenAndWidensItsSafeArea) {
    auto nav = stackOf({"A"});
    auto a = nav->topViewController();
    window->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->frame(), (gfx::Rect{0, 47, 390, 44}));
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 390, 844}));
    // The top inset is the 47 above the bar plus the bar's 44, which makes 91; the screen itself
    // keeps the full 844.
    EXPECT_EQ(a->view()->safeAreaInsets(), (gfx::EdgeInsets{91, 0, 34, 0}));

    nav->navigationBar()->setTranslucent(false);
    // Marks the view, so that the next layoutIfNeeded has a pass to run.
    nav->view()->setNeedsLayout();
    window->layoutIfNeeded();
    // An opaque bar pushes the screen down to 91 and leaves it 844 - 91 = 753 high. Its top inset
    // drops to 0, since nothing covers it any more.
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 91, 390, 753}));
    EXPECT_EQ(a->view()->safeAreaInsets(), (gfx::EdgeInsets{0, 0, 34, 0}));

    nav->setNavigationBarHidden(true, false);
    window->layoutIfNeeded();
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(a->view()->frame(), (gfx::Rect{0, 0, 390, 844}));
    // With the bar hidden the screen is full height again, and only the 47 above the bar remains
    // of the top inset.
    EXPECT_EQ(a->view()->safeAreaInsets(), (gfx::EdgeInsets{47, 0, 34, 0}));
}

TEST_F(VcNavigationTest, TheScreenOnTopDecidesTheStatusBar) {
    auto nav = stackOf({"A"});
    auto& app = ui::Application::shared();
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::default_);
    auto light = vctest::screen("L", log);
    light->statusBarStyle = ui::StatusBarStyle::lightContent;
    nav->pushViewController(light, true);
    // The style changes as the push starts, not when it ends.
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::lightContent);
    advance(ui::NavigationController::transitionDuration);

    light->statusBarHidden = true;
    // Assigning the field tells nobody, so the screen has to ask for the status bar to be read
    // again.
    light->setNeedsStatusBarAppearanceUpdate();
    EXPECT_TRUE(app.isStatusBarHidden());
    EXPECT_EQ(app.statusBarUpdateAnimation(), ui::StatusBarAnimation::fade);

    nav->popViewController(false);
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::default_);
    drain();
    EXPECT_FALSE(app.isStatusBarHidden());

    // A full-screen presentation decides; a custom one only when it captures.
    auto over = vctest::screen("over", log);
    over->statusBarStyle = ui::StatusBarStyle::darkContent;
    over->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    nav->present(over, false);
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::default_);
    // Takes effect while the controller is already presented, without a separate update request.
    over->setModalPresentationCapturesStatusBarAppearance(true);
    EXPECT_EQ(app.statusBarStyle(), ui::StatusBarStyle::darkContent);
}

TEST_F(VcNavigationTest, VisibleControllerIsWhatTheTopPresents) {
    auto nav = stackOf({"A"});
    // With nothing presented, the visible controller is the top of the stack itself.
    EXPECT_EQ(nav->visibleViewController(), nav->topViewController());
    auto p = vctest::screen("P", log);
    nav->topViewController()->present(p, false);
    EXPECT_EQ(nav->visibleViewController(), p);
}

}  // namespace ui_vc_navigation_tests
