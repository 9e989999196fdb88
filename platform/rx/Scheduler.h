#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "dispatch/Executor.h"
#include "rx/Disposable.h"

namespace rx {

// Where and when work runs. Every scheduler reads the main queue's clock,
// so under `dispatch::MainQueue::useVirtualClock()` all of them (background
// ones included) run on one deterministic timeline.
//
// Disposing the handle of scheduled work cancels it if it has not started
// and releases the work (and what it captured) at once.
class Scheduler {
public:
    using Work = std::function<void()>;

    virtual ~Scheduler() = default;

    virtual Disposable schedule(Work work) = 0;
    virtual Disposable scheduleAfter(double seconds, Work work) = 0;
    // Runs `work` every `period` seconds, the first time after one period.
    virtual Disposable schedulePeriodic(double period, Work work) = 0;

    // Seconds on the main queue's clock.
    double now() const;
};

using SchedulerPtr = std::shared_ptr<Scheduler>;

// The main queue. `instance()` runs work at once when called on the main
// thread while nothing it scheduled earlier is still queued (so order is
// kept and nested work does not recurse); otherwise it queues the work.
// `asyncInstance()` always queues.
class MainScheduler final : public Scheduler {
public:
    static SchedulerPtr instance();
    static SchedulerPtr asyncInstance();

    Disposable schedule(Work work) override;
    Disposable scheduleAfter(double seconds, Work work) override;
    Disposable schedulePeriodic(double period, Work work) override;

    // Work queued by the main schedulers and not yet run (or dropped).
    static int pendingCount();

    explicit MainScheduler(bool immediateOnMainThread) : immediate_(immediateOnMainThread) {}

private:
    bool immediate_;
};

// A scheduler over any dispatch executor: a labelled serial queue or the
// concurrent background queue.
class DispatchQueueScheduler : public Scheduler {
public:
    explicit DispatchQueueScheduler(std::shared_ptr<dispatch::Executor> executor) : executor_(std::move(executor)) {}

    Disposable schedule(Work work) override;
    Disposable scheduleAfter(double seconds, Work work) override;
    Disposable schedulePeriodic(double period, Work work) override;

    const std::shared_ptr<dispatch::Executor>& executor() const { return executor_; }

private:
    std::shared_ptr<dispatch::Executor> executor_;
};

// Work runs one item at a time, in order, on its own labelled queue.
class SerialDispatchQueueScheduler final : public DispatchQueueScheduler {
public:
    using DispatchQueueScheduler::DispatchQueueScheduler;
    static std::shared_ptr<SerialDispatchQueueScheduler> make(std::string label);
};

// The process's concurrent background queue of default priority.
class ConcurrentDispatchQueueScheduler final : public DispatchQueueScheduler {
public:
    using DispatchQueueScheduler::DispatchQueueScheduler;
    static std::shared_ptr<ConcurrentDispatchQueueScheduler> make();
};

}  // namespace rx
