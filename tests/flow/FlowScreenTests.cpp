// The coordinator with real controllers: pushes, pops, full-screen and
// custom presentations, sheets attached as children, window root swaps and
// a child flow presented over its parent.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "FlowTestSupport.h"
#include "dispatch/MainQueue.h"
#include "flow/FlowCoordinator.h"
#include "flow/Flows.h"
#include "flow/ViewControllerPresentable.h"
#include "flow/WindowPresentable.h"
#include "rx/DisposeBag.h"
#include "ui/Application.h"
#include "ui/Device.h"
#include "ui/NavigationController.h"
#include "ui/PercentDrivenInteractiveTransition.h"
#include "ui/Presentation.h"
#include "ui/ViewController.h"
#include "ui/WindowRoot.h"

namespace flowtest {

// A flow as the module writes one: a navigation controller as its root,
// screens pushed onto it, the root put on screen once the flow is ready.
class NavFlow : public flow::Flow {
public:
    // Takes a share of the test's journal, so that entries of several flows end up in one sequence
    // under their own names.
    NavFlow(std::shared_ptr<Journal> journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}

    // Wraps the navigation controller itself, so visibility and dismissal of the flow's root are
    // those of nav, whatever is pushed onto it.
    std::shared_ptr<flow::Presentable> root() const override { return flow::presentable(nav); }

    // Writes the entry before running the script, so a step counts as heard even when the script
    // ignores it or when none is set.
    flow::FlowContributors navigate(const flow::Step& s) override {
        journal_->push_back(name_ + ":" + s.caseName());
        return onNavigate ? onNavigate(s) : flow::FlowContributors::none();
    }

    // Public because scripts push onto it and tests compare it with the window's root or with a
    // presented controller.
    std::shared_ptr<ui::NavigationController> nav = ui::NavigationController::make();
    std::function<flow::FlowContributors(const flow::Step&)> onNavigate;

private:
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

// A type of its own so that its release line can be told from the phone flow's. The line is logged
// in this destructor because in the base's destructor the object would already count as a NavFlow.
class SettingsLikeFlow final : public NavFlow {
public:
    using NavFlow::NavFlow;
    ~SettingsLikeFlow() override { flow::logDeinit(this); }
};

// Differs from the settings flow in type alone, which is what lets a test expect "PhoneLikeFlow:
// deinit" and no settings line.
class PhoneLikeFlow final : public NavFlow {
public:
    using NavFlow::NavFlow;
    ~PhoneLikeFlow() override { flow::logDeinit(this); }
};

// The root flow: its root is the window.
class WindowFlow final : public flow::Flow {
public:
    WindowFlow(std::shared_ptr<Journal> journal, std::shared_ptr<ui::WindowRoot> window)
        : journal_(std::move(journal)), window_(std::move(window)) {}
    ~WindowFlow() override { flow::logDeinit(this); }

    // With the window as root this flow counts as visible from the start and is not ended by a
    // dismissal, as the adapter test at the end shows for windows.
    std::shared_ptr<flow::Presentable> root() const override { return flow::presentable(window_); }
    flow::FlowContributors navigate(const flow::Step& s) override {
        journal_->push_back("window:" + s.caseName());
        return onNavigate ? onNavigate(s) : flow::FlowContributors::none();
    }

    std::function<flow::FlowContributors(const flow::Step&)> onNavigate;

private:
    std::shared_ptr<Journal> journal_;
    std::shared_ptr<ui::WindowRoot> window_;
};

class FlowScreenTest : public FlowTest {
protected:
    void SetUp() override {
        // The base goes first, then device and application are put back to their initial state,
        // and the window is made last so that it starts in that state.
        FlowTest::SetUp();
        ui::Device::current().reset();
        ui::Application::shared().reset();
        window = ui::WindowRoot::make();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // Undoes the setup in reverse: the window is given up before the application and device it
        // lived with are reset, and the base comes last.
        window.reset();
        ui::Application::shared().reset();
        ui::Device::current().reset();
        FlowTest::TearDown();
    }

    // Moves the main queue's clock and runs what falls due, so that transitions end without real
    // waiting; drain() is for work that needs a turn and no time.
    static void advance(double seconds) { dispatch::MainQueue::shared().advance(seconds); }
    static void drain() { dispatch::MainQueue::shared().drain(); }

