/*
 * Maps ticks to the shared main queue's virtual clock, in seconds. No timeline is stored here:
 * every call reads the queue's current time, so all users of that queue share it.
 */
#include "rx/TestScheduler.h"

#include <cmath>

#include "dispatch/MainQueue.h"

namespace rx {

std::ostream& operator<<(std::ostream& out, const SubscriptionLog& log) {
    out << "(" << log.subscribed << ", ";
    if (log.disposed == kTestNever) {
        out << "never";
    } else {
        out << log.disposed;
    }
    return out << ")";
}

TestScheduler::TestScheduler(double secondsPerTick) : secondsPerTick_(secondsPerTick) {
    // Written as a negation so that NaN is rejected too.
    if (!(secondsPerTick > 0.0)) throw std::invalid_argument("TestScheduler: a tick must last a positive time");
    auto& queue = dispatch::MainQueue::shared();
    queue.reset();
    queue.useVirtualClock(0.0);
}

TestTime TestScheduler::clock() const {
    // Rounds because division can land just below a tick: 0.3 / 0.1 gives 2.999..., which
    // truncation would turn into 2.
    return static_cast<TestTime>(std::llround(dispatch::MainQueue::shared().now() / secondsPerTick_));
}

void TestScheduler::scheduleAt(TestTime time, std::function<void()> work) {
    auto& queue = dispatch::MainQueue::shared();
    const double delay = seconds(time) - queue.now();
    // A tick already reached, say 3 when the clock is at 5, is queued without delay.
    if (delay <= 0.0) {
        queue.async(std::move(work));
    } else {
        queue.asyncAfter(delay, std::move(work));
    }
}

void TestScheduler::advanceTo(TestTime time) {
    auto& queue = dispatch::MainQueue::shared();
    const double target = seconds(time);
    const double now = queue.now();
    // A target in the past becomes an advance of 0, never a negative step.
    queue.advance(target > now ? target - now : 0.0);
}

void TestScheduler::start() {
    dispatch::MainQueue::shared().runUntilIdle();
}

}  // namespace rx
