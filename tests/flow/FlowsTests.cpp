/*
 * Checks when blocks handed to Flows run. A created block runs during the call itself, while a
 * ready block waits until its flow has handled a step and the navigate in progress has returned.
 * The journal records blocks, navigate and stepper calls together, so the tests can compare their
 * exact order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "FlowTestSupport.h"
#include "flow/FlowCoordinator.h"
#include "flow/Flows.h"

namespace flowtest {

TEST_F(FlowTest, WhenCreatedRunsAtOnceWithTheRoot) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    std::shared_ptr<flow::Presentable> seen;
    flow::Flows::whenCreated(*root, [&](std::shared_ptr<flow::Presentable> r) { seen = r; });
    EXPECT_EQ(seen, root->rootScreen);

    // Typed: the block gets the root as the type asked for.
    std::shared_ptr<FakeScreen> typed;
    flow::Flows::use<FakeScreen>(*root, flow::ExecuteStrategy::created,
                                 [&](std::shared_ptr<FakeScreen> r) { typed = r; });
    EXPECT_EQ(typed, root->rootScreen);
    // The root is a FakeScreen, so asking for a ChildFlow throws rather than passing the block a
    // null pointer.
    EXPECT_THROW(flow::Flows::use<ChildFlow>(*root, flow::ExecuteStrategy::created, [](std::shared_ptr<ChildFlow>) {}),
                 std::invalid_argument);
}

TEST_F(FlowTest, WhenReadyRunsAfterTheNavigateThatMadeTheFlowReady) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    // Registered before any step is handled, so it is held back and later runs ahead of the block
    // that navigate adds.
    flow::Flows::whenReady(*root, [this](std::shared_ptr<flow::Presentable>) { journal->push_back("early block"); });
    root->onNavigate = [&](const flow::Step& s) {
        // The case name is copied into the block because the block runs after navigate has
        // returned, when the step reference may no longer be valid.
        flow::Flows::whenReady(*root, [this, name = s.caseName()](std::shared_ptr<flow::Presentable>) {
            journal->push_back("block of " + name);
        });
        journal->push_back("returning from " + s.caseName());
        return flow::FlowContributors::none();
    };
    EXPECT_FALSE(root->isReady());
    auto s = stepper("s", step("first"));
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);
    EXPECT_TRUE(root->isReady());
    // Both blocks follow "returning from first", in the order they were registered, and the
    // stepper is readied only after them.
    EXPECT_EQ(*journal,
              (Journal{"s.initial", "root:first", "returning from first", "early block", "block of first", "s.ready"}));

    // Each request made while a later step is handled runs once that step
    // is handled.
    journal->clear();
    // The flow is already ready here, yet its block still waits for navigate to return.
    s->emit(step("second"));
    EXPECT_EQ(*journal, (Journal{"root:second", "returning from second", "block of second"}));

    // Ready and not navigating: at once.
    journal->clear();
    flow::Flows::whenReady(*root, [this](std::shared_ptr<flow::Presentable>) { journal->push_back("now"); });
    EXPECT_EQ(*journal, (Journal{"now"}));
}

// Being coordinated does not make a flow ready; handling a step does. With an empty initial step
// navigate is not called, so the block stays unrun.
TEST_F(FlowTest, AFlowThatNeverHandlesAStepNeverRunsItsReadyBlocks) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    bool ran = false;
    flow::Flows::whenReady(*root, [&](std::shared_ptr<flow::Presentable>) { ran = true; });
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, stepper("s"));  // initial NoneStep: nothing handled
    EXPECT_FALSE(ran);
    EXPECT_FALSE(root->isReady());
}

}  // namespace flowtest