    // First-screen placement as the module does it: push, and once the flow
    // is ready make its root the window's root on the next main-queue turn.
    flow::FlowContributors placeFirst(NavFlow& f, const std::shared_ptr<ui::ViewController>& screen,
                                      const std::shared_ptr<flow::Stepper>& viewModel) {
        // The push comes first so that the navigation controller already has its screen when it
        // becomes the window's root. The delayed block holds window and controller by value, since
        // it runs after this call has returned. The screen is contributed before it is visible, so
        // its view model is not heard until the placement is done.
        f.nav->pushViewController(screen, true);
        flow::Flows::whenReady<ui::NavigationController>(f, [w = window](std::shared_ptr<ui::NavigationController> n) {
            dispatch::MainQueue::shared().asyncAfter(0, [w, n] { w->setRootViewController(n); });
        });
        return flow::FlowContributors::one(flow::FlowContributor::contribute(screen, viewModel));
    }

    // Whether the flow heard `s` when `stepper` emitted it.
    bool heard(const std::shared_ptr<FakeStepper>& stepper, const std::string& s) {
        // Empties the journal first, so a dropped step leaves it empty and earlier entries cannot
        // pass for this one. Anything a test still needs from the journal must be read before.
        journal->clear();
        // The step really goes through navigate, so the name must be one the flow's script does
        // not act on, such as "fromA".
        stepper->emit(step(s));
        // Matches the end of the last entry, whichever flow wrote it: "fromA" is found in
        // "flow:fromA". The colon keeps a longer name with the same ending from matching.
        return !journal->empty() && journal->back().ends_with(":" + s);
    }

