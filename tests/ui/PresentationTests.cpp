// Modal presentation: relationships, dismiss routing, the presentation
// controller's hooks, interactive dismissal, refusals and the alert.

#include <gtest/gtest.h>

#include <string>

#include "ViewControllerTestSupport.h"
#include "ui/AlertController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PercentDrivenInteractiveTransition.h"
#include "ui/testing/Audit.h"
#include "ui/testing/Driver.h"

namespace ui_vc_presentation_tests {

using vctest::Log;

// Drives modal presentations through a window whose root is a navigation controller holding screen
// A, and checks them by moving time with advance() or drain(). Screens, presentation controller
// and animator write to one shared log; take() returns what has gathered and empties it, so a bare
// take() before a step makes the next comparison cover that step alone. Tests that need the
// presentation hooks or an interactor use screens from customScreen(), which share one transitions
// object. An interactor therefore has to be set on that object before the dismissal it should
// drive.
class VcPresentationTest : public vctest::ControllerTest {
protected:
    // The base set-up comes first because the window used here belongs to it. The drain lets the
    // root's first appearance settle before a test presents anything.
    void SetUp() override {
        ControllerTest::SetUp();
        a = vctest::screen("A", log);
        root = vctest::nav("nav", log, a);
        window->setRootViewController(root);
        drain();
        transitions = std::make_shared<vctest::LoggedTransitions>(&log);
    }

    // Each screen made here gets the same delegate, so with two of them on screen lastController
    // and interactor are shared between them.
    std::shared_ptr<vctest::Screen> customScreen(const std::string& name) {
        auto s = vctest::screen(name, log);
        s->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
        s->setTransitioningDelegate(transitions);
        return s;
    }

