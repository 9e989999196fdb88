#include "rx/Scheduler.h"

#include <mutex>

#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"

namespace rx {

namespace {

// Holds scheduled work until it runs or is cancelled. The queue may keep a
// cancelled timer's closure until its due time; this slot lets go of the
// user's work (and whatever it captured) the moment it is disposed.
class ScheduledWorkSlot final : public DisposableBase {
public:
    explicit ScheduledWorkSlot(Scheduler::Work work)
        : work_(std::make_shared<const Scheduler::Work>(std::move(work))) {}

    void run() {
        std::shared_ptr<const Scheduler::Work> work;
        {
            std::lock_guard lock(mutex_);
            work = work_;
        }
        if (work) (*work)();
    }
    // One-shot work lets go of its closure after running.
    void runOnce() {
        std::shared_ptr<const Scheduler::Work> work;
        {
            std::lock_guard lock(mutex_);
            work.swap(work_);
        }
        if (work) (*work)();
    }

    // Lets go of work that will not run (its queue dropped it), as
    // dispose does, without counting as disposed.
    void release() {
        std::shared_ptr<const Scheduler::Work> dropped;
        std::lock_guard lock(mutex_);
        dropped.swap(work_);
    }

    void setCancellable(dispatch::Cancellable cancellable) {
        std::lock_guard lock(mutex_);
        cancellable_ = std::move(cancellable);
        if (!work_) cancellable_.cancel();
    }

    void dispose() override {
        std::shared_ptr<const Scheduler::Work> dropped;
        dispatch::Cancellable cancellable;
        {
            std::lock_guard lock(mutex_);
            disposed_ = true;
            dropped.swap(work_);
            cancellable = cancellable_;
        }
        cancellable.cancel();
    }
    bool isDisposed() const override {
        std::lock_guard lock(mutex_);
        return disposed_;
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Scheduler::Work> work_;
    dispatch::Cancellable cancellable_;
    bool disposed_ = false;
};

std::atomic<int> mainSchedulerQueued{0};

// Counts main-scheduler work from being queued until it ran or was dropped
// (a reset of the main queue drops it without running it).
struct MainQueuedToken {
    MainQueuedToken() { mainSchedulerQueued.fetch_add(1); }
    ~MainQueuedToken() { mainSchedulerQueued.fetch_sub(1); }
};

Disposable queueOnMain(Scheduler::Work work) {
    auto slot = std::make_shared<ScheduledWorkSlot>(std::move(work));
    auto token = std::make_shared<MainQueuedToken>();
    dispatch::MainQueue::shared().async([slot, token] { slot->runOnce(); });
    return Disposable(slot);
}

// What a queue holds of a slot's timer. When the queue lets go of it, run
// or not (a fire dropped because no thread could start for it, a reset of
// the main queue), the slot's work goes too: what that work captured learns
// that it will not run, and an operator waiting for it can arm again.
struct SlotTimerHold {
    explicit SlotTimerHold(std::shared_ptr<ScheduledWorkSlot> s) : slot(std::move(s)) {}
    SlotTimerHold(const SlotTimerHold&) = delete;
    SlotTimerHold& operator=(const SlotTimerHold&) = delete;
    ~SlotTimerHold() { slot->release(); }
    const std::shared_ptr<ScheduledWorkSlot> slot;
};

Disposable scheduleSlotAfter(dispatch::Executor& executor, double seconds, Scheduler::Work work) {
    auto slot = std::make_shared<ScheduledWorkSlot>(std::move(work));
    auto hold = std::make_shared<SlotTimerHold>(slot);
    slot->setCancellable(executor.asyncAfter(seconds, [hold] { hold->slot->runOnce(); }));
    return Disposable(slot);
}

Disposable scheduleSlotPeriodic(dispatch::Executor& executor, double period, Scheduler::Work work) {
    auto slot = std::make_shared<ScheduledWorkSlot>(std::move(work));
    slot->setCancellable(executor.scheduleRepeating(period, [slot] { slot->run(); }));
    return Disposable(slot);
}

}  // namespace

double Scheduler::now() const {
    return dispatch::MainQueue::shared().now();
}

SchedulerPtr MainScheduler::instance() {
    static auto* scheduler = new SchedulerPtr(std::make_shared<MainScheduler>(true));
    return *scheduler;
}

SchedulerPtr MainScheduler::asyncInstance() {
    static auto* scheduler = new SchedulerPtr(std::make_shared<MainScheduler>(false));
    return *scheduler;
}

int MainScheduler::pendingCount() {
    return mainSchedulerQueued.load();
}

Disposable MainScheduler::schedule(Work work) {
    auto& queue = dispatch::MainQueue::shared();
    if (immediate_ && queue.isMainThread()) {
        int expected = 0;
        if (mainSchedulerQueued.compare_exchange_strong(expected, 1)) {
            struct Release {
                ~Release() { mainSchedulerQueued.fetch_sub(1); }
            } release;
            work();
            return Disposable();
        }
    }
    return queueOnMain(std::move(work));
}

Disposable MainScheduler::scheduleAfter(double seconds, Work work) {
    if (seconds <= 0.0) return queueOnMain(std::move(work));
    return scheduleSlotAfter(dispatch::MainQueue::shared(), seconds, std::move(work));
}

Disposable MainScheduler::schedulePeriodic(double period, Work work) {
    return scheduleSlotPeriodic(dispatch::MainQueue::shared(), period, std::move(work));
}

Disposable DispatchQueueScheduler::schedule(Work work) {
    auto slot = std::make_shared<ScheduledWorkSlot>(std::move(work));
    executor_->async([slot] { slot->runOnce(); });
    return Disposable(slot);
}

Disposable DispatchQueueScheduler::scheduleAfter(double seconds, Work work) {
    return scheduleSlotAfter(*executor_, seconds, std::move(work));
}

Disposable DispatchQueueScheduler::schedulePeriodic(double period, Work work) {
    return scheduleSlotPeriodic(*executor_, period, std::move(work));
}

std::shared_ptr<SerialDispatchQueueScheduler> SerialDispatchQueueScheduler::make(std::string label) {
    return std::make_shared<SerialDispatchQueueScheduler>(dispatch::SerialQueue::make(std::move(label)));
}

std::shared_ptr<ConcurrentDispatchQueueScheduler> ConcurrentDispatchQueueScheduler::make() {
    return std::make_shared<ConcurrentDispatchQueueScheduler>(dispatch::ConcurrentQueue::background());
}

}  // namespace rx