    std::shared_ptr<ui::WindowRoot> window;
};

TEST_F(FlowScreenTest, APushHidesTheScreenBelowAndAPopDismissesThePushedOne) {
    auto f = std::make_shared<SettingsLikeFlow>(journal, "flow");
    auto a = ui::ViewController::make();
    auto vmA = stepper("vmA");
    auto b = ui::ViewController::make();
    auto vmB = stepper("vmB");
    f->onNavigate = [&](const flow::Step& s) {
        // The script runs later, through the coordinator, so it reaches the flow by reference; a
        // shared pointer stored in the flow's own script would keep the flow alive for good.
        if (s.caseName() == "main") return placeFirst(*f, a, vmA);
        if (s.caseName() == "push") {
            f->nav->pushViewController(b, true);
            return flow::FlowContributors::one(flow::FlowContributor::contribute(b, vmB));
        }
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(f, stepper("flowStepper", step("main")));
    // Placed on the next turn, visible on the one after.
    EXPECT_EQ(window->rootViewController(), nullptr);
    // The view model is already connected here, but its screen is not on a window yet, so the step
    // is dropped.
    EXPECT_FALSE(heard(vmA, "tooEarly"));
    // The first turn makes the flow's controller the window's root; the second completes the
    // appearance, and from then on the screen's steps pass.
    drain();
    EXPECT_EQ(window->rootViewController(), f->nav);
    drain();
    EXPECT_TRUE(heard(vmA, "fromA"));

    vmA->emit(step("push"));
    // A leaves the screen when the push ends.
    EXPECT_TRUE(heard(vmA, "duringPush"));
    // The push is animated, so the change of visibility takes effect when its duration has passed:
    // A goes quiet and B can be heard.
    advance(ui::NavigationController::transitionDuration);
    EXPECT_FALSE(heard(vmA, "underB"));
    EXPECT_TRUE(heard(vmB, "fromB"));

    // Popped: B is dismissed, its view model let go; A is back.
    std::weak_ptr<FakeStepper> weakVmB = vmB;
    f->nav->popViewController(true);
    advance(ui::NavigationController::transitionDuration);
    // The test still holds the popped controller, so it is the pop itself and not the controller's
    // destruction that counts as the dismissal.
    EXPECT_FALSE(vmB->steps().hasObservers());
    vmB.reset();
    // Shows that the coordination keeps no share of the view model either, since the test's
    // pointer was the last one.
    EXPECT_TRUE(weakVmB.expired());
    // A was covered and not dismissed, so its subscription lasted through the push and works again
    // without a new contribution.
    EXPECT_TRUE(heard(vmA, "backOnTop"));
}

TEST_F(FlowScreenTest, AFullScreenPresentationHidesThePresenterACustomPopupDoesNot) {
    auto f = std::make_shared<SettingsLikeFlow>(journal, "flow");
    auto a = ui::ViewController::make();
    auto vmA = stepper("vmA");
    f->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() == "main") return placeFirst(*f, a, vmA);
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(f, stepper("flowStepper", step("main")));
    drain();
    drain();
    // Makes sure the presenter is heard before anything covers it; otherwise the silence expected
    // under a full-screen presentation would prove nothing.
    ASSERT_TRUE(heard(vmA, "visible"));

    // Pairs a style with what the presenter may still say: full screen takes it off the screen,
    // while a custom presentation leaves it visible underneath.
    struct Case {
        ui::ModalPresentationStyle style;
        bool presenterHeardWhileShown;
    };
    for (const Case c :
         {Case{ui::ModalPresentationStyle::fullScreen, false}, Case{ui::ModalPresentationStyle::custom, true}}) {
        SCOPED_TRACE(c.style == ui::ModalPresentationStyle::custom ? "custom" : "full screen");
        auto shown = ui::ViewController::make();
        shown->setModalPresentationStyle(c.style);
        auto vmShown = stepper("vmShown");
        // Set anew in each round because it refers to that round's controller and view model.
        // "main" is not needed any more, the first screen having been placed.
        f->onNavigate = [&](const flow::Step& s) {
            if (s.caseName() == "present") {
                a->present(shown, true);
                return flow::FlowContributors::one(flow::FlowContributor::contribute(shown, vmShown));
            }
            return flow::FlowContributors::none();
        };
        vmA->emit(step("present"));
        // The presentation is animated; once its duration has passed the presented screen counts
        // as visible and, for full screen, the presenter as hidden.
        advance(ui::Presentation::defaultDuration);
        EXPECT_TRUE(heard(vmShown, "fromPresented"));
        EXPECT_EQ(heard(vmA, "fromPresenter"), c.presenterHeardWhileShown);

        // Dismissed from the presentation: let go; the presenter hears again.
        shown->dismiss(true);
        advance(ui::Presentation::defaultDuration);
        EXPECT_FALSE(vmShown->steps().hasObservers());
        // Holds for both styles: the presenter is heard after the dismissal whether or not it was
        // hidden before.
        EXPECT_TRUE(heard(vmA, "afterDismiss"));
    }
}

// A popup whose dismissal a pan drives.
class InteractiveDismissal : public ui::ViewControllerTransitioningDelegate {
public:
    // Hands out whatever the test has put into interactor. Left empty it returns null, and the
    // dismissal then runs as an ordinary animated one, as the end of the test shows.
    std::shared_ptr<ui::InteractiveTransitioning> interactionControllerForDismissal(
        const std::shared_ptr<ui::AnimatedTransitioning>&) override {
        return interactor;
    }
    std::shared_ptr<ui::PercentDrivenInteractiveTransition> interactor;
};

TEST_F(FlowScreenTest, ACancelledInteractiveDismissalKeepsThePopupsStepper) {
    auto f = std::make_shared<SettingsLikeFlow>(journal, "flow");
    auto a = ui::ViewController::make();
    auto vmA = stepper("vmA");
    auto popup = ui::ViewController::make();
    auto vmPopup = stepper("vmPopup");
    // Kept in a variable so that the test can swap the interactor between one dismissal and the
    // next.
    auto transitions = std::make_shared<InteractiveDismissal>();
    popup->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
    popup->setTransitioningDelegate(transitions);
    f->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() == "main") return placeFirst(*f, a, vmA);
        if (s.caseName() == "popup") {
            a->present(popup, true);
            return flow::FlowContributors::one(flow::FlowContributor::contribute(popup, vmPopup));
        }
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(f, stepper("flowStepper", step("main")));
    drain();
    drain();
    vmA->emit(step("popup"));
    advance(ui::Presentation::defaultDuration);
    ASSERT_TRUE(heard(vmPopup, "fromPopup"));

