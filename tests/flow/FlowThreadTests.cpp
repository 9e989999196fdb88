/*
 * Checks that a coordinator runs navigate on the main queue whichever thread emits a step or calls
 * coordinate. Each test journals or collects what navigate sees, sends work from worker threads,
 * joins them, and then drains or resets the queue by hand. Work from another thread waits until
 * that drain, while a step emitted on the main thread with nothing waiting is handled inside emit
 * itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FlowTestSupport.h"
#include "dispatch/MainQueue.h"
#include "flow/FlowCoordinator.h"

namespace flowtest {

namespace {

// Records the thread each navigate ran on.
struct ThreadCheck {
    // Taken when the struct is built, so a check must be created on the test's own thread, the one
    // that later drains.
    std::thread::id main = std::this_thread::get_id();
    bool allOnMain = true;
};

}  // namespace

TEST_F(FlowTest, StepsFromOtherThreadsAreHandledOnTheMainQueueInOrder) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    ThreadCheck check;
    root->onNavigate = [&](const flow::Step&) {
        if (std::this_thread::get_id() != check.main) check.allOnMain = false;
        return flow::FlowContributors::none();
    };
    auto s = stepper("s");
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);
    // Drops what coordinate itself wrote, such as "s.initial", so the exact comparisons below see
    // step lines only.
    journal->clear();

    // The join makes the emit complete before the journal is read; an empty journal then means the
    // step is queued, not that the thread was slow to start.
    std::thread([&] { s->emit(step("fromBackground")); }).join();
    EXPECT_TRUE(journal->empty());  // not before the main queue runs

    // A step emitted on the main thread after it waits behind it.
    s->emit(step("fromMain"));
    EXPECT_TRUE(journal->empty());

    // Drain runs the queued work on the calling thread, so navigate sees the id stored in
    // check.main.
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(*journal, (Journal{"root:fromBackground", "root:fromMain"}));
    EXPECT_TRUE(check.allOnMain);

    // With nothing waiting, the main thread is served at once again.
    s->emit(step("direct"));
    EXPECT_EQ(journal->back(), "root:direct");
}

TEST_F(FlowTest, ManyStepsFromTwoThreadsAllArriveEachThreadInOrder) {
    constexpr int perThread = 200;
    auto root = std::make_shared<ParentFlow>(journal, "root");
    ThreadCheck check;
    std::vector<int> fromA;
    std::vector<int> fromB;
    root->onNavigate = [&](const flow::Step& st) {
        if (std::this_thread::get_id() != check.main) check.allOnMain = false;
        const auto* t = st.as<TestStep>();
        (t->name == "a" ? fromA : fromB).push_back(t->count);
        return flow::FlowContributors::none();
    };
    auto s = stepper("s");
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);

    // The name is captured by value because the parameter is gone once the outer lambda returns;
    // the stepper outlives both threads, so a reference will do.
    auto emitter = [&](const char* name) {
        return [&s, name] {
            for (int i = 0; i < perThread; ++i) s->emit(TestStep{name, i});
        };
    };
    std::thread a(emitter("a"));
    std::thread b(emitter("b"));
    a.join();
    b.join();
    // Draining only after both joins means all 400 steps have been emitted by now.
    dispatch::MainQueue::shared().drain();

    // Stops the test on a short list, since the loop below indexes up to 199.
    ASSERT_EQ(fromA.size(), static_cast<std::size_t>(perThread));
    ASSERT_EQ(fromB.size(), static_cast<std::size_t>(perThread));
    for (int i = 0; i < perThread; ++i) {
        // Each count must equal its position, so a lost, repeated or swapped step shows up. How
        // the two threads interleave is left unchecked, as it varies from run to run.
        EXPECT_EQ(fromA[i], i);
        EXPECT_EQ(fromB[i], i);
    }
    EXPECT_TRUE(check.allOnMain);
}

TEST_F(FlowTest, CoordinateFromAnotherThreadStartsOnTheMainQueue) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto s = stepper("s", step("start"));
    ThreadCheck check;
    root->onNavigate = [&](const flow::Step&) {
        if (std::this_thread::get_id() != check.main) check.allOnMain = false;
        return flow::FlowContributors::none();
    };
    flow::FlowCoordinator coordinator;
    std::thread([&] { coordinator.coordinate(root, s); }).join();
    EXPECT_TRUE(journal->empty());
    dispatch::MainQueue::shared().drain();
    // Even the read of the initial step waits for the drain, because the journal was still empty
    // before it.
    EXPECT_EQ(*journal, (Journal{"s.initial", "root:start", "s.ready"}));
    EXPECT_TRUE(check.allOnMain);
}

TEST_F(FlowTest, AStepStillOnItsWayWhenTheQueueIsResetIsDroppedAndOrderRecovers) {
    auto root = std::make_shared<ParentFlow>(journal, "root");
    auto s = stepper("s");
    flow::FlowCoordinator coordinator;
    coordinator.coordinate(root, s);
    journal->clear();
    std::thread([&] { s->emit(step("lost")); }).join();
    // Reset discards the queued "lost" step without running it.
    dispatch::MainQueue::shared().reset();
    // Handled with no drain, which shows that the coordinator no longer counts the discarded step
    // as one to wait behind.
    s->emit(step("direct"));
    EXPECT_EQ(*journal, (Journal{"root:direct"}));
}

}  // namespace flowtest
