/*
 * Checks how an operation queue orders, cancels and finishes its operations, on the main queue's
 * virtual clock, so that seconds pass without real waiting. Timed operations log their start and
 * end through a main-queue timer, so the tests must pump the main queue to move them on. The
 * fixture resets that shared queue before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "dispatch/OperationQueue.h"

using dispatch::MainQueue;

namespace {

// Finishes by itself `seconds` after it starts, like a toast.
class TimedOperation : public dispatch::Operation {
public:
    TimedOperation(std::string name, double seconds, std::vector<std::string>& log)
        : name_(std::move(name)), seconds_(seconds), log_(log) {}
    void start() override {
        // A cancelled operation is already finished, so a late start leaves no log entry and sets
        // no timer.
        if (isFinished() || isCancelled() || isExecuting()) return;
        setExecuting(true);
        log_.push_back(name_ + " start@" + std::to_string(int(MainQueue::shared().now())));
        // The captured owner keeps the operation alive until the timer fires, so it must be held
        // by a shared_ptr.
        MainQueue::shared().asyncAfter(seconds_, [this, keep = shared_from_this()] {
            // cancel() leaves the timer pending; when it fires later, the operation has already
            // finished and must not change state again.
            if (isFinished()) return;
            setExecuting(false);
            setFinished(true);
        });
    }
    void cancel() override {
        Operation::cancel();
        if (isExecuting()) setExecuting(false);
        if (!isFinished()) setFinished(true);
    }

private:
    std::string name_;
    double seconds_;
    // Borrowed: the log must outlive the operation.
    std::vector<std::string>& log_;
};

class OperationQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::shared().reset();
        MainQueue::shared().useVirtualClock();
    }
};

TEST_F(OperationQueueTest, RunsOneAtATimeInOrder) {
    std::vector<std::string> log;
    auto queue = dispatch::OperationQueue::make();
    queue->addOperation(std::make_shared<TimedOperation>("a", 2.0, log));
    queue->addOperation(std::make_shared<TimedOperation>("b", 1.0, log));
    EXPECT_EQ(queue->operationCount(), 2u);
    MainQueue::shared().runUntilIdle();
    // The first runs from 0 to 2, and only its finish lets the second start, at 2.
    EXPECT_EQ(log, (std::vector<std::string>{"a start@0", "b start@2"}));
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(OperationQueueTest, CancelAllDropsWaitingAndStopsRunning) {
    std::vector<std::string> log;
    auto queue = dispatch::OperationQueue::make();
    auto a = std::make_shared<TimedOperation>("a", 2.0, log);
    auto b = std::make_shared<TimedOperation>("b", 1.0, log);
    queue->addOperation(a);
    queue->addOperation(b);
    MainQueue::shared().advance(0.5);
    queue->cancelAllOperations();
    EXPECT_TRUE(a->isCancelled() && a->isFinished());
    EXPECT_TRUE(b->isCancelled() && b->isFinished());
    // Runs on past 2, where the cancelled operation's timer is still due.
    MainQueue::shared().runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"a start@0"});
}

TEST_F(OperationQueueTest, PlainOperationRunsMainAndFinishes) {
    struct Counting : dispatch::Operation {
        int runs = 0;
        void main() override { ++runs; }
    };
    auto queue = dispatch::OperationQueue::make();
    auto op = std::make_shared<Counting>();
    std::vector<std::string> keys;
    op->addStateObserver([&](dispatch::Operation&, const std::string& key, bool did) {
        if (did) keys.push_back(key);
    });
    queue->addOperation(op);
    MainQueue::shared().drain();
    EXPECT_EQ(op->runs, 1);
    EXPECT_TRUE(op->isFinished());
    // Executing is reported twice, on going true and then false, before finished.
    EXPECT_EQ(keys, (std::vector<std::string>{"isExecuting", "isExecuting", "isFinished"}));
}

}  // namespace