    // Pulled half-way down and let go: it stays, and so does its stepper.
    transitions->interactor = std::make_shared<ui::PercentDrivenInteractiveTransition>();
    // The interactor is set before this call, so this dismissal follows update() and cancel()
    // instead of running to its end by itself.
    popup->dismiss(true);
    transitions->interactor->update(0.5);
    transitions->interactor->cancel();
    // Gives the cancelled transition time to run back before the state is checked.
    advance(ui::Presentation::defaultDuration);
    ASSERT_EQ(a->presentedViewController(), popup);
    // A dismissal that has begun but was cancelled must not count as one: the stepper is still
    // subscribed and its screen still visible.
    EXPECT_TRUE(heard(vmPopup, "stillHere"));

    // Dismissed for real.
    transitions->interactor.reset();
    // With no interactor the same call now completes, and the popup's stepper loses its
    // subscription.
    popup->dismiss(true);
    advance(ui::Presentation::defaultDuration);
    EXPECT_FALSE(vmPopup->steps().hasObservers());
}

TEST_F(FlowScreenTest, ASheetRemovedFromItsParentIsDismissed) {
    auto f = std::make_shared<SettingsLikeFlow>(journal, "flow");
    auto a = ui::ViewController::make();
    auto vmA = stepper("vmA");
    auto sheet = ui::ViewController::make();
    auto vmSheet = stepper("vmSheet");
    f->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() == "main") return placeFirst(*f, a, vmA);
        if (s.caseName() == "sheet") {
            // Attached one turn later than it is contributed, so for a while the coordinator
            // listens to a sheet that is on no screen. The block holds both controllers by value
            // because it runs after navigate has returned.
            dispatch::MainQueue::shared().async([a, sheet] {
                // The usual order for a child controller: parent first, then the view, then
                // didMove() to say that the move is complete.
                a->addChild(sheet);
                a->view()->addSubview(sheet->view());
                sheet->didMove(a);
            });
            return flow::FlowContributors::one(flow::FlowContributor::contribute(sheet, vmSheet));
        }
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(f, stepper("flowStepper", step("main")));
    drain();
    drain();
    vmA->emit(step("sheet"));
    // The step is dropped, but the sheet is not given up for being unattached; it is heard once it
    // appears.
    EXPECT_FALSE(heard(vmSheet, "notAttachedYet"));
    drain();  // attached: will-appear now, did-appear next turn
    drain();
    EXPECT_TRUE(heard(vmSheet, "fromSheet"));
    // A child controller adds to its parent's screen without covering it in the sense of a
    // full-screen presentation, so both steppers are heard.
    EXPECT_TRUE(heard(vmA, "screenBelowStillVisible"));

    // The mirror image of attaching: announce the removal, take the view out, then leave the
    // parent. No turn of the queue is needed before the subscription is gone.
    sheet->willMove(nullptr);
    sheet->view()->removeFromSuperview();
    sheet->removeFromParent();
    EXPECT_FALSE(vmSheet->steps().hasObservers());
}

TEST_F(FlowScreenTest, AWindowRootSwapDoesNotDismissTheOldRoot) {
    auto f = std::make_shared<SettingsLikeFlow>(journal, "flow");
    auto a = ui::ViewController::make();
    auto vmA = stepper("vmA");
    auto popup = ui::ViewController::make();
    auto vmPopup = stepper("vmPopup");
    f->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() == "main") return placeFirst(*f, a, vmA);
        if (s.caseName() == "present") {
            // Presented without animation, so a single turn is enough before the popup is heard;
            // no time has to pass.
            a->present(popup, false);
            return flow::FlowContributors::one(flow::FlowContributor::contribute(popup, vmPopup));
        }
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(f, stepper("flowStepper", step("main")));
    drain();
    drain();
    vmA->emit(step("present"));
    drain();
    ASSERT_TRUE(heard(vmPopup, "fromPopup"));

    // The host takes its window back: the flow and its screen stay (not
    // dismissed, just not visible); what the old root presented is gone.
    auto host = ui::ViewController::make();
    // Replaces the flow's controller while the flow still holds it. Losing the window must be told
    // apart from being dismissed: the first silences the screen, the second would end the flow.
    window->setRootViewController(host);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(vmA->steps().hasObservers());
    EXPECT_FALSE(heard(vmA, "offScreen"));
    // The popup is treated differently from the screen beneath it: it was presented by the old
    // root, and it counts as dismissed when that root leaves the window.
    EXPECT_FALSE(vmPopup->steps().hasObservers());

    // The flow's root comes back: its screen is heard again.
    window->setRootViewController(f->nav);
    // The subscription was kept during the absence, so one turn to let the controller appear again
    // is all it takes.
    drain();
    EXPECT_TRUE(heard(vmA, "backOnScreen"));
}

