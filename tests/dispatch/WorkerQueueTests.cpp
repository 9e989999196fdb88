#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dispatch/DispatchTestSupport.h"
#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"

using dispatch::MainQueue;
using dispatch::SerialQueue;
using dispatch::testing::returnsOrAborts;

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

// endThreads() while the work of the queue it ends last starts a thread
// again: on a queue ended before it in the same pass, or on a queue that
// work makes. A copy forked after it must serve that queue.
struct RestartCase {
    const char* name;
    bool onAQueueItMakes;
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

class EndThreadsRestarted : public ReleasedQueueTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(EndThreadsRestarted, ReturnsWithNoThreadLeftAndAForkedCopyServesTheQueue) {
    const RestartCase& c = GetParam();
    auto earlier = SerialQueue::make("ended earlier");
    std::atomic<pid_t> earlierThread{0};
    earlier->async([&] { earlierThread = dispatch::testing::currentThreadId(); });
    std::shared_ptr<SerialQueue> restarted;
    std::atomic<pid_t> restartedThread{0};
    auto later = SerialQueue::make("ended later");
    later->async([&] {
        // Once endThreads() has ended the earlier queue's thread.
        while (earlierThread.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        dispatch::testing::threadEnds(earlierThread.load());
        restarted = c.onAQueueItMakes ? SerialQueue::make("made while ending") : earlier;
        restarted->async([&] { restartedThread = dispatch::testing::currentThreadId(); });
    });
    returnsOrAborts("endThreads", [] { dispatch::WorkerQueue::endThreads(); });
    const bool ran = restartedThread.load() != 0;
    EXPECT_TRUE(ran) << "the work handed on ran before endThreads() returned";
    if (ran) {
        EXPECT_TRUE(dispatch::testing::threadEnds(restartedThread.load())) << "its thread is still there";
    }

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::alarm(60);  // the copy waiting for ever ends with SIGALRM
        std::atomic<int> served{0};
        restarted->async([&] { ++served; });
        main.runUntilIdle();
        ::_exit(served.load() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(main.runUntilIdle());
}

INSTANTIATE_TEST_SUITE_P(Cases, EndThreadsRestarted,
                         ::testing::Values(RestartCase{"OnAQueueEndedBefore", false},
                                           RestartCase{"OnAQueueItMakes", true}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) { return info.param.name; });

using dispatch::testing::QueueOutOfThreads;

struct OutOfThreadsCase {
    const char* name;
    unsigned threads;
    bool oneServing;  // a thread already serves the queue
    bool byATimer;    // the work comes from a timer the main queue fires
};

void PrintTo(const OutOfThreadsCase& c, std::ostream* os) {
    *os << c.name;
}

class OutOfThreads : public ReleasedQueueTest, public ::testing::WithParamInterface<OutOfThreadsCase> {};

// Work no thread can run is neither queued nor counted, and the caller is
// told; work a thread already serving can run stays. Either way nothing
// waits for ever, and the queue serves again once a thread starts.
TEST_P(OutOfThreads, WorkIsRunOrRefusedAndTheQueueServesAgain) {
    const OutOfThreadsCase& c = GetParam();
    auto queue = std::make_shared<QueueOutOfThreads>(c.threads);
    std::promise<void> open;
    if (c.oneServing) queue->async([busy = open.get_future().share()] { busy.wait(); });
    queue->failing = true;
    std::atomic<int> ran{0};
    std::function<void()> step = [&] { queue->async([&] { ++ran; }); };
    if (c.byATimer) {
        queue->asyncAfter(1.0, [&] { ++ran; });
        step = [&] { main.advance(2.0); };
    }
    returnsOrAborts(c.name, [&] {
        if (c.oneServing) {
            EXPECT_NO_THROW(step());
        } else {
            EXPECT_THROW(step(), std::system_error);
        }
    });
    open.set_value();
    returnsOrAborts("runUntilIdle", [&] { EXPECT_TRUE(main.runUntilIdle()); });
    EXPECT_EQ(ran.load(), c.oneServing ? 1 : 0);

    queue->failing = false;
    queue->async([&] { ran += 10; });
    returnsOrAborts("runUntilIdle once threads start", [&] { EXPECT_TRUE(main.runUntilIdle()); });
    EXPECT_EQ(ran.load(), (c.oneServing ? 1 : 0) + 10);
}

INSTANTIATE_TEST_SUITE_P(Cases, OutOfThreads,
                         ::testing::Values(OutOfThreadsCase{"SerialQueueWithoutThread", 1, false, false},
                                           OutOfThreadsCase{"TimerOfASerialQueueWithoutThread", 1, false, true},
                                           OutOfThreadsCase{"PoolWithAThreadServing", 2, true, false}),
                         [](const ::testing::TestParamInfo<OutOfThreadsCase>& info) { return info.param.name; });

}  // namespace
