#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <vector>

#include "dispatch/Clock.h"
#include "dispatch/Executor.h"

namespace dispatch {

// The one main queue: strictly first in, first out (`asyncAfter(0)` goes to
// the back). It owns the clock every time-based facility reads, including
// delays of background queues, so virtual time is one timeline.
//
// Work is run by whichever thread pumps the queue (`drain`, `advance`,
// `runUntilIdle`, `run`); that thread is the main thread. Posting is safe
// from any thread and wakes a blocking `run`.
class MainQueue final : public Executor {
public:
    static MainQueue& shared();
    static std::shared_ptr<MainQueue> sharedPtr();

    void async(Work work) override;
    std::string label() const override { return "com.apple.main-thread"; }
    bool isCurrent() const override { return isMainThread(); }

    double now() const;
    bool isVirtualClock() const;

    // Switches to a fresh virtual clock at `start` (tests) or to the system
    // clock (a host with a real display). Pending work is kept.
    void useVirtualClock(double start = 0.0);
    void useSystemClock();

    // Drops every pending item and timer and makes the calling thread the
    // main thread. Tests call it between cases.
    void reset();

    // Makes the calling thread the main thread.
    void bindToCurrentThread();
    bool isMainThread() const;
    static bool onMainThread() { return shared().isMainThread(); }

    // Runs everything due now, including work posted while draining.
    // Returns the number of items run.
    std::size_t drain();

    // Like `drain`, and also waits for background work in flight and runs
    // what it hands back to this queue, until neither is left. The clock
    // does not move. Returns the number of items run.
    //
    // The rule for background work (work on a serial or the background
    // queue, a request of the HTTP client from its start to its finish
    // handlers): work that posts to this queue and returns is waited for
    // whole, so what it posts lands at the moment it was started, however
    // its threads are scheduled. Work that waits for the pump (for an
    // answer from main-queue work, a lock the pumping thread holds, a
    // socket written once the pump returns) cannot hand back: when no work
    // waited for has ended for `backgroundWaitLimit()` seconds of real time,
    // or main queue and background keep handing work to each other at one
    // moment for `kHandOverRounds` rounds, or background work keeps
    // starting more at one moment for `kBackgroundChain` items, the pump
    // stops waiting for the work still out, names it on standard error
    // (`dispatch: stopped waiting for background work ...: <labels>`), and
    // goes on; that work is not waited for again, and what it posts lands
    // when it comes. Every wait (this, `advance`, `runUntilIdle`) called
    // from a thread that serves background work throws std::logic_error:
    // it would wait for itself.
    std::size_t drainWithBackground();

    // Virtual clock: moves time forward by `seconds`, firing due timers in time
    // order and draining after each, background work in flight included
    // (as `drainWithBackground`) before time moves on. System clock: pumps
    // the queue for that long in real time. Throws std::invalid_argument for
    // a negative or non-finite time, std::logic_error from a thread serving
    // background work.
    void advance(double seconds);

    // Pumps until nothing is queued, no timer is pending and no background
    // work is in flight, or until `limit` seconds of clock time have passed
    // (repeating timers never go idle), or until main queue and background
    // have handed work to each other for `kHandOverRounds` rounds at one
    // moment. Returns true when idle was reached. Throws as `advance` does
    // for the limit.
    bool runUntilIdle(double limit = 3600.0);

    // Blocks and pumps on the system clock until `stop()`.
    void run();
    void stop();

    std::size_t pendingTimers() const;
    // When the earliest one-shot timer of the main queue that was put off
    // by `longestDelay` seconds or less (work a screen puts off for a moment
    // with asyncAfter; not a repeating tick, not a longer timeout) is due on
    // the clock; nothing when none is pending.
    std::optional<double> nextShortTimerDue(double longestDelay) const;

    // Used by Executor::asyncAfter; not for direct use.
    Cancellable scheduleTimer(std::weak_ptr<Executor> target, double delay, double interval, Work work);

    // Background work in flight, counted so that virtual time can wait for
    // it; `label` names it in a report and must outlive the work. Returns
    // the number to end it with.
    std::uint64_t backgroundWorkStarted(std::string_view label);
    void backgroundWorkFinished(std::uint64_t work);

    // Marks the calling thread as one that serves background work (a
    // queue's thread, the HTTP client's loop): the waits refuse it.
    static void markBackgroundThread();
    static bool isBackgroundThread();

    // How long, in real seconds, a wait for background work goes on while
    // none of the work waited for ends (5 by default). Throws
    // std::invalid_argument unless positive and finite.
    void setBackgroundWaitLimit(double seconds);
    double backgroundWaitLimit() const;

    // Rounds of hand-over between the main queue and background work at one
    // moment, and items of background work started by background work during
    // one wait, before the pump stops waiting.
    static constexpr int kHandOverRounds = 1000;
    static constexpr std::uint64_t kBackgroundChain = 100000;

private:
    MainQueue();

    struct Timer {
        double due;
        std::uint64_t seq;
        double interval;                 // 0 = one shot
        std::weak_ptr<Executor> target;  // empty = the main queue
        bool targetsMain;
        std::shared_ptr<std::atomic<bool>> cancelled;
        std::shared_ptr<Work> work;
        double delay = 0;  // as scheduled
        bool operator<(const Timer& o) const { return due != o.due ? due < o.due : seq < o.seq; }
    };

    // What a pass under the lock lets go of: the timers it took out (fired,
    // skipped or cancelled) and the queues it handed work to with the lock
    // held. A closure's captures may post to this queue or read its clock as
    // they die, and a queue's destructor waits for work that may do the
    // same, so both go only once the lock is released: declare it before
    // the lock it outlives.
    struct Released {
        std::vector<Timer> timers;
        std::vector<std::shared_ptr<Executor>> targets;
    };

    // Takes cancelled timers off the front, so that the earliest one left
    // is live.
    void dropCancelledFront(Released& released);
    // Moves timers due at `t` into the ready queue (main-queue timers) or
    // hands them to their executors. Returns true when something fired.
    // Passes on a background queue's failure to start a thread for a fire.
    bool fireDue(double t, std::unique_lock<std::mutex>& lock, Released& released);
    void fireTimer(const Timer& timer, std::unique_lock<std::mutex>& lock, Released& released);
    // Waits for the background work in flight; stops waiting as the rule
    // for background work says.
    void waitForBackground();
    // Stops waiting for every piece of background work still out, naming it
    // on standard error with `why`.
    void giveUpOnBackground(const char* why);
    // Throws std::logic_error when called from a thread serving background
    // work.
    static void refuseFromBackgroundThread(const char* what);
    double clockNow() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Work> ready_;
    std::set<Timer> timers_;
    std::uint64_t nextSeq_ = 0;
    std::unique_ptr<Clock> clock_;
    std::thread::id mainThread_;
    bool stopped_ = false;

    mutable std::mutex bgMutex_;
    std::condition_variable bgIdle_;
    // The work waited for, by number.
    std::map<std::uint64_t, std::string_view> bgInFlight_;
    std::uint64_t bgNext_ = 0;
    // Pieces of work waited for that have ended, ever.
    std::uint64_t bgEnded_ = 0;
    double bgWaitLimit_ = 5.0;
};

// Shorthand for the main queue.
inline MainQueue& mainQueue() {
    return MainQueue::shared();
}

}  // namespace dispatch
