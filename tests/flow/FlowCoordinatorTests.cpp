/*
 * Drives a FlowCoordinator with scripted flows, steppers and screens, and checks the order in
 * which steps are read, adapted, navigated and followed by releases. Flows and steppers write into
 * one shared journal as they are called, so an expected journal spells out the sequence, as in
 * "s.initial", "root:start", "s.ready". A test sets its script in onNavigate or onAdapt, calls
 * coordinate, then sends steps with emit and compares. Ownership is checked by dropping the test's
 * own pointers and then looking at weak pointers or at the release lines the flows log. Delayed
 * work moves when a test drains or advances the main queue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "flow/FlowCoordinator.h"
#include "flow/Flows.h"
#include "rx/BehaviorRelay.h"
#include "rx/Create.h"
#include "rx/DisposeBag.h"
#include "rx/Just.h"

namespace flowtest {

namespace {

// Compares whole entries, so "root:a" is not found in "root:after". A missing entry gives 0, which
// the dismissal test uses to show that a step was dropped.
long countOf(const Journal& journal, const std::string& entry) {
    return std::count(journal.begin(), journal.end(), entry);
}

// Wraps a presentable and its stepper into the answer navigate gives. With both flags false the
// stepper's later steps are heard while the presentable is visible, and the stepper is let go once
// it is dismissed; the visibility and dismissal tests turn one flag on at a time.
flow::FlowContributors show(const std::shared_ptr<flow::Presentable>& presentable,
                            const std::shared_ptr<flow::Stepper>& stepper, bool allowNotPresented = false,
                            bool allowDismissed = false) {
    return flow::FlowContributors::one(
        flow::FlowContributor::contribute(presentable, stepper, allowNotPresented, allowDismissed));
}

}  // namespace

TEST_F(FlowTest, InitialStepIsHandledFirstThenReadinessThenEmittedStepsInOrder) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto s = stepper("s", step("start"));
    // Runs when the stepper is readied, which comes after its initial step was handled, so "a" and
    // "b" land behind "start" and "s.ready".
    s->onReady = [&] {
        s->emit(step("a"));
        s->emit(step("b"));
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);
    // On the main thread with nothing else running, it all happens inside
    // coordinate.
    EXPECT_EQ(*journal, (Journal{"s.initial", "root:start", "s.ready", "root:a", "root:b"}));

    // Outside any handling, a step is navigated before emit returns, so the last journal entry can
    // be checked straight away.
    s->emit(step("c"));
    EXPECT_EQ(journal->back(), "root:c");
    // One coordinate call reads the initial step once; later emissions do not read it again.
    EXPECT_EQ(countOf(*journal, "s.initial"), 1);
}

// Sends NoneStep by each route the script offers: as initial step, emitted, out of adapt,
// forwarded, triggered and as a child's end step. The ordinary steps that set these off still
// reach navigate.
TEST_F(FlowTest, NoneStepNeverReachesNavigate) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    root->onAdapt = [](const flow::Step& s) -> rx::Observable<flow::Step> {
        if (s.caseName() == "toNone") return rx::just(flow::Step());
        // The empty step comes first and a real one second, so this also shows that dropping
        // NoneStep does not end the adapted sequence: "afterNone" still gets through.
        if (s.caseName() == "split") return rx::from<flow::Step>({flow::NoneStep{}, step("afterNone")});
        return rx::just(s);
    };
    auto child = std::make_shared<ChildFlow>(journal, "child");
    // The child ends on whatever step it is given, here "main", and hands NoneStep up. An entry
    // after "child:main" would mean that the parent had navigated on it.
    child->onNavigate = [](const flow::Step&) { return flow::FlowContributors::end(flow::NoneStep{}); };
    root->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() == "forwardNone") {
            return flow::FlowContributors::one(flow::FlowContributor::forwardToCurrentFlow(flow::NoneStep{}));
        }
        if (s.caseName() == "startChild") return show(child, stepper("c", step("main")));
        if (s.caseName() == "triggerNone") return flow::FlowContributors::triggerParentFlow(flow::NoneStep{});
        return flow::FlowContributors::none();
    };
    // Collects what willNavigate announces, to show that dropped steps are not announced either.
    // The stream covers child flows too, which is why "main" ends the expected list.
    std::vector<std::string> reported;
    flow::FlowCoordinator coordinator;
    rx::DisposeBag bag;
    coordinator.rx()
        .willNavigate()
        .subscribe([&](const flow::FlowStep& fs) { reported.push_back(fs.step.caseName()); })
        .disposed(bag);

    auto s = stepper("s");  // initial step: NoneStep
    coordinator.coordinate(root, s);
    s->emit(flow::NoneStep{});
    s->emit(step("toNone"));
    s->emit(step("split"));
    s->emit(step("forwardNone"));
    s->emit(step("triggerNone"));  // no parent: nothing either way
    s->emit(step("startChild"));   // the child ends at once, sending NoneStep up

    // Keeps the "flow:step" entries and leaves out those of the steppers, such as "s.initial",
    // which have a dot and no colon.
    const Journal navigated = [&] {
        Journal out;
        for (const auto& e : *journal) {
            if (e.find(':') != std::string::npos) out.push_back(e);
        }
        return out;
    }();
    EXPECT_EQ(navigated,
              (Journal{"root:afterNone", "root:forwardNone", "root:triggerNone", "root:startChild", "child:main"}));
    EXPECT_EQ(reported, (std::vector<std::string>{"afterNone", "forwardNone", "triggerNone", "startChild", "main"}));
}

TEST_F(FlowTest, StepsOfAPresentableThatIsNotVisibleAreDroppedUnlessAllowed) {
    for (const bool allowNotPresented : {false, true}) {
        SCOPED_TRACE(allowNotPresented ? "allowed" : "not allowed");
        // Both rounds share one journal; without this the second would start with the entries of
        // the first.
        journal->clear();
        auto root = std::make_shared<ParentFlow>(journal, "root");
        // Starts hidden, so that "beforeShown" is emitted while the flow already listens but the
        // screen is not yet visible.
        auto screen = FakeScreen::make(false);
        auto vm = stepper("vm", step("vmInitial"));
        root->onNavigate = [&](const flow::Step& s) {
            if (s.caseName() == "show") return show(screen, vm, allowNotPresented);
            return flow::FlowContributors::none();
        };
        flow::FlowCoordinator coordinator;
        coordinator.coordinate(root, stepper("s", step("show")));

        // When not allowed, this step is lost rather than kept back: the expected journal has no
        // late "root:beforeShown" once the screen becomes visible.
        vm->emit(step("beforeShown"));
        screen->setVisible(true);
        vm->emit(step("whileShown"));
        screen->setVisible(false);
        vm->emit(step("afterHidden"));

        // The initial step of "vm" is read while "show" is being handled, but the readiness of "s"
        // was queued earlier. So "s.ready" falls between "vm.initial" and "root:vmInitial".
        Journal expected{"s.initial", "root:show", "vm.initial", "s.ready", "root:vmInitial", "vm.ready"};
        // The initial step passes whatever the visibility.
        if (allowNotPresented) expected.push_back("root:beforeShown");
        expected.push_back("root:whileShown");
        if (allowNotPresented) expected.push_back("root:afterHidden");
        EXPECT_EQ(*journal, expected);
    }
}

TEST_F(FlowTest, ADismissedPresentableIsUnsubscribedAndReleasedUnlessAllowed) {
    for (const bool allowDismissed : {false, true}) {
        SCOPED_TRACE(allowDismissed ? "allowed" : "not allowed");
        journal->clear();
        auto root = std::make_shared<ParentFlow>(journal, "root");
        // Starts visible, so "before" is heard in both rounds and the difference afterwards comes
        // from the dismissal.
        auto screen = FakeScreen::make(true);
        auto vm = stepper("vm");
        root->onNavigate = [&](const flow::Step& s) {
            if (s.caseName() == "show") return show(screen, vm, false, allowDismissed);
            return flow::FlowContributors::none();
        };
        flow::FlowCoordinator coordinator;
        coordinator.coordinate(root, stepper("s", step("show")));

        vm->emit(step("before"));
        screen->dismiss();
        vm->emit(step("after"));
        EXPECT_EQ(countOf(*journal, "root:before"), 1);
        EXPECT_EQ(countOf(*journal, "root:after"), allowDismissed ? 1 : 0);
        // Checks the subscription itself: after a dismissal that is not allowed the steps are not
        // merely filtered out, nobody listens to them any more.
        EXPECT_EQ(vm->steps().hasObservers(), allowDismissed);

        // Not allowed: the coordinator lets the screen and its stepper go.
        std::weak_ptr<FakeStepper> weakVm = vm;
        // Taken before the strong pointers go. The coordinator is still in scope at the checks
        // below, so what survives the resets in the allowed round is kept by the coordination.
        std::weak_ptr<FakeScreen> weakScreen = screen;
        vm.reset();
        screen.reset();
        root->onNavigate = nullptr;  // the script held them too
        EXPECT_EQ(weakVm.expired(), !allowDismissed);
        EXPECT_EQ(weakScreen.expired(), !allowDismissed);
    }
}

// The root stepper of the module subscribes to a flag each time it is
// readied; the root flow starts a feature flow for each step. Coordinating
// the same flow and stepper again (a second launch) must start one more
// feature flow, not two.
class FlagStepper : public flow::Stepper {
public:
    // An ordinary step whose name is "none", not a NoneStep: it does reach navigate, and the test
    // counts it as "root:none".
    flow::Step initialStep() const override { return step("none"); }
    void readyToEmitSteps() override {
        // A BehaviorRelay hands its current value to a new subscriber, so each readying emits one
        // "transfer" at once, whatever the flag holds. The lambda captures the relay from steps()
        // and not this stepper.
        flag.asObservable().subscribe([relay = steps()](bool) { relay.accept(step("transfer")); }).disposed(bag);
    }
    rx::BehaviorRelay<bool> flag{false};
    // Not emptied between readyings, so subscriptions add up: two after two coordinate calls.
    // Being declared after the flag, it is destroyed first, which ends the subscriptions before
    // the relay goes.
    rx::DisposeBag bag;
};

TEST_F(FlowTest, ReCoordinatingTheSameFlowAndStepperReusesThePipeline) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    int featureFlows = 0;
    root->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() != "transfer") return flow::FlowContributors::none();
        ++featureFlows;
        // The running number in the name tells the launches apart: "feature1:main" belongs to the
        // first and "feature2:main" to the second.
        auto feature = std::make_shared<ChildFlow>(journal, "feature" + std::to_string(featureFlows));
        return show(feature, stepper("featureStepper", step("main")));
    };
    auto rootStepper = std::make_shared<FlagStepper>();
    flow::FlowCoordinator coordinator;

    coordinator.coordinate(root, rootStepper);  // first launch
    EXPECT_EQ(featureFlows, 1);
    EXPECT_EQ(countOf(*journal, "feature1:main"), 1);

    // Readying adds a second flag subscription, which emits one "transfer". Were the pair listened
    // to twice, that step would be navigated twice and the count would go from 1 to 3 instead of
    // 2.
    coordinator.coordinate(root, rootStepper);     // second launch
    EXPECT_EQ(countOf(*journal, "root:none"), 2);  // the initial step is read again
    EXPECT_EQ(featureFlows, 2);
    EXPECT_EQ(countOf(*journal, "feature2:main"), 1);

    // Two readiness subscriptions now: one change of the flag, two steps.
    rootStepper->flag.accept(true);
    // Each of the two subscriptions emits one step and each step is handled once: 2 + 2 = 4.
    EXPECT_EQ(featureFlows, 4);
    EXPECT_EQ(countOf(*journal, "root:transfer"), 4);
}

TEST_F(FlowTest, AnotherStepperOfTheSameFlowIsListenedToAsWell) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto first = stepper("first");
    auto second = stepper("second", step("secondInitial"));
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, first);
    // The same flow with a different stepper adds a listener and does not replace the first one:
    // "root:fromFirst" still arrives after this call.
    coordinator.coordinate(root, second);
    first->emit(step("fromFirst"));
    second->emit(step("fromSecond"));
    // The first stepper has no initial step of its own, so "first.initial" is followed by
    // "first.ready" with no navigation in between.
    EXPECT_EQ(*journal, (Journal{"first.initial", "first.ready", "second.initial", "root:secondInitial", "second.ready",
                                 "root:fromFirst", "root:fromSecond"}));
}

TEST_F(FlowTest, AChildFlowHasItsOwnCoordinationOwnedByTheParentUntilItsRootIsDismissed) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto child = std::make_shared<ChildFlow>(journal, "child");
    auto childStepper = stepper("childStepper", step("main"));
    // Captures by reference, so the script holds neither the child nor its stepper, and the resets
    // further down really give up the test's share.
    root->onNavigate = [&](const flow::Step& s) {
        if (s.caseName() == "startChild") return show(child, childStepper);
        return flow::FlowContributors::none();
    };
    auto rootStepper = stepper("rootStepper", step("startChild"));
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, rootStepper);
    // The parent's stepper is readied before the child's initial step is
    // handled: each coordination queues its initial step and its
    // readiness together.
    EXPECT_EQ(*journal, (Journal{"rootStepper.initial", "root:startChild", "childStepper.initial", "rootStepper.ready",
                                 "child:main", "childStepper.ready"}));

    // The child's stepper talks to the child, not to the parent.
    childStepper->emit(step("next"));
    EXPECT_EQ(journal->back(), "child:next");

    // Nothing but the parent's coordination holds the child now.
    std::weak_ptr<ChildFlow> weakChild = child;
    std::weak_ptr<FakeStepper> weakChildStepper = childStepper;
    // Kept separately, so that the child's root can still be dismissed after the test has let the
    // flow itself go.
    auto childRoot = child->rootScreen;
    child.reset();
    childStepper.reset();
    ASSERT_FALSE(weakChild.expired());
    EXPECT_TRUE(lines().empty());

    // The release happens inside dismiss(): flow and stepper are gone, and the line is logged,
    // without a turn of the main queue.
    childRoot->dismiss();
    EXPECT_TRUE(weakChild.expired());
    EXPECT_TRUE(weakChildStepper.expired());
    EXPECT_EQ(lines(), (std::vector<std::string>{"ChildFlow: deinit"}));

    // The parent carries on.
    rootStepper->emit(step("later"));
    // The end of the child takes away the child's coordination alone; the parent's stepper is
    // still connected.
    EXPECT_EQ(journal->back(), "root:later");
}

TEST_F(FlowTest, ChildFlowsReachTheirParentAndEndIntoIt) {
    // Release lines go into the journal too, to show where they happen.
    foundation::Logger::shared().setSink(
        [this](foundation::Logger::Level, std::string_view line) { journal->push_back(std::string(line)); });

    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto child = std::make_shared<ChildFlow>(journal, "child");
    auto childStepper = stepper("childStepper");
    child->onNavigate = [](const flow::Step& cs) {
        const auto name = cs.caseName();
        // The two ways up give the same result for the parent: this one as the whole answer, the
        // next as a contributor, which could stand in a list with others.
        if (name == "trigger") return flow::FlowContributors::triggerParentFlow(step("triggered"));
        if (name == "forwardUp") {
            return flow::FlowContributors::one(flow::FlowContributor::forwardToParentFlow(step("forwarded")));
        }
        if (name == "forwardHere") {
            // Both steps go back to the child and are navigated in the order listed, "here1"
            // before "here2".
            return flow::FlowContributors::multiple({flow::FlowContributor::forwardToCurrentFlow(step("here1")),
                                                     flow::FlowContributor::forwardToCurrentFlow(step("here2"))});
        }
        if (name == "done") return flow::FlowContributors::end(step("childEnded"));
        return flow::FlowContributors::none();
    };
    // Holds the child weakly. With a shared pointer here the root's script would keep the child
    // alive, and "ChildFlow: deinit" would not appear when the child ends.
    root->onNavigate = [child = std::weak_ptr<ChildFlow>(child), childStepper](const flow::Step& s) {
        if (s.caseName() == "startChild") return show(child.lock(), childStepper);
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, stepper("rootStepper", step("startChild")));
    std::weak_ptr<ChildFlow> weakChild = child;
    child.reset();

    // The rows run in order against the same child and build on each other: "afterEnd" makes sense
    // only once "done" has ended the flow.
    struct Case {
        std::string sent;
        Journal expected;
        bool childAlive;
    };
    const Case cases[] = {
        {"trigger", {"child:trigger", "root:triggered"}, true},
        {"forwardUp", {"child:forwardUp", "root:forwarded"}, true},
        {"forwardHere", {"child:forwardHere", "child:here1", "child:here2"}, true},
        // The child is released as it ends; its step reaches the parent
        // right after.
        {"done", {"child:done", "ChildFlow: deinit", "root:childEnded"}, false},
        // Nothing listens to the child's stepper any more.
        {"afterEnd", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // Cleared for each row, so the expected journal holds just what that one step caused.
        journal->clear();
        childStepper->emit(step(c.sent));
        EXPECT_EQ(*journal, c.expected);
        EXPECT_EQ(!weakChild.expired(), c.childAlive);
    }
}

TEST_F(FlowTest, DismissingTheParentsRootReleasesChildBeforeParent) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    // Taken while the flow is at hand; after root.reset() the test has no other way to reach the
    // screen it must dismiss.
    auto rootScreen = root->rootScreen;
    root->onNavigate = [this](const flow::Step& s) {
        if (s.caseName() != "startChild") return flow::FlowContributors::none();
        // Flow and stepper are made in place and the test keeps neither, so the release line shows
        // the moment the coordination lets go.
        return show(std::make_shared<ChildFlow>(journal, "child"), stepper("childStepper", step("main")));
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, stepper("rootStepper", step("startChild")));
    root.reset();
    EXPECT_TRUE(lines().empty());

    // One dismissal ends the whole chain, and the order matters: the child goes while its parent
    // still exists.
    rootScreen->dismiss();
    EXPECT_EQ(lines(), (std::vector<std::string>{"ChildFlow: deinit", "ParentFlow: deinit"}));
}

TEST_F(FlowTest, ARootFlowAllowedStepsAfterDismissalKeepsGoing) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto s = stepper("s");
    flow::FlowCoordinator coordinator;
    // Without the flag the dismissal on the next line would release the flow's coordination, as in
    // the test before this one, and the step would go unheard.
    coordinator.coordinate(root, s, /*allowStepWhenDismissed=*/true);
    root->rootScreen->dismiss();
    s->emit(step("stillHeard"));
    EXPECT_EQ(journal->back(), "root:stillHeard");
}

