// The order of every lifecycle call through push, present (full screen and
// custom), an attached child, rotation, dismiss, pop and a root swap.

#include <gtest/gtest.h>

#include "ViewControllerTestSupport.h"

namespace ui_vc_lifecycle_tests {

using vctest::Log;

class VcLifecycleTest : public vctest::ControllerTest {};

TEST_F(VcLifecycleTest, EveryCallInOrderThroughAWholeJourney) {
    auto a = vctest::screen("A", log);
    auto root = vctest::nav("nav", log, a);
    EXPECT_EQ(take(), (Log{"A.willMove(nav)", "A.didMove(nav)"}));

    window->setRootViewController(root);
    EXPECT_EQ(take(), (Log{"nav.viewDidLoad", "nav.willAppear", "A.viewDidLoad", "A.willAppear"}));
    drain();
    EXPECT_EQ(take(), (Log{"nav.didAppear", "A.didAppear"}));

    // Two pushes: the one below hides, the pushed one arrives.
    auto b = vctest::screen("B", log);
    root->pushViewController(b, true);
    EXPECT_EQ(take(), (Log{"B.willMove(nav)", "B.viewDidLoad", "A.willDisappear", "B.willAppear"}));
    advance(ui::NavigationController::transitionDuration);
    EXPECT_EQ(take(), (Log{"A.didDisappear", "B.didAppear", "B.didMove(nav)"}));
    auto c = vctest::screen("C", log);
    root->pushViewController(c, true);
    advance(ui::NavigationController::transitionDuration);
    EXPECT_EQ(take(), (Log{"C.willMove(nav)", "C.viewDidLoad", "B.willDisappear", "C.willAppear", "B.didDisappear",
                           "C.didAppear", "C.didMove(nav)"}));

    // A full-screen flow over the stack: the stack hides.
    auto f1 = vctest::screen("F1", log);
    auto flow = vctest::nav("flow", log, f1);
    take();
    bool presented = false;
    c->present(flow, true, [&] { presented = true; });
    EXPECT_EQ(flow->presentingViewController(), root);
    EXPECT_EQ(c->presentedViewController(), flow);
    EXPECT_EQ(take(), (Log{"flow.viewDidLoad", "nav.willDisappear", "C.willDisappear", "flow.willAppear",
                           "F1.viewDidLoad", "F1.willAppear"}));
    advance(ui::Presentation::defaultDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"nav.didDisappear", "C.didDisappear", "flow.didAppear", "F1.didAppear"}));
    EXPECT_EQ(root->viewIfLoaded()->window(), nullptr);

    // A custom popup over the flow: the flow stays.
    vctest::LoggedTransitions transitions(&log);
    auto popupDelegate = std::shared_ptr<vctest::LoggedTransitions>(&transitions, [](auto*) {});
    auto popup = vctest::screen("P", log);
    popup->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    popup->setTransitioningDelegate(popupDelegate);
    f1->present(popup, true);
    EXPECT_EQ(take(),
              (Log{"P.viewDidLoad", "pc.presentationWillBegin(coordinator)", "P.willAppear", "animator.present"}));
    advance(0.2);
    EXPECT_EQ(take(),
              (Log{"pc.presentationDidEnd(true)", "P.didAppear", "pc.alongsideDone(done)", "animator.ended(true)"}));
    EXPECT_EQ(f1->appearanceState(), ui::AppearanceState::appeared);

    // A child attached to the screen under the popup.
    auto sheet = vctest::screen("S", log);
    f1->addChild(sheet);
    f1->view()->addSubview(sheet->view());
    sheet->didMove(f1);
    EXPECT_EQ(take(), (Log{"S.willMove(F1)", "S.viewDidLoad", "S.willAppear", "S.didMove(F1)"}));
    EXPECT_EQ(sheet->navigationController(), flow);
    drain();
    EXPECT_EQ(take(), (Log{"S.didAppear"}));

    // Rotation: the root's tree, then each presented tree.
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeLeft);
    // Then the new size and its traits reach the views on screen.
    EXPECT_EQ(take(), (Log{"nav.willTransition(844x390)", "A.willTransition(844x390)", "B.willTransition(844x390)",
                           "C.willTransition(844x390)", "flow.willTransition(844x390)", "F1.willTransition(844x390)",
                           "S.willTransition(844x390)", "P.willTransition(844x390)",
                           "flow.traits(light, compact height)", "F1.traits(light, compact height)",
                           "S.traits(light, compact height)", "P.traits(light, compact height)"}));
    advance(ui::WindowRoot::rotationDuration);
    EXPECT_EQ(window->bounds().size, (gfx::Size{844, 390}));
    EXPECT_EQ(flow->view()->frame(), (gfx::Rect{0, 0, 844, 390}));
    take();

    // The popup presents nothing: its dismiss goes to its presenter.
    popup->dismiss(true);
    EXPECT_EQ(take(), (Log{"pc.dismissalWillBegin", "P.willDisappear", "animator.dismiss"}));
    advance(0.2);
    EXPECT_EQ(take(), (Log{"pc.dismissalDidEnd(true)", "P.didDisappear", "animator.ended(true)"}));
    EXPECT_EQ(f1->presentedViewController(), nullptr);

    // Dismissing the flow from the stack: the flow's tree leaves, the stack
    // comes back.
    bool dismissed = false;
    c->dismiss(true, [&] { dismissed = true; });
    // The stack was off screen while the device turned: it hears the new
    // traits as it comes back.
    EXPECT_EQ(take(), (Log{"flow.willDisappear", "F1.willDisappear", "S.willDisappear", "nav.willAppear",
                           "C.willAppear", "nav.traits(light, compact height)", "C.traits(light, compact height)"}));
    advance(ui::Presentation::defaultDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log{"flow.didDisappear", "F1.didDisappear", "S.didDisappear", "nav.didAppear", "C.didAppear"}));
    EXPECT_EQ(root->viewIfLoaded()->window(), window);

    // A pop: the top leaves the stack and the children.
    auto popped = root->popViewController(true);
    EXPECT_EQ(popped, c);
    EXPECT_EQ(take(), (Log{"C.willMove(nil)", "C.willDisappear", "B.willAppear", "B.traits(light, compact height)"}));
    advance(ui::NavigationController::transitionDuration);
    EXPECT_EQ(take(), (Log{"C.didDisappear", "B.didAppear", "C.didMove(nil)"}));

    // The host takes its window back.
    auto host = vctest::screen("host", log);
    window->setRootViewController(host);
    EXPECT_EQ(take(), (Log{"nav.willDisappear", "B.willDisappear", "host.viewDidLoad", "host.willAppear",
                           "nav.didDisappear", "B.didDisappear"}));
    drain();
    EXPECT_EQ(take(), (Log{"host.didAppear"}));
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(VcLifecycleTest, ARootSwapTakesThePresentedControllersOffTheScreen) {
    auto a = vctest::screen("A", log);
    auto root = vctest::nav("nav", log, a);
    window->setRootViewController(root);
    drain();
    auto p = vctest::screen("P", log);
    p->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    a->present(p, false);
    drain();
    auto q = vctest::screen("Q", log);
    p->present(q, false);
    drain();
    take();

    std::weak_ptr<ui::ViewController> weakP = p, weakQ = q;
    bool pDismissedSeen = false;
    p->addLifecycleObserver([&](const ui::ViewControllerEvent& e) {
        if (e.kind == ui::ViewControllerEvent::Kind::viewWillDisappear)
            pDismissedSeen = weakP.lock()->isBeingDismissed();
    });
    p.reset();
    q.reset();
    auto host = vctest::screen("host", log);
    window->setRootViewController(host);
    // Q covers P full screen (P's view is off the screen); the stack stays
    // under the custom P. Presented ones leave first, top first.
    EXPECT_EQ(take(), (Log{"Q.willDisappear", "nav.willDisappear", "A.willDisappear", "host.viewDidLoad",
                           "host.willAppear", "Q.didDisappear", "nav.didDisappear", "A.didDisappear"}));
    EXPECT_FALSE(pDismissedSeen);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(weakP.expired());
    EXPECT_TRUE(weakQ.expired());
    EXPECT_FALSE(root->isBeingDismissed());
    // Only the new root's view and nothing of the old presentations is left.
    ASSERT_EQ(window->subviews().size(), 1u);
    EXPECT_EQ(window->subviews().front(), host->viewIfLoaded());
}

