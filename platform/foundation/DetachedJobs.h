#pragma once

#include <functional>

namespace foundation {

// Short jobs run each on a thread of its own, detached, that a caller can
// wait for: memory faulted in ahead of the main thread's use (a page first
// touched by another thread costs the next thread nothing, where a virtual
// machine traps its guest's page tables). Not on the dispatch queues: a
// host settling before its first frame waits for their work, and would
// wait for these too.
class DetachedJobs {
public:
    // Starts `job`; false where no thread could be started (nothing runs).
    static bool start(std::function<void()> job);
    // Waits until every job started so far has ended.
    static void waitUntilDone();
};

}  // namespace foundation