TEST_F(FlowTest, DestroyingTheCoordinatorReleasesItsFlows) {
    // Made outside the block so that it outlives the coordinator and can be asked afterwards
    // whether anyone still listens.
    auto s = stepper("s", step("startChild"));
    {
        flow::FlowCoordinator coordinator;
        auto root = std::make_shared<ParentFlow>(journal, "root");
        root->onNavigate = [this](const flow::Step&) {
            return show(std::make_shared<ChildFlow>(journal, "child"), stepper("childStepper"));
        };
        coordinator.coordinate(root, s);
        // Makes the coordinator's hold the last one on the flow, so the closing brace has to
        // release it.
        root.reset();
        EXPECT_TRUE(lines().empty());
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{"ChildFlow: deinit", "ParentFlow: deinit"}));
    EXPECT_FALSE(s->steps().hasObservers());
}

TEST_F(FlowTest, StepsEmittedWhileAStepIsHandledWaitTheirTurn) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto s = stepper("s");
    // Counts the navigate calls in progress, while deepest keeps the peak. If "b" were navigated
    // from inside "a", the peak would be 2 instead of 1.
    int depth = 0;
    int deepest = 0;
    root->onNavigate = [&](const flow::Step& st) {
        ++depth;
        deepest = std::max(deepest, depth);
        if (st.caseName() == "a") {
            // Returns without navigating because "a" is still being handled, so "a returns" is
            // written before "root:b".
            s->emit(step("b"));
            s->emit(step("c"));
            journal->push_back("a returns");
        }
        // Done ahead of both returns, so the count is back at 0 before the next step whichever way
        // this one leaves.
        --depth;
        if (st.caseName() == "c") {
            return show(std::make_shared<ChildFlow>(journal, "child"), stepper("childStepper", step("main")));
        }
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);
    s->emit(step("a"));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(*journal, (Journal{"s.initial", "s.ready", "root:a", "a returns", "root:b", "root:c",
                                 "childStepper.initial", "child:main", "childStepper.ready"}));
}

