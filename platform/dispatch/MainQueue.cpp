#include "dispatch/MainQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <stdexcept>
#include <string>

namespace dispatch {

namespace {
// Set on the threads that serve background work: a wait for background
// work called there would wait for the work it is part of.
thread_local bool servesBackground = false;

void requireFiniteTime(double seconds, const char* what) {
    if (!std::isfinite(seconds)) throw std::invalid_argument(std::string(what) + ": the time must be a finite number");
}
}  // namespace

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
    requireFiniteTime(start, "MainQueue::useVirtualClock");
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
    // A time that is not a number would break the order of the timers (and
    // every later timer with it); an infinite one would never come.
    requireFiniteTime(delay, "asyncAfter");
    requireFiniteTime(interval, "scheduleRepeating");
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
        // An interval below the clock's resolution at that time would
        // re-arm the timer at its own due, firing it for ever at one moment.
        if (!(next.due > timer.due)) next.due = std::nextafter(timer.due, std::numeric_limits<double>::infinity());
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
    // Work that waits for the pump cannot end while it waits here: the wait
    // is bounded as every wait for background work is.
    target.reset();
    if (finished.wait_for(std::chrono::duration<double>(backgroundWaitLimit())) != std::future_status::ready) {
        giveUpOnBackground("fired by a timer, which has not ended within the wait limit");
    }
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
    requireFiniteTime(seconds, "MainQueue::advance");
    if (seconds < 0) throw std::invalid_argument("MainQueue::advance: negative time");
    refuseFromBackgroundThread("advance");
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

void MainQueue::markBackgroundThread() {
    servesBackground = true;
}

bool MainQueue::isBackgroundThread() {
    return servesBackground;
}

void MainQueue::refuseFromBackgroundThread(const char* what) {
    if (servesBackground) {
        throw std::logic_error(std::string("MainQueue::") + what +
                               ": called from a thread that serves background work, which the wait would wait for");
    }
}

void MainQueue::setBackgroundWaitLimit(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        throw std::invalid_argument("MainQueue::setBackgroundWaitLimit: the limit must be a positive number");
    }
    std::lock_guard lock(bgMutex_);
    bgWaitLimit_ = seconds;
}

double MainQueue::backgroundWaitLimit() const {
    std::lock_guard lock(bgMutex_);
    return bgWaitLimit_;
}

void MainQueue::waitForBackground() {
    std::unique_lock lock(bgMutex_);
    const std::uint64_t startedBefore = bgNext_;
    for (;;) {
        if (bgInFlight_.empty()) return;
        if (bgNext_ - startedBefore > kBackgroundChain) {
            lock.unlock();
            giveUpOnBackground("that keeps starting more at one moment");
            return;
        }
        // Any piece ending starts the limit again: slow work that ends is
        // waited for, work that waits for the pump is not waited for long.
        const std::uint64_t ended = bgEnded_;
        if (!bgIdle_.wait_for(lock, std::chrono::duration<double>(bgWaitLimit_),
                              [&] { return bgInFlight_.empty() || bgEnded_ != ended; })) {
            lock.unlock();
            giveUpOnBackground("of which none has ended within the wait limit");
            return;
        }
    }
}

void MainQueue::giveUpOnBackground(const char* why) {
    std::string names;
    double limit;
    {
        std::lock_guard lock(bgMutex_);
        // Read under the lock: a label lives only as long as its work.
        std::map<std::string_view, int> out;
        for (const auto& [work, label] : bgInFlight_) ++out[label];
        for (const auto& [label, count] : out) {
            if (!names.empty()) names += ", ";
            names += std::string(label);
            if (count > 1) names += " (" + std::to_string(count) + ")";
        }
        bgInFlight_.clear();
        limit = bgWaitLimit_;
    }
    bgIdle_.notify_all();
    // Said also when the work has just ended: a poll between the main
    // queue and background may have nothing out at the moment it is cut.
    if (names.empty()) names = "none still out";
    std::fprintf(stderr, "dispatch: stopped waiting for background work %s (%g s): %s\n", why, limit, names.c_str());
}

std::uint64_t MainQueue::backgroundWorkStarted(std::string_view label) {
    std::lock_guard lock(bgMutex_);
    const std::uint64_t work = ++bgNext_;
    bgInFlight_.emplace(work, label);
    return work;
}

void MainQueue::backgroundWorkFinished(std::uint64_t work) {
    {
        std::lock_guard lock(bgMutex_);
        // Work given up on is no longer counted.
        if (bgInFlight_.erase(work) == 0) return;
        ++bgEnded_;
    }
    bgIdle_.notify_all();
}

std::size_t MainQueue::drainWithBackground() {
    refuseFromBackgroundThread("drainWithBackground");
    std::size_t count = 0;
    for (int round = 0;; ++round) {
        count += drain();
        if (round == kHandOverRounds) {
            // Main queue and background keep handing work to each other at
            // this moment (a poll with no delay): what they hand on lands
            // at a later moment.
            giveUpOnBackground("that keeps handing work back and forth with the main queue at one moment");
            return count;
        }
        waitForBackground();
        Released released;
        std::unique_lock lock(mutex_);
        fireDue(clockNow(), lock, released);
        if (ready_.empty()) return count;
    }
}

bool MainQueue::runUntilIdle(double limit) {
    requireFiniteTime(limit, "MainQueue::runUntilIdle");
    refuseFromBackgroundThread("runUntilIdle");
    double deadline;
    {
        std::lock_guard lock(mutex_);
        deadline = clockNow() + limit;
    }
    // Rounds in which background work handed something back at one moment.
    int rounds = 0;
    double roundsAt = 0;
    for (;;) {
        drain();
        waitForBackground();
        Released released;
        std::unique_lock lock(mutex_);
        if (!ready_.empty()) {
            const double now = clockNow();
            if (rounds == 0 || now != roundsAt) {
                rounds = 0;
                roundsAt = now;
            }
            if (++rounds < kHandOverRounds) continue;
            lock.unlock();
            giveUpOnBackground("that keeps handing work back and forth with the main queue at one moment");
            return false;
        }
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
    if (!(interval > 0.0) || !std::isfinite(interval)) throw std::invalid_argument("scheduleRepeating: the interval must be a positive finite number");
    return MainQueue::shared().scheduleTimer(weak_from_this(), interval, interval, std::move(work));
}

}  // namespace dispatch
