#pragma once

// Watching a queue's thread from a test: a thread that serves a queue which
// is gone must end once it has run what was left, and must touch nothing
// of the queue on its way out. Waiting for it to end makes both show.
// And a watchdog for a step that would hang when a queue waits on itself,
// a queue that cannot start threads, and a short wait for background work.

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <atomic>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"

namespace dispatch::testing {

inline pid_t currentThreadId() {
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// Waits up to a minute for the thread `tid` of this process to end; false
// when it is still there.
inline bool threadEnds(pid_t tid) {
    const std::filesystem::path task = "/proc/self/task/" + std::to_string(tid);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::filesystem::exists(task)) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Runs `step`; a step that has not returned after a minute ends the process
// with a message, so that a queue waiting for ever fails the suite instead
// of hanging it. Written to standard output: standard error may be captured.
inline void returnsOrAborts(const char* what, const std::function<void()>& step) {
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, std::chrono::minutes(1), [&] { return done; })) {
            std::printf("%s did not return: a queue waits for ever\n", what);
            std::fflush(stdout);
            std::abort();
        }
    });
    step();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    watchdog.join();
}

// A queue whose threads fail to start while `failing` is set, as they do in
// a process out of threads.
class QueueOutOfThreads final : public WorkerQueue {
public:
    explicit QueueOutOfThreads(unsigned threads) : WorkerQueue("out of threads", threads) {}
    std::atomic<bool> failing{false};

protected:
    std::thread startThread(std::function<void()> serve) override {
        if (failing) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return WorkerQueue::startThread(std::move(serve));
    }
};

// Makes the main queue give up on background work that waits for the pump
// after a fifth of a second instead of its five, for a test's life.
class ShortBackgroundWait {
public:
    ShortBackgroundWait() : before_(MainQueue::shared().backgroundWaitLimit()) {
        MainQueue::shared().setBackgroundWaitLimit(0.2);
    }
    ~ShortBackgroundWait() { MainQueue::shared().setBackgroundWaitLimit(before_); }
    ShortBackgroundWait(const ShortBackgroundWait&) = delete;
    ShortBackgroundWait& operator=(const ShortBackgroundWait&) = delete;

private:
    double before_;
};

}  // namespace dispatch::testing