TEST_F(FlowTest, NavigationStreamsReportEveryFlowAroundNavigate) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    root->onNavigate = [this](const flow::Step& s) {
        if (s.caseName() != "startChild") return flow::FlowContributors::none();
        return show(std::make_shared<ChildFlow>(journal, "child"), stepper("childStepper", step("main")));
    };
    flow::FlowCoordinator coordinator;
    rx::DisposeBag bag;
    // Makes a subscriber that writes entries such as "will root:startChild". The name comes from
    // the scripted flow behind the reported one; a flow of another type would show as "?".
    auto record = [this](std::string what) {
        return [this, what](const flow::FlowStep& fs) {
            auto* scripted = dynamic_cast<ScriptedFlow*>(fs.flow.get());
            journal->push_back(what + " " + (scripted ? scripted->name() : "?") + ":" + fs.step.caseName());
        };
    };
    // Both streams are subscribed before coordinate, because the initial step is navigated inside
    // that call and its reports would be missed otherwise.
    coordinator.rx().willNavigate().subscribe(record("will")).disposed(bag);
    coordinator.rx().didNavigate().subscribe(record("did")).disposed(bag);
    coordinator.coordinate(root, stepper("s", step("startChild")));
    // "did" comes when navigate has returned but before its answer is taken up: "did
    // root:startChild" stands ahead of "childStepper.initial".
    EXPECT_EQ(*journal, (Journal{"s.initial", "will root:startChild", "root:startChild", "did root:startChild",
                                 "childStepper.initial", "s.ready", "will child:main", "child:main", "did child:main",
                                 "childStepper.ready"}));
}

