#include "dispatch/MainQueue.h"

#include <algorithm>
#include <future>
#include <stdexcept>

namespace dispatch {

MainQueue::MainQueue() : clock_(std::make_unique<SystemClock>()), mainThread_(std::this_thread::get_id()) {}

std::shared_ptr<MainQueue> MainQueue::sharedPtr() {
    // Never destroyed: work may be posted from threads that outlive main().
    static auto* instance = new std::shared_ptr<MainQueue>(new MainQueue());
    return *instance;
}

MainQueue& MainQueue::shared() {
    return *sharedPtr();
}

void MainQueue::async(Work work) {
    {
        std::lock_guard lock(mutex_);
        ready_.push_back(std::move(work));
    }
    wake_.notify_all();
}

double MainQueue::clockNow() const {
    return clock_->now();
}

double MainQueue::now() const {
    std::lock_guard lock(mutex_);
    return clockNow();
}

bool MainQueue::isVirtualClock() const {
    std::lock_guard lock(mutex_);
    return clock_->isVirtual();
}

// Pending timers keep their distance from "now" when the clock is replaced.
void MainQueue::useVirtualClock(double start) {
    std::lock_guard lock(mutex_);
    const double shift = start - clockNow();
    std::set<Timer> rebased;
    for (auto t : timers_) {
        t.due += shift;
        rebased.insert(std::move(t));
    }
    timers_.swap(rebased);
    clock_ = std::make_unique<VirtualClock>(start);
}

void MainQueue::useSystemClock() {
    std::lock_guard lock(mutex_);
    auto fresh = std::make_unique<SystemClock>();
    const double shift = fresh->now() - clockNow();
    std::set<Timer> rebased;
    for (auto t : timers_) {
        t.due += shift;
        rebased.insert(std::move(t));
    }
    timers_.swap(rebased);
    clock_ = std::move(fresh);
}

void MainQueue::reset() {
    std::deque<Work> dropped;
    std::set<Timer> droppedTimers;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(ready_);
        droppedTimers.swap(timers_);
        mainThread_ = std::this_thread::get_id();
        stopped_ = false;
    }
    // Destroyed outside the lock: captured objects may post while dying.
}

void MainQueue::bindToCurrentThread() {
    std::lock_guard lock(mutex_);
    mainThread_ = std::this_thread::get_id();
}

bool MainQueue::isMainThread() const {
    std::lock_guard lock(mutex_);
    return mainThread_ == std::this_thread::get_id();
}

std::size_t MainQueue::pendingTimers() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.cancelled->load(); }));
}

std::optional<double> MainQueue::nextShortTimerDue(double longestDelay) const {
    std::lock_guard lock(mutex_);
    for (const auto& t : timers_) {
        if (t.interval <= 0 && t.delay <= longestDelay && t.targetsMain && !t.cancelled->load()) return t.due;
    }
    return std::nullopt;
}

Cancellable MainQueue::scheduleTimer(std::weak_ptr<Executor> target, double delay, double interval, Work work) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    auto locked = target.lock();
    const bool targetsMain = !locked || locked.get() == this;
    if (targetsMain && interval <= 0.0 && delay <= 0.0) {
        async([flag, work = std::move(work)] {
            if (!flag->load()) work();
        });
        return Cancellable(flag);
    }
    // Made before the lock, so that a failed insert lets go of the work
    // after it.
    auto shared = std::make_shared<Work>(std::move(work));
    {
        std::lock_guard lock(mutex_);
        timers_.insert(Timer{clockNow() + std::max(delay, 0.0), nextSeq_++, interval, std::move(target), targetsMain,
                             flag, shared, std::max(delay, 0.0)});
    }
    wake_.notify_all();
    return Cancellable(flag);
}

void MainQueue::fireTimer(const Timer& timer, std::unique_lock<std::mutex>& lock, Released& released) {
    std::shared_ptr<Executor> target;
    if (!timer.targetsMain) {
        target = timer.target.lock();
        if (!target) return;  // the queue is gone, and its work with it, repeating or not
    }
    if (timer.interval > 0.0) {
        Timer next = timer;
        next.due = timer.due + timer.interval;
        next.seq = nextSeq_++;
        timers_.insert(std::move(next));
    }
    auto work = timer.work;
    auto cancelled = timer.cancelled;
    if (timer.targetsMain) {
        ready_.push_back([work, cancelled] {
            if (!cancelled->load()) (*work)();
        });
        return;
    }
    if (!clock_->isVirtual()) {
        // The queue's other owners may let go of it meanwhile (its own work
        // may): this may be the last.
        released.targets.push_back(target);
        target->async([work, cancelled] {
            if (!cancelled->load()) (*work)();
        });
        return;
    }
    // On virtual time the timeline waits for background work it fired, so
    // that what it posts back lands before time moves on. It waits for the
    // closure to be gone rather than for the work to return: a queue lets
    // go of it after the work returned or threw (and the throw was
    // printed), and a closure dropped unrun lets the timeline go too.
    struct Ended {
        std::promise<void> promise;
        ~Ended() { promise.set_value(); }
    };
    auto ended = std::make_shared<Ended>();
    auto finished = ended->promise.get_future();
    lock.unlock();
    target->async([work, cancelled, ended = std::move(ended)] {
        if (!cancelled->load()) (*work)();
    });
    // Let go before waiting: a queue whose work lets go of its last other
    // owner is then destroyed on its own thread, which goes on with the work
    // behind, instead of here, waiting for that work.
    target.reset();
    finished.wait();
    lock.lock();
}