TEST_F(FlowScreenTest, AChildFlowPresentedOverItsParentIsReleasedWhenItsRootIsDismissed) {
    auto root = std::make_shared<WindowFlow>(journal, window);
    // Both flows are made inside the scripts and watched weakly, so that the test does not prolong
    // their lives and can see when they go.
    std::weak_ptr<SettingsLikeFlow> weakSettings;
    std::weak_ptr<PhoneLikeFlow> weakPhone;
    auto settingsScreen = ui::ViewController::make();
    auto vmSettings = stepper("vmSettings");
    auto phoneScreen = ui::ViewController::make();
    auto vmPhone = stepper("vmPhone");

    root->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() != "setting") return flow::FlowContributors::none();
        auto settings = std::make_shared<SettingsLikeFlow>(journal, "settings");
        weakSettings = settings;
        // Called with the flow's root when that has been created, ahead of the placement, which
        // waits until the flow is ready.
        flow::Flows::whenCreated(*settings, [&](std::shared_ptr<flow::Presentable>) { window->makeKeyAndVisible(); });
        // Uses a raw pointer for two reasons. A shared one would make the flow own itself through
        // its script and prevent its release, and the local variable is gone by the time the
        // script runs. The pointer stays valid because the script lives inside the flow it points
        // to.
        settings->onNavigate = [&, raw = settings.get()](const flow::Step& st) {
            if (st.caseName() == "main") return placeFirst(*raw, settingsScreen, vmSettings);
            if (st.caseName() != "phoneAuth") return flow::FlowContributors::none();
            auto phone = std::make_shared<PhoneLikeFlow>(journal, "phone");
            weakPhone = phone;
            // Full screen, so that the settings screen below is really hidden and its stepper goes
            // quiet while the phone flow is shown.
            phone->nav->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
            phone->onNavigate = [&, rawPhone = phone.get()](const flow::Step& pst) {
                if (pst.caseName() == "dismiss") {
                    // The flow ends by dismissing its own root controller and answers with no
                    // contributors; the coordinator learns of the end from the dismissal.
                    rawPhone->nav->dismiss(true);
                    return flow::FlowContributors::none();
                }
                if (pst.caseName() != "inputPersonalInfo") return flow::FlowContributors::none();
                rawPhone->nav->pushViewController(phoneScreen, true);
                // Presented over the window's root when that is a navigation
                // controller.
                flow::Flows::whenReady(*rawPhone, [this](std::shared_ptr<flow::Presentable> r) {
                    auto nav = flow::presentableAs<ui::NavigationController>(r);
                    // Waits a turn, as placeFirst does, and holds the controller by value until
                    // then. The window's root is looked up when the block runs, so it is the root
                    // of that moment; if it is not a navigation controller, nothing is presented.
                    dispatch::MainQueue::shared().asyncAfter(0, [this, nav] {
                        if (auto host =
                                std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController())) {
                            host->present(nav, true);
                        }
                    });
                });
                return flow::FlowContributors::one(flow::FlowContributor::contribute(phoneScreen, vmPhone));
            };
            return flow::FlowContributors::one(
                flow::FlowContributor::contribute(phone, stepper("phoneStepper", step("inputPersonalInfo"))));
        };
        return flow::FlowContributors::one(
            flow::FlowContributor::contribute(settings, stepper("settingsStepper", step("main"))));
    };

    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, stepper("rootStepper", step("setting")));
    // One turn to place the settings flow's controller in the window and one to let it appear, as
    // with any first screen.
    drain();
    drain();
    ASSERT_FALSE(weakSettings.expired());
    EXPECT_EQ(window->rootViewController(), weakSettings.lock()->nav);
    EXPECT_TRUE(heard(vmSettings, "fromSettings"));

    vmSettings->emit(step("phoneAuth"));
    drain();  // placement: presented full screen over the settings
    advance(ui::Presentation::defaultDuration);
    ASSERT_FALSE(weakPhone.expired());
    // The controller presenting the phone flow is the settings flow's own, because that one was
    // the window's root when the block ran.
    EXPECT_EQ(weakSettings.lock()->nav->presentedViewController(), weakPhone.lock()->nav);
    EXPECT_TRUE(heard(vmPhone, "fromPhone"));
    EXPECT_FALSE(heard(vmSettings, "settingsHidden"));

    // The phone flow dismisses its root: it is released, the settings flow
    // carries on.
    vmPhone->emit(step("dismiss"));
    // The release waits for the end of the animated dismissal, so the duration has to pass before
    // the flow can be gone.
    advance(ui::Presentation::defaultDuration);
    EXPECT_TRUE(weakPhone.expired());
    // One line and no second: the child was released and its parent, the settings flow, was not.
    EXPECT_EQ(lines(), (std::vector<std::string>{"PhoneLikeFlow: deinit"}));
    EXPECT_FALSE(vmPhone->steps().hasObservers());
    EXPECT_TRUE(heard(vmSettings, "settingsAgain"));
    EXPECT_FALSE(weakSettings.expired());
}