TEST_F(FlowTest, AdaptCanMapDelayOrFail) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    root->onAdapt = [](const flow::Step& s) -> rx::Observable<flow::Step> {
        const auto name = s.caseName();
        if (name == "mapped") return rx::just(step("own"));
        // One step may become several, which are navigated in order; the original "twice" does not
        // reach navigate.
        if (name == "twice") return rx::from<flow::Step>({step("one"), step("two")});
        // A failed adaptation costs this one step and a warning, not the pipeline: "plain", sent
        // later, is still heard.
        if (name == "fails") return rx::error<flow::Step>(std::make_exception_ptr(std::runtime_error("no way")));
        if (name == "later") {
            return rx::create<flow::Step>([](const rx::Observer<flow::Step>& o) {
                // The delay runs on the main queue's clock, which the test moves by hand, so
                // nothing really waits a second.
                auto cancel = dispatch::MainQueue::shared().asyncAfter(1.0, [o] {
                    o.onNext(step("arrived"));
                    o.onCompleted();
                });
                // Ties the timer to the subscription: disposing of it cancels the pending
                // delivery.
                return rx::Disposable::create([cancel] { cancel.cancel(); });
            });
        }
        return rx::just(s);
    };
    auto s = stepper("s");
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);
    journal->clear();
    // "plain" follows "later" and yet is navigated first, so a slow adaptation does not hold up
    // the steps behind it.
    for (const char* name : {"mapped", "twice", "fails", "later", "plain"}) s->emit(step(name));
    EXPECT_EQ(*journal, (Journal{"root:own", "root:one", "root:two", "root:plain"}));
    EXPECT_EQ(lines(foundation::Logger::Level::warning),
              (std::vector<std::string>{"flow: ParentFlow could not adapt TestStep.fails: no way"}));

    dispatch::MainQueue::shared().advance(1.0);
    EXPECT_EQ(journal->back(), "root:arrived");
}

