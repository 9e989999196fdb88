#pragma once

// Watching a queue's thread from a test: a thread that serves a queue which
// is gone must end once it has run what was left, and must touch nothing
// of the queue on its way out. Waiting for it to end makes both show.

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

}  // namespace dispatch::testing
