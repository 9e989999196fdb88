// The controller on its own: loading its view, containment, a child's
// appearance, the responder chain and the reactive lifecycle streams.

#include <gtest/gtest.h>

#include "ViewControllerTestSupport.h"
#include "rx/DisposeBag.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Touch.h"
#include "ui/ViewControllerRx.h"

namespace ui_vc_controller_tests {

using vctest::Log;

// Drives view controllers through loading, containment, appearance and touches, and checks what
// they report and in which order. Screens write their lifecycle calls to the shared log. take()
// hands over the lines gathered since the last take(), and a bare take() throws away those of the
// set-up. drain() runs the main queue, where a pending did-appear arrives. The stream tests
// subscribe before acting and keep the subscriptions in a bag.
class VcControllerTest : public vctest::ControllerTest {};

TEST_F(VcControllerTest, TheViewLoadsOnceOnFirstAccess) {
    struct Custom : vctest::Screen {
        using vctest::Screen::Screen;
        void loadView() override {
            loads++;
            setView(ui::View::make({0, 0, 10, 10}));
        }
        int loads = 0;
    };
    auto plain = vctest::screen("plain", log);
    EXPECT_FALSE(plain->isViewLoaded());
    EXPECT_EQ(plain->view()->frame(), ui::Screen::main().bounds());
    EXPECT_EQ(plain->view()->owner().get(), plain.get());
    auto custom = std::make_shared<Custom>("custom", &log);
    // view() triggers the load; loadViewIfNeeded() then finds a view and does nothing, so loads
    // stays at 1.
    custom->view();
    custom->loadViewIfNeeded();
    EXPECT_EQ(custom->loads, 1);
    EXPECT_EQ(custom->view()->frame(), (gfx::Rect{0, 0, 10, 10}));
    EXPECT_EQ(take(), (Log{"plain.viewDidLoad", "custom.viewDidLoad"}));

    // Asking for the view while it is being loaded would recurse without end; the controller
    // throws std::logic_error instead.
    struct Recursive : ui::ViewController {
        void loadView() override { view(); }
    };
    auto recursive = std::make_shared<Recursive>();
    EXPECT_THROW(recursive->view(), std::logic_error);
    Recursive unowned;
    EXPECT_THROW(unowned.view(), std::logic_error);
}

TEST_F(VcControllerTest, ContainmentLinksAndRefusals) {
    auto parent = vctest::screen("parent", log);
    auto child = vctest::screen("child", log);
    auto grandchild = vctest::screen("grandchild", log);
    parent->addChild(child);
    child->addChild(grandchild);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(parent->children().size(), 1u);
    // parent is two levels above grandchild, so this link would close a loop. The refused calls
    // leave no line in the log checked below.
    EXPECT_THROW(grandchild->addChild(parent), std::invalid_argument);
    EXPECT_THROW(child->addChild(child), std::invalid_argument);

    // Moving a child to another parent leaves the first.
    auto other = vctest::screen("other", log);
    // Taking the child over tells it only about the new parent: the log has willMove(other) with
    // no willMove(nil) before it.
    other->addChild(grandchild);
    EXPECT_TRUE(child->children().empty());
    // removeFromParent() sends only didMove(nil), so the caller announces the removal first. In
    // the same way addChild() sends only willMove(parent) and leaves didMove to the caller.
    grandchild->willMove(nullptr);
    grandchild->removeFromParent();
    EXPECT_EQ(grandchild->parent(), nullptr);
    EXPECT_EQ(take(), (Log{"child.willMove(parent)", "grandchild.willMove(child)", "grandchild.willMove(other)",
                           "grandchild.willMove(nil)", "grandchild.didMove(nil)"}));

    // A child sees the navigation controller of its parent.
    auto nav = vctest::nav("nav", log, parent);
    EXPECT_EQ(child->navigationController(), nav);
    EXPECT_EQ(other->navigationController(), nullptr);
}

TEST_F(VcControllerTest, AChildEnteringAWindowAppearsNowAndNextTurn) {
    auto parent = vctest::screen("parent", log);
    window->setRootViewController(parent);
    drain();
    take();
    auto child = vctest::screen("child", log);
    parent->addChild(child);
    // child->view() loads the view, and putting it into a view on screen sends willAppear at once.
    // didAppear waits for the queue, so the state stays appearing until drain().
    parent->view()->addSubview(child->view());
    child->didMove(parent);
    EXPECT_EQ(take(),
              (Log{"child.willMove(parent)", "child.viewDidLoad", "child.willAppear", "child.didMove(parent)"}));
    EXPECT_EQ(child->appearanceState(), ui::AppearanceState::appearing);
    drain();
    EXPECT_EQ(take(), (Log{"child.didAppear"}));

    // Leaving the window: both calls at once.
    child->willMove(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParent();
    EXPECT_EQ(take(), (Log{"child.willMove(nil)", "child.willDisappear", "child.didDisappear", "child.didMove(nil)"}));

    // Added and removed within one turn: the pending did-appear is dropped.
    parent->view()->addSubview(child->view());
    // child is no longer a child controller here, yet its view entering the window still sent
    // willAppear. Removal sends both disappear calls without waiting.
    child->view()->removeFromSuperview();
    drain();
    EXPECT_EQ(take(), (Log{"child.willAppear", "child.willDisappear", "child.didDisappear"}));
}

TEST_F(VcControllerTest, ChildrenInsideTheViewFollowTheParentsAppearance) {
    auto parent = vctest::screen("parent", log);
    auto inside = vctest::screen("inside", log);
    auto outside = vctest::screen("outside", log);
    parent->addChild(inside);
    parent->addChild(outside);
    parent->view()->addSubview(inside->view());
    // Loaded and contained, but its view has no superview, so outside gets no appearance calls
    // below.
    outside->loadViewIfNeeded();
    take();
    window->setRootViewController(parent);
    drain();
    EXPECT_EQ(take(), (Log{"parent.willAppear", "inside.willAppear", "parent.didAppear", "inside.didAppear"}));
}

TEST_F(VcControllerTest, TouchesGoFromTheViewToItsController) {
    struct Touched : vctest::Screen {
        using vctest::Screen::Screen;
        void touchesBegan(const ui::TouchSet&, const ui::Event&) override { ++touches; }
        int touches = 0;
    };
    auto screen = std::make_shared<Touched>("screen", &log);
    window->setRootViewController(screen);
    auto label = ui::View::make({10, 10, 50, 20});
    screen->view()->addSubview(label);
    EXPECT_EQ(label->nextResponder(), screen->view());
    EXPECT_EQ(screen->view()->nextResponder(), screen);
    EXPECT_EQ(screen->nextResponder(), window);

    auto touch = std::make_shared<ui::Touch>(window, label, gfx::Point{20, 20}, 0);
    ui::Event event;
    event.addTouch(touch);
    // Sent straight to the label, with no hit testing. The label does not handle it, so it climbs
    // to the screen's view and on to the controller.
    label->touchesBegan({touch}, event);
    EXPECT_EQ(screen->touches, 1);

    // Off screen, a child's chain goes to its parent.
    auto parent = vctest::screen("parent", log);
    auto child = vctest::screen("child", log);
    parent->addChild(child);
    // child's view has no superview, so the chain follows containment instead of views.
    EXPECT_EQ(child->nextResponder(), parent);
}

TEST_F(VcControllerTest, TitleAndSafeAreaReachTheirPlaces) {
    auto screen = vctest::screen("screen", log);
    screen->setTitle("Settings");
    EXPECT_EQ(screen->navigationItem()->title(), "Settings");
    window->setRootViewController(screen);
    screen->setAdditionalSafeAreaInsets({10, 0, 0, 0});
    window->layoutIfNeeded();
    // Top: the window's 47 plus the additional 10 gives 57. Bottom: 34 from the window alone.
    EXPECT_EQ(screen->view()->safeAreaInsets(), (gfx::EdgeInsets{57, 0, 34, 0}));
}

TEST_F(VcControllerTest, LifecycleStreams) {
    auto screen = vctest::screen("screen", log);
    std::vector<std::string> seen;
    rx::DisposeBag bag;
    // Generic because the streams carry different value types. The label is copied into the inner
    // lambda, as the outer parameter is gone by the time that runs.
    auto record = [&seen](std::string what) { return [&seen, what](const auto&) { seen.push_back(what); }; };
    bag.insert(screen->rx().viewDidLoad().subscribe(record("load")));
    bag.insert(screen->rx().viewWillAppear().subscribe(record("willAppear")));
    bag.insert(screen->rx().viewDidAppear().subscribe(record("didAppear")));
    bag.insert(screen->rx().viewDidDisappear().subscribe(record("didDisappear")));
    bag.insert(screen->rx().firstViewWillAppear().subscribe(record("first")));
    bag.insert(
        screen->rx().isVisible().subscribe([&seen](bool visible) { seen.push_back(visible ? "visible" : "hidden"); }));
    int layouts = 0;
    bag.insert(screen->rx().viewDidLayoutSubviews().subscribe([&layouts](std::monostate) { ++layouts; }));
    bool deallocated = false;
    bool completed = false;
    bag.insert(screen->rx().deallocated().subscribe([&](std::monostate) { deallocated = true; }, [](rx::Error) {},
                                                    [&] { completed = true; }));

    window->setRootViewController(screen);
    drain();
    window->layoutIfNeeded();
    // Replaced and restored within one turn: the screen disappears at once, then starts a second
    // appearance that drain() finishes.
    window->setRootViewController(vctest::screen("other", log));
    window->setRootViewController(screen);
    drain();
    // "hidden" comes first because isVisible sends its current state on subscription, before the
    // view loads. "first" is there once, although willAppear is there twice.
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "load", "willAppear", "first", "didAppear", "visible",
                                              "didDisappear", "hidden", "willAppear", "didAppear", "visible"}));
    EXPECT_GE(layouts, 1);

    // A late subscriber to the first appearance only completes.
    bool lateValue = false, lateDone = false;
    bag.insert(screen->rx().firstViewWillAppear().subscribe([&](bool) { lateValue = true; }, [](rx::Error) {},
                                                            [&] { lateDone = true; }));
    EXPECT_FALSE(lateValue);
    EXPECT_TRUE(lateDone);

    std::weak_ptr<ui::ViewController> weak = screen;
    // The window and the local variable have to let go of the screen. The bag still holds its
    // subscriptions here, so expiry shows that they do not keep the controller alive.
    window->setRootViewController(nullptr);
    screen.reset();
    EXPECT_TRUE(weak.expired()) << "the streams hold it weakly";
    EXPECT_TRUE(deallocated);
    EXPECT_TRUE(completed);
}

TEST_F(VcControllerTest, AddChildIsHeardBeforeTheChildMoves) {
    auto parent = vctest::screen("parent", log);
    auto child = vctest::screen("child", log);
    auto other = vctest::screen("other", log);
    rx::DisposeBag bag;
    bag.insert(parent->rx().willAddChild().subscribe([&](const std::shared_ptr<ui::ViewController>& added) {
        // Not added yet, not told yet.
        log.push_back("heard(" + vctest::vcName(added) + ", children " + std::to_string(parent->children().size()) +
                      ")");
    }));
    parent->addChild(child);
    parent->addChild(child);  // already its child: heard, nothing moves
    // Another controller's addChild() does not reach the stream of parent.
    other->addChild(vctest::screen("elsewhere", log));
    // Refused before it is announced: the log has no heard line for parent itself.
    EXPECT_THROW(parent->addChild(parent), std::invalid_argument);
    EXPECT_EQ(take(), (Log{"heard(child, children 0)", "child.willMove(parent)", "heard(child, children 1)",
                           "elsewhere.willMove(other)"}));
}

}  // namespace ui_vc_controller_tests