    std::shared_ptr<vctest::Screen> a;
    std::shared_ptr<vctest::Nav> root;
    std::shared_ptr<vctest::LoggedTransitions> transitions;
};

TEST_F(VcPresentationTest, RelationshipsAreSetAtOnceAndClearedAtTheEnd) {
    auto p = vctest::screen("P", log);
    std::weak_ptr<ui::ViewController> weak = p;
    a->present(p, true);
    // A was asked to present, but the navigation controller around it becomes the presenter. Both
    // A and the root then report P as presented.
    EXPECT_EQ(p->presentingViewController(), root);
    EXPECT_EQ(a->presentedViewController(), p);
    EXPECT_EQ(root->presentedViewController(), p);
    EXPECT_TRUE(p->isBeingPresented());
    EXPECT_TRUE(p->transitionCoordinator());
    advance(ui::Presentation::defaultDuration);
    EXPECT_FALSE(p->isBeingPresented());
    EXPECT_FALSE(p->transitionCoordinator());

    p->dismiss(true);
    EXPECT_TRUE(p->isBeingDismissed());
    // The link to the presenter outlives the dismiss call, so code that runs during the animation
    // can still find who presented P.
    EXPECT_EQ(p->presentingViewController(), root) << "until the dismissal ends";
    advance(ui::Presentation::defaultDuration);
    EXPECT_EQ(p->presentingViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // This drops the test's own reference. The weak pointer expires only if nothing in the
    // finished presentation still holds P.
    p.reset();
    EXPECT_TRUE(weak.expired());
}

TEST_F(VcPresentationTest, DismissGoesToWhoeverPresents) {
    struct Case {
        const char* name;
        // Who gets dismiss: 0 the presenter's top screen, 1 the presented
        // flow, 2 a screen inside the presented flow.
        int receiver;
    };
    const Case cases[] = {{"the presenter dismisses what it presents", 0},
                          {"the presented controller goes to its presenter", 1},
                          {"a child of the presented one goes to its presenter", 2}};
    for (const auto& c : cases) {
        auto inner = vctest::screen("inner", log);
        auto flow = vctest::nav("flow", log, inner);
        a->present(flow, false);
        drain();
        bool done = false;
        // The order matches Case::receiver: 0 is A, 1 the presented flow, 2 the screen inside it.
        // All three calls must end with the root presenting nothing.
        std::shared_ptr<ui::ViewController> receivers[] = {a, flow, inner};
        receivers[c.receiver]->dismiss(false, [&] { done = true; });
        drain();
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(root->presentedViewController(), nullptr) << c.name;
        EXPECT_EQ(a->appearanceState(), ui::AppearanceState::appeared) << c.name;
    }

    // Nobody presents and nothing is presented: nothing happens.
    bool called = false;
    // With nothing to dismiss the completion is dropped, not called at once. Time moves on by a
    // second before the check, so a merely delayed call would show too.
    a->dismiss(true, [&] { called = true; });
    advance(1);
    EXPECT_FALSE(called);
}

TEST_F(VcPresentationTest, DismissingAControllerTakesWhatItPresentsAlong) {
    auto p = vctest::screen("P", log);
    auto q = vctest::screen("Q", log);
    a->present(p, false);
    drain();
    p->present(q, false);
    drain();
    take();
    a->dismiss(true);
    // P has no entries here: Q covered it, so it was already off screen and is removed without a
    // second round of disappearance calls.
    EXPECT_EQ(take(), (Log{"Q.willDisappear", "nav.willAppear", "A.willAppear"}));
    advance(ui::Presentation::defaultDuration);
    EXPECT_EQ(take(), (Log{"Q.didDisappear", "nav.didAppear", "A.didAppear"}));
    EXPECT_EQ(p->presentedViewController(), nullptr);
    EXPECT_EQ(q->presentingViewController(), nullptr);
    // One subview left means that neither P's nor Q's presentation left a view behind in the
    // window.
    EXPECT_EQ(window->subviews().size(), 1u);
}

TEST_F(VcPresentationTest, PresentationControllerHooksComeInOrder) {
    auto p = customScreen("P");
    a->present(p, true);
    auto pc = transitions->lastController;
    ASSERT_TRUE(pc);
    EXPECT_EQ(p->presentationController(), pc);
    EXPECT_EQ(pc->presentingViewController(), root);
    EXPECT_EQ(pc->containerView()->superview(), window);
    // No time has passed yet. The property holds its final value as soon as the animation is set
    // up, while the animation itself is still to run.
    EXPECT_EQ(pc->dimming->alpha(), 1) << "the alongside animation set its final value";
    advance(0.2);
    // The frame is inset by 20 at each side and takes the middle half of the height: in 390 x 844
    // that is 390 - 40 = 350 wide, 844 / 2 = 422 high and 844 / 4 = 211 from the top.
    EXPECT_EQ(p->view()->frame(), (gfx::Rect{20, 211, 350, 422}));
    EXPECT_EQ(p->view()->superview(), pc->containerView());

    // The container lays out with the window; the presented view follows
    // its frame when the size changes.
    pc->logLayout = true;
    take();
    ui::Device::current().setOrientation(ui::DeviceOrientation::landscapeRight);
    advance(ui::WindowRoot::rotationDuration);
    Log rotation = take();
    // Layout may run more than once during a rotation, so the test asks for at least one call of
    // each hook and not for an exact log.
    EXPECT_GE(std::count(rotation.begin(), rotation.end(), "pc.containerWillLayout"), 1);
    EXPECT_GE(std::count(rotation.begin(), rotation.end(), "pc.containerDidLayout"), 1);
    // The same rule after the turn to 844 x 390: 844 - 40 = 804 wide, 390 / 2 = 195 high, 390 / 4
    // = 97.5 from the top.
    EXPECT_EQ(p->view()->frame(), (gfx::Rect{20, 97.5, 804, 195}));
    // Layout entries have to stop here, or they could mix into the exact sequence compared after
    // the dismissal.
    pc->logLayout = false;

    p->dismiss(true);
    advance(0.2);
    // The order is the contract: the presentation controller hears of the end before P does, and
    // the animator is told last. A has no entries because it never left the screen.
    EXPECT_EQ(take(), (Log{"pc.dismissalWillBegin", "P.willDisappear", "animator.dismiss", "pc.dismissalDidEnd(true)",
                           "P.didDisappear", "animator.ended(true)"}));
    EXPECT_EQ(pc->containerView()->superview(), nullptr);
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::appeared) << "a custom presentation leaves it on screen";
}

TEST_F(VcPresentationTest, AnInteractiveDismissalFinishes) {
    auto interactor = std::make_shared<ui::PercentDrivenInteractiveTransition>();
    transitions->interactor = interactor;
    auto p = customScreen("P");
    a->present(p, false);
    drain();
    take();
    bool done = false;
    p->dismiss(true, [&] { done = true; });
    EXPECT_TRUE(interactor->isInteracting());
    EXPECT_EQ(interactor->duration(), 0.2);
    auto coordinator = p->transitionCoordinator();
    ASSERT_TRUE(coordinator);
    EXPECT_TRUE(coordinator->isInteractive());
    bool interactionEnded = false;
    // Checking both flags tells a finish from a cancel, since the interaction stops being
    // interactive in either case.
    coordinator->notifyWhenInteractionChanges(
        [&](const ui::TransitionCoordinator& c) { interactionEnded = !c.isInteractive() && !c.isCancelled(); });
    interactor->update(0.4);
    EXPECT_DOUBLE_EQ(coordinator->percentComplete(), 0.4);
    advance(5);  // a finger can wait: nothing moves on its own
    EXPECT_FALSE(done);
    // Five seconds is far beyond the 0.2 s duration, yet only the opening entries are there. The
    // animator's own entry appears once the interaction has finished.
    EXPECT_EQ(take(), (Log{"pc.dismissalWillBegin", "P.willDisappear"}));

    interactor->setCompletionSpeed(0.55);
    interactor->finish();
    // Checked before time moves again: the observer is called from within finish(), not when the
    // remaining animation ends.
    EXPECT_TRUE(interactionEnded);
    EXPECT_FALSE(interactor->isInteracting());
    advance(0.2);
    EXPECT_TRUE(done);
    EXPECT_EQ(take(), (Log{"animator.dismiss", "pc.dismissalDidEnd(true)", "P.didDisappear", "animator.ended(true)"}));
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(VcPresentationTest, AnInteractiveDismissalCancels) {
    auto interactor = std::make_shared<ui::PercentDrivenInteractiveTransition>();
    interactor->setCompletionSpeed(0.5);
    transitions->interactor = interactor;
    auto p = customScreen("P");
    a->present(p, false);
    drain();
    take();
    bool done = false;
    p->dismiss(true, [&] { done = true; });
    auto coordinator = p->transitionCoordinator();
    interactor->update(0.5);
    interactor->cancel();
    EXPECT_TRUE(coordinator->isCancelled());
    // Playing back half of 0.2 s at half speed takes 0.2 s.
    advance(0.19);
    EXPECT_EQ(take(), (Log{"pc.dismissalWillBegin", "P.willDisappear"}));
    // 0.19 + 0.02 = 0.21 s, just past the 0.2 s the playback takes, so the two checks enclose the
    // moment it ends.
    advance(0.02);
    // P had already heard viewWillDisappear, so a cancel has to give it a full willAppear and
    // didAppear pair to balance that. The hook and the animator both receive false.
    EXPECT_EQ(take(), (Log{"pc.dismissalDidEnd(false)", "P.willAppear", "P.didAppear", "animator.ended(false)"}));
    // A cancelled dismissal does not run its completion. The later dismissal sets the same flag,
    // so it must still be false here for that check to mean anything.
    EXPECT_FALSE(done);
    EXPECT_EQ(root->presentedViewController(), p);
    EXPECT_FALSE(p->isBeingDismissed());
    EXPECT_EQ(p->view()->window(), window);
    EXPECT_THROW(interactor->setCompletionSpeed(0), std::invalid_argument);

    // It can still be dismissed afterwards.
    transitions->interactor = nullptr;
    p->dismiss(false, [&] { done = true; });
    drain();
    EXPECT_TRUE(done);
}

TEST_F(VcPresentationTest, ACancelledInteractiveDismissalStillTakesOffWhatWasAbove) {
    auto interactor = std::make_shared<ui::PercentDrivenInteractiveTransition>();
    auto p = customScreen("P");
    auto q = customScreen("Q");
    a->present(p, false);
    drain();
    p->present(q, false);
    drain();
    // The observer is stored on Q, so it captures a weak pointer. A shared one would make Q keep
    // itself alive and the expiry check below would fail.
    std::weak_ptr<ui::ViewController> weakQ = q;
    q->addLifecycleObserver([this, weakQ](const ui::ViewControllerEvent& e) {
        auto self = weakQ.lock();
        if (self && e.kind == ui::ViewControllerEvent::Kind::viewDidDisappear && self->isBeingDismissed())
            log.push_back("Q is being dismissed");
    });
    // From here only the presentation keeps Q alive, which lets the test see when it is let go.
    q.reset();
    take();

    // Set only after both screens are up, so that it drives just the dismissal of P and leaves the
    // presentations alone.
    transitions->interactor = interactor;
    a->dismiss(true);
    interactor->update(0.5);
    interactor->cancel();
    // Half of the 0.2 s has to be played back, and no completion speed is set here, so 0.1 s is
    // enough.
    advance(0.1);
    // P stays; Q left the screen with the dismissal's start and does not come
    // back: it ends disappeared, while still being dismissed.
    EXPECT_EQ(take(),
              (Log{"pc.dismissalWillBegin", "Q.willDisappear", "P.willDisappear", "pc.dismissalDidEnd(false)",
                   "Q.didDisappear", "Q is being dismissed", "P.willAppear", "P.didAppear", "animator.ended(false)"}));
    EXPECT_TRUE(weakQ.expired());
    EXPECT_EQ(p->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), p);
    EXPECT_EQ(p->appearanceState(), ui::AppearanceState::appeared);
}

TEST_F(VcPresentationTest, ADismissalUnderAFullScreenSlideEndsTheCoveredControllerDisappeared) {
    auto p = customScreen("P");
    a->present(p, false);
    drain();
    auto q = vctest::screen("Q", log);
    p->present(q, true);
    advance(0.1);
    // Q is still sliding over P, which has heard viewWillDisappear already.
    EXPECT_EQ(p->appearanceState(), ui::AppearanceState::disappearing);
    take();

    a->dismiss(false);
    drain();
    // P gets only didDisappear, because the slide had already sent it willDisappear. Repeating
    // that call would break the pairing of appearance calls.
    EXPECT_EQ(take(), (Log{"pc.dismissalWillBegin", "Q.willDisappear", "pc.dismissalDidEnd(true)", "Q.didDisappear",
                           "P.didDisappear"}));
    EXPECT_EQ(p->appearanceState(), ui::AppearanceState::disappeared);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The interrupted slide would have ended within this time. The empty log shows that its end no
    // longer reports anything.
    advance(ui::Presentation::defaultDuration);
    EXPECT_TRUE(take().empty());
}

TEST_F(VcPresentationTest, ADismissalAskedForDuringThePresentationWaitsForIt) {
    auto p = vctest::screen("P", log);
    a->present(p, true);
    bool done = false;
    p->dismiss(true, [&] { done = true; });
    advance(ui::Presentation::defaultDuration);
    // The first duration completes the presentation, and the waiting dismissal starts right then.
    // It needs a second full duration of its own.
    EXPECT_EQ(p->appearanceState(), ui::AppearanceState::disappearing);
    advance(ui::Presentation::defaultDuration);
    EXPECT_TRUE(done);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(VcPresentationTest, RefusalsAreWarningsOrErrors) {
    auto offscreen = vctest::screen("off", log);
    offscreen->present(vctest::screen("X", log), false);
    // An assertion that stops the test, because the next line reads the entry by index.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("not in the window hierarchy"), std::string::npos);

    auto p = vctest::screen("P", log);
    a->present(p, false);
    a->present(vctest::screen("Y", log), false);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[1].find("already presenting"), std::string::npos);
    // A is already presenting here as well, but passing a controller that is itself presented
    // throws, whereas a fresh one only warns.
    EXPECT_THROW(a->present(p, false), std::invalid_argument);
    EXPECT_THROW(a->present(nullptr, false), std::invalid_argument);
    auto child = vctest::screen("child", log);
    offscreen->addChild(child);
    // P presents nothing yet, so the refusal comes from the child already having a parent. The
    // next line checks the reverse: a presented controller cannot become a child.
    EXPECT_THROW(p->present(child, false), std::invalid_argument);
    EXPECT_THROW(a->addChild(p), std::invalid_argument);
}

TEST_F(VcPresentationTest, AnAlertRunsItsActionAfterTheDismissal) {
    std::vector<std::string> ran;
    auto alert = ui::AlertController::make("Leave?", "Your answers will be lost.");
    auto stay =
        ui::AlertAction::make("Stay", ui::AlertActionStyle::cancel, [&](ui::AlertAction&) { ran.push_back("stay"); });
    // The handler records whether the root still presents something when it runs, which proves
    // that the dismissal ended first.
    auto leave = ui::AlertAction::make("Leave", ui::AlertActionStyle::destructive, [&](ui::AlertAction&) {
        ran.push_back(std::string("leave, presented: ") + (root->presentedViewController() ? "yes" : "no"));
    });
    // Leave is added before Stay on purpose: the cancel action must reach the left side by its
    // style, not by the order of adding.
    alert->addAction(leave);
    alert->addAction(stay);
    EXPECT_THROW(alert->addAction(ui::AlertAction::make("Again", ui::AlertActionStyle::cancel)), std::invalid_argument);
    a->present(alert, true);
    advance(ui::AlertController::fadeDuration);
    EXPECT_EQ(a->appearanceState(), ui::AppearanceState::appeared);
    EXPECT_EQ(alert->titleLabel()->text(), "Leave?");
    EXPECT_EQ(alert->messageLabel()->text(), "Your answers will be lost.");
    // Two actions sit side by side, the cancel one on the left.
    auto stayButton = alert->buttonForAction(stay);
    auto leaveButton = alert->buttonForAction(leave);
    ASSERT_TRUE(stayButton && leaveButton);
    // The frames compared below are valid only after layout.
    window->layoutIfNeeded();
    EXPECT_LT(stayButton->frame().origin.x, leaveButton->frame().origin.x);
    EXPECT_EQ(stayButton->frame().origin.y, leaveButton->frame().origin.y);

    leaveButton->sendActions(ui::ControlEvent::touchUpInside);
    // A second tap while the alert is going away must not run the handler again: the list checked
    // at the end holds a single entry.
    leaveButton->sendActions(ui::ControlEvent::touchUpInside);
    EXPECT_TRUE(ran.empty());
    advance(ui::AlertController::fadeDuration);
    EXPECT_EQ(ran, (std::vector<std::string>{"leave, presented: no"}));
}

// An action's title reads on the alert's card at 4.5:1 in either style:
// in the light style not in the default tint (#007AFF, 4.0:1 on white).
TEST_F(VcPresentationTest, AnAlertsActionReadsOnItsCardInEitherStyle) {
    auto alert = ui::AlertController::make("Camera access", "Allow the camera in the settings.");
    alert->addAction(ui::AlertAction::make("OK"));
    a->present(alert, true);
    advance(ui::AlertController::fadeDuration);
    ui::testing::Driver driver(window);
    for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        driver.setStyle(style);
        std::string found;
        for (const auto& finding : ui::testing::audit(driver)) {
            // Findings of other rules are ignored. The text of each contrast finding is collected,
            // so a failure prints what could not be read and in which style.
            if (finding.rule == ui::testing::AuditRule::contrast) found += finding.line() + "\n";
        }
        EXPECT_EQ(found, "") << (style == ui::UserInterfaceStyle::dark ? "dark" : "light");
    }
    driver.setStyle(ui::UserInterfaceStyle::light);
}

}  // namespace ui_vc_presentation_tests
