/*
 * Runs each job on its own detached thread and counts the jobs not yet ended, so that a waiter can
 * sleep until the count is zero.
 */
#include "foundation/DetachedJobs.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace foundation {

namespace {

struct Running {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

// Never destroyed: a job may still be running at exit.
Running& running() {
    static auto* state = new Running;
    return *state;
}

void changeCount(int by) {
    Running& state = running();
    std::lock_guard lock(state.mutex);
    state.count += by;
    if (state.count == 0) state.done.notify_all();
}

}  // namespace

bool DetachedJobs::start(std::function<void()> job) {
    // Counted before the thread exists, so a wait that follows start() cannot miss the job.
    changeCount(1);
    try {
        std::thread([job = std::move(job)] {
            // An exception leaving the job would end the process.
            job();
            changeCount(-1);
        }).detach();
        return true;
    } catch (const std::system_error&) {
        changeCount(-1);
        return false;
    }
}

void DetachedJobs::waitUntilDone() {
    Running& state = running();
    std::unique_lock lock(state.mutex);
    // Jobs started during the wait prolong it.
    state.done.wait(lock, [&state] { return state.count == 0; });
}

}  // namespace foundation