void MainQueue::dropCancelledFront(Released& released) {
    while (!timers_.empty() && timers_.begin()->cancelled->load()) {
        released.timers.push_back(std::move(timers_.extract(timers_.begin()).value()));
    }
}

bool MainQueue::fireDue(double t, std::unique_lock<std::mutex>& lock, Released& released) {
    bool fired = false;
    while (!timers_.empty() && timers_.begin()->due <= t) {
        released.timers.push_back(std::move(timers_.extract(timers_.begin()).value()));
        const Timer timer = released.timers.back();
        if (timer.cancelled->load()) continue;
        fireTimer(timer, lock, released);
        fired = true;
    }
    return fired;
}

std::size_t MainQueue::drain() {
    std::size_t count = 0;
    for (;;) {
        Work work;
        {
            Released released;
            std::unique_lock lock(mutex_);
            fireDue(clockNow(), lock, released);
            if (ready_.empty()) break;
            work = std::move(ready_.front());
            ready_.pop_front();
        }
        work();
        ++count;
    }
    return count;
}

void MainQueue::advance(double seconds) {
    if (seconds < 0) throw std::invalid_argument("MainQueue::advance: negative time");
    double target;
    bool isVirtual;
    {
        std::lock_guard lock(mutex_);
        target = clockNow() + seconds;
        isVirtual = clock_->isVirtual();
    }
    if (isVirtual) {
        // Time moves on only once the work started on other queues has
        // handed back what it posts: where that lands among the timers is
        // then the same on every machine, however its threads are scheduled.
        drainWithBackground();
        for (;;) {
            {
                Released released;
                std::lock_guard lock(mutex_);
                dropCancelledFront(released);
                if (timers_.empty() || timers_.begin()->due > target) break;
                auto* clock = static_cast<VirtualClock*>(clock_.get());
                clock->set(std::max(clock->now(), timers_.begin()->due));
            }
            drainWithBackground();
        }
        {
            std::lock_guard lock(mutex_);
            auto* clock = static_cast<VirtualClock*>(clock_.get());
            clock->set(std::max(clock->now(), target));
        }
        drainWithBackground();
        return;
    }
    drain();
    for (;;) {
        drain();
        std::unique_lock lock(mutex_);
        const double now = clockNow();
        if (now >= target) break;
        double until = target;
        if (!timers_.empty()) until = std::min(until, timers_.begin()->due);
        if (!ready_.empty()) continue;
        wake_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, until - now)));
    }
    drain();
}

void MainQueue::waitForBackground() {
    std::unique_lock lock(bgMutex_);
    bgIdle_.wait(lock, [this] { return bgInFlight_ == 0; });
}

void MainQueue::backgroundWorkStarted() {
    std::lock_guard lock(bgMutex_);
    ++bgInFlight_;
}

void MainQueue::backgroundWorkFinished() {
    {
        std::lock_guard lock(bgMutex_);
        --bgInFlight_;
    }
    bgIdle_.notify_all();
}

std::size_t MainQueue::drainWithBackground() {
    std::size_t count = 0;
    for (;;) {
        count += drain();
        waitForBackground();
        Released released;
        std::unique_lock lock(mutex_);
        fireDue(clockNow(), lock, released);
        if (ready_.empty()) return count;
    }
}

bool MainQueue::runUntilIdle(double limit) {
    double deadline;
    {
        std::lock_guard lock(mutex_);
        deadline = clockNow() + limit;
    }
    for (;;) {
        drain();
        waitForBackground();
        Released released;
        std::unique_lock lock(mutex_);
        if (!ready_.empty()) continue;
        dropCancelledFront(released);
        if (timers_.empty()) return true;
        const double next = timers_.begin()->due;
        const double now = clockNow();
        if (next > deadline) return false;
        if (clock_->isVirtual()) {
            static_cast<VirtualClock*>(clock_.get())->set(std::max(now, next));
        } else if (next > now) {
            wake_.wait_for(lock, std::chrono::duration<double>(next - now));
        }
    }
}

void MainQueue::run() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = false;
        mainThread_ = std::this_thread::get_id();
    }
    for (;;) {
        drain();
        std::unique_lock lock(mutex_);
        if (stopped_) break;
        if (!ready_.empty()) continue;
        if (timers_.empty()) {
            wake_.wait(lock);
        } else {
            const double wait = timers_.begin()->due - clockNow();
            if (wait > 0) wake_.wait_for(lock, std::chrono::duration<double>(wait));
        }
    }
}

void MainQueue::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wake_.notify_all();
}

Cancellable Executor::asyncAfter(double delay, Work work) {
    return MainQueue::shared().scheduleTimer(weak_from_this(), delay, 0.0, std::move(work));
}

Cancellable Executor::scheduleRepeating(double interval, Work work) {
    if (!(interval > 0.0)) throw std::invalid_argument("scheduleRepeating: the interval must be positive");
    return MainQueue::shared().scheduleTimer(weak_from_this(), interval, interval, std::move(work));
}

}  // namespace dispatch
