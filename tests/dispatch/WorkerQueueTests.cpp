#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "dispatch/DispatchTestSupport.h"
#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"

using dispatch::MainQueue;
using dispatch::SerialQueue;

namespace {

// The queue's last owner is its own work: the queue is destroyed on its own
// thread when that work's closure goes, with items queued after it.
class ReleasedQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.reset();
        main.useVirtualClock();
    }

    // Queues the work holding the last owner, held until `gate` opens, and
    // `behind` items that record their number in `ran`. `served` is the
    // queue's thread.
    std::weak_ptr<SerialQueue> queueReleasedBehind(int behind, std::shared_future<void> gate) {
        auto queue = SerialQueue::make("released by its own work");
        queue->async([this, keep = queue, gate] {
            served = dispatch::testing::currentThreadId();
            gate.wait();
        });
        for (int i = 0; i < behind; ++i) queue->async([this, i] { ran.push_back(i); });
        return queue;
    }

    std::vector<int> expected(int behind) const {
        std::vector<int> numbers;
        for (int i = 0; i < behind; ++i) numbers.push_back(i);
        return numbers;
    }

    MainQueue& main = MainQueue::shared();
    std::vector<int> ran;
    std::atomic<pid_t> served{0};
};

class QueueReleasedByItsOwnWork : public ReleasedQueueTest, public ::testing::WithParamInterface<int> {};

TEST_P(QueueReleasedByItsOwnWork, RunsWhatIsQueuedBehindInOrderAndCountsItDone) {
    const int behind = GetParam();
    std::promise<void> open;
    auto queue = queueReleasedBehind(behind, open.get_future().share());
    open.set_value();
    // Returns only once every item counted as background work has ended.
    EXPECT_TRUE(main.runUntilIdle());
    EXPECT_TRUE(queue.expired());
    EXPECT_EQ(ran, expected(behind));
    EXPECT_TRUE(dispatch::testing::threadEnds(served.load())) << "the thread that served it is still there";
}

INSTANTIATE_TEST_SUITE_P(Behind, QueueReleasedByItsOwnWork, ::testing::Values(0, 1, 3));

// The thread left serving a destroyed queue is not one the fork of an
// explorer can lose: endThreads() waits until it has run what was queued.
TEST_F(ReleasedQueueTest, EndThreadsWaitsForTheThreadServingWhatIsLeft) {
    std::promise<void> open;
    std::promise<void> reached;
    std::promise<void> finish;
    auto queue = queueReleasedBehind(0, open.get_future().share());
    ASSERT_FALSE(queue.expired());
    // Queued before the owner goes, from the queue's only other reference.
    queue.lock()->async([this, &reached, last = finish.get_future().share()] {
        reached.set_value();
        last.wait();
        ran.push_back(7);
    });
    open.set_value();
    // Run only after the queue was destroyed, by the thread it left behind.
    reached.get_future().wait();
    EXPECT_TRUE(queue.expired());
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finish.set_value();
    });
    dispatch::WorkerQueue::endThreads();
    EXPECT_EQ(ran, std::vector<int>{7});
    opener.join();
    EXPECT_TRUE(main.runUntilIdle());
}

}  // namespace