TEST_F(FlowTest, AThrowingNavigateReachesTheSenderAndTheCoordinatorCarriesOn) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto s = stepper("s");
    root->onNavigate = [&](const flow::Step& st) -> flow::FlowContributors {
        if (st.caseName() == "boom") {
            // Put in the queue while "boom" is still being handled, so it is waiting there when
            // the exception leaves navigate.
            s->emit(step("queuedBehind"));
            throw std::runtime_error("screen image is not existed");
        }
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);
    journal->clear();
    // navigate runs inside emit, which is why its exception comes out at the caller who sent the
    // step.
    EXPECT_THROW(s->emit(step("boom")), std::runtime_error);
    // The exception ends this round of handling at once; the waiting step is neither run within
    // the same call nor lost.
    EXPECT_EQ(*journal, (Journal{"root:boom"}));

    // What waited behind it runs on the next main-queue turn.
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(journal->back(), "root:queuedBehind");
    s->emit(step("fine"));
    EXPECT_EQ(journal->back(), "root:fine");
}

TEST_F(FlowTest, CoordinateRefusesMissingParts) {
    flow::FlowCoordinator coordinator;
    auto root = std::make_shared<ParentFlow>(journal, "root");
    // A missing flow or stepper is reported to the caller at once, rather than giving a
    // coordination that would silently hear nothing.
    EXPECT_THROW(coordinator.coordinate(nullptr, stepper("s")), std::invalid_argument);
    EXPECT_THROW(coordinator.coordinate(root, nullptr), std::invalid_argument);
}

}  // namespace flowtest