TEST_F(FlowScreenTest, PresentableAdaptersFollowTheirController) {
    auto vc = ui::ViewController::make();
    auto p = flow::presentable(vc);
    EXPECT_EQ(flow::presentableAs<ui::ViewController>(p), vc);
    std::vector<bool> visible;
    int dismissed = 0;
    rx::DisposeBag bag;
    p->rxVisible().subscribe([&](bool v) { visible.push_back(v); }).disposed(bag);
    p->rxDismissed().subscribe([&](std::monostate) { ++dismissed; }).disposed(bag);
    // A subscriber is told the current state at once, here false because the controller is not on
    // a window yet.
    EXPECT_EQ(visible, (std::vector<bool>{false}));

    window->setRootViewController(vc);
    drain();
    auto other = ui::ViewController::make();
    window->setRootViewController(other);
    // Hidden as soon as the root is replaced, with no turn of the queue in between, whereas
    // becoming visible took a drain. Being replaced is not a dismissal, so that count stays at 0.
    EXPECT_EQ(visible, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(dismissed, 0);

    // A controller that is gone counts as dismissed, also for late
    // subscribers.
    vc.reset();
    EXPECT_EQ(dismissed, 1);
    int late = 0;
    p->rxDismissed().subscribe([&](std::monostate) { ++late; }).disposed(bag);
    // The dismissal is remembered: a subscriber that comes after the controller has gone is told
    // once, on subscribing.
    EXPECT_EQ(late, 1);

    // A window: always visible, never dismissed.
    auto w = flow::presentable(window);
    EXPECT_EQ(flow::presentableAs<ui::WindowRoot>(w), window);
    bool windowVisible = false;
    bool windowDismissed = false;
    w->rxVisible().subscribe([&](bool v) { windowVisible = v; }).disposed(bag);
    w->rxDismissed().subscribe([&](std::monostate) { windowDismissed = true; }).disposed(bag);
    // The variable started as false, so true here means the value came during the subscription
    // itself.
    EXPECT_TRUE(windowVisible);
    EXPECT_FALSE(windowDismissed);

    // An adapter needs something to follow, so null is refused when it is made. The empty pointers
    // are typed so that each call selects its own overload.
    EXPECT_THROW(flow::presentable(std::shared_ptr<ui::ViewController>()), std::invalid_argument);
    EXPECT_THROW(flow::presentable(std::shared_ptr<ui::Window>()), std::invalid_argument);
}

TEST_F(FlowScreenTest, AScreenContributedButNeverShownIsLetGo) {
    auto f = std::make_shared<SettingsLikeFlow>(journal, "flow");
    auto vm = stepper("vm");
    std::weak_ptr<FakeStepper> weakVm = vm;
    f->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() != "outcome") return flow::FlowContributors::none();
        // Built and contributed, but held by nothing else.
        return flow::FlowContributors::one(flow::FlowContributor::contribute(ui::ViewController::make(), vm));
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(f, stepper("flowStepper", step("outcome")));
    // No dismissal was ever asked for and no turn of the queue has run; coordinate itself has
    // already ended the subscription.
    EXPECT_FALSE(vm->steps().hasObservers());
    vm.reset();
    // The script refers to the view model without owning it, so an expired pointer shows that the
    // coordinator kept no share for a screen that was not shown.
    EXPECT_TRUE(weakVm.expired());
}

}  // namespace flowtest