TEST_F(VcLifecycleTest, ARootSwapEndsThePresentationsOnlyAfterTheOldTreeDisappeared) {
    auto root = vctest::screen("R", log);
    window->setRootViewController(root);
    drain();
    // A popup still sliding in when the host takes its window back: its
    // transition is cut short.
    auto p = vctest::screen("P", log);
    p->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    root->present(p, true);
    advance(0.1);
    ASSERT_TRUE(p->transitionCoordinator());
    p->transitionCoordinator()->animateAlongsideTransition(
        [](const ui::TransitionCoordinator&) {},
        [this](const ui::TransitionCoordinator& c) {
            log.push_back(c.isCancelled() ? "P.slide(cancelled)" : "P.slide(done)");
        });
    take();
    // What the leaving controllers see of the presentation as they are gone.
    auto note = [this](const std::shared_ptr<ui::ViewController>& c, const std::string& name) {
        std::weak_ptr<ui::ViewController> weak = c;
        c->addLifecycleObserver([this, weak, name](const ui::ViewControllerEvent& e) {
            auto self = weak.lock();
            if (!self || e.kind != ui::ViewControllerEvent::Kind::viewDidDisappear) return;
            log.push_back(name + " presenting " + vctest::vcName(self->presentingViewController()) + ", presented " +
                          vctest::vcName(self->presentedViewController()) +
                          (self->isBeingDismissed() ? ", being dismissed" : ""));
        });
    };
    note(p, "P");
    note(root, "R");

    window->setRootViewController(vctest::screen("host", log));
    EXPECT_EQ(take(), (Log{"P.willDisappear", "R.willDisappear", "host.viewDidLoad", "host.willAppear",
                           "P.didDisappear", "P presenting R, presented nil, being dismissed", "R.didDisappear",
                           "R presenting nil, presented P", "P.slide(cancelled)"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(p->presentingViewController(), nullptr);
    EXPECT_FALSE(p->isBeingDismissed());
    // The slide that was under way ends without reaching the popup.
    advance(ui::Presentation::defaultDuration);
    drain();
    EXPECT_EQ(take(), (Log{"host.didAppear"}));
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(VcLifecycleTest, ARootSwapDuringAFullScreenTransitionEndsBothSidesDisappeared) {
    // Half-way through the slide, each side has heard its will-call already.
    for (const bool dismissing : {false, true}) {
        const char* name = dismissing ? "dismissing" : "presenting";
        auto root = vctest::screen("R", log);
        window->setRootViewController(root);
        drain();
        auto p = vctest::screen("P", log);
        root->present(p, true);
        if (dismissing) {
            advance(ui::Presentation::defaultDuration);
            root->dismiss(true);
        }
        advance(0.1);
        take();

        window->setRootViewController(vctest::screen("host", log));
        // Only the side that was arriving hears viewWillDisappear; both hear
        // viewDidDisappear.
        EXPECT_EQ(take(), (Log{dismissing ? "R.willDisappear" : "P.willDisappear", "host.viewDidLoad",
                               "host.willAppear", "P.didDisappear", "R.didDisappear"}))
            << name;
        EXPECT_EQ(root->appearanceState(), ui::AppearanceState::disappeared) << name;
        EXPECT_EQ(p->appearanceState(), ui::AppearanceState::disappeared) << name;
        // The slide that was under way ends without reaching either of them.
        advance(ui::Presentation::defaultDuration);
        drain();
        EXPECT_EQ(take(), (Log{"host.didAppear"})) << name;
        EXPECT_EQ(root->viewIfLoaded()->window(), nullptr) << name;
    }
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(VcLifecycleTest, LayoutHooksRunAroundEveryLayoutPassOfTheView) {
    auto a = vctest::screen("A", log);
    a->logLayout = true;
    window->setRootViewController(a);
    window->layoutIfNeeded();
    Log first = take();
    EXPECT_EQ(first, (Log{"A.viewDidLoad", "A.willAppear", "A.willLayout", "A.didLayout"}));
    a->view()->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(take(), (Log{"A.willLayout", "A.didLayout"}));
    window->layoutIfNeeded();
    EXPECT_TRUE(take().empty());
}

TEST_F(VcLifecycleTest, StyleSwitchingReachesEveryControllerOnScreen) {
    auto a = vctest::screen("A", log);
    auto b = vctest::screen("B", log);
    auto root = vctest::nav("nav", log, a);
    window->setRootViewController(root);
    drain();
    root->pushViewController(b, false);
    drain();
    auto p = vctest::screen("P", log);
    p->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    b->present(p, false);
    drain();
    take();

    ui::Device::current().setUserInterfaceStyle(ui::UserInterfaceStyle::dark);
    EXPECT_EQ(take(), (Log{"nav.traits(dark)", "B.traits(dark)", "P.traits(dark)"}));
    // A was off screen: it hears the change when it comes back.
    root->popViewController(false);
    EXPECT_EQ(take(), (Log{"B.willMove(nil)", "B.willDisappear", "A.willAppear", "A.traits(dark)"}));
    EXPECT_EQ(a->traitCollection().userInterfaceStyle(), ui::UserInterfaceStyle::dark);
}

}  // namespace ui_vc_lifecycle_tests
