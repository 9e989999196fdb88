#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/Executor.h"

namespace dispatch {

// A queue served by its own threads: one thread makes a serial queue (work runs
// one at a time in order), several make the concurrent background queue.
// Threads start on first use. Destroying the queue finishes queued work first,
// also when the queue's own work lets go of its last owner: that thread then
// runs what is queued behind, in order, and ends.
class WorkerQueue : public Executor {
public:
    WorkerQueue(std::string label, unsigned threads);
    ~WorkerQueue() override;

    // Ends the threads of every queue made with make() or background(), each
    // once the work queued on it has run, and waits for the threads of queues
    // already destroyed to finish theirs; a queue starts threads again with
    // its next work. Returns only when no such thread is left: the work of a
    // queue ended late may start threads again on one ended before it, or on
    // one it makes, and those are ended in turn. A process calls it before it
    // forks, so that no copy has a queue without the threads that serve it,
    // or work counted as running that no thread of its own runs. Not from a
    // queue's own work, nor while another thread posts work.
    static void endThreads();

    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    // Queues `work`, starting a thread for it when the queue has fewer than
    // its number. When no thread can be started and none serves the queue,
    // `work` is neither queued nor counted as background work, and the
    // failure is thrown (std::system_error, as std::thread throws it): the
    // queue is as it was, and serves its next work if a thread starts then.
    // When other threads serve the queue, one of them runs `work`.
    void async(Work work) override;
    std::string label() const override;
    bool isCurrent() const override;

protected:
    // Lets endThreads() find a queue held by a shared pointer.
    static void track(const std::shared_ptr<WorkerQueue>& queue);

    // Starts a thread that runs `serve`; throws when none can be started.
    // Called with the queue's lock held. Tests override it to fail as a
    // process out of threads does.
    virtual std::thread startThread(std::function<void()> serve);

private:
    // What the threads serve from. Each thread holds it, so that a thread
    // whose work destroyed the queue goes on with what was queued behind
    // and never touches the queue itself again.
    struct State;

    static void serve(const std::shared_ptr<State>& state, unsigned generation);
    // Returns true when the queue had threads to end.
    bool endOwnThreads();

    const std::shared_ptr<State> state_;
    // Guarded by the state's mutex.
    std::vector<std::thread> threads_;
};

// A labelled serial queue, e.g. the camera's "session Queue".
class SerialQueue final : public WorkerQueue {
public:
    explicit SerialQueue(std::string label) : WorkerQueue(std::move(label), 1) {}
    static std::shared_ptr<SerialQueue> make(std::string label);
};

// The concurrent background queue of default priority: a thread pool shared
// by the process, never destroyed.
class ConcurrentQueue final : public WorkerQueue {
public:
    ConcurrentQueue(std::string label, unsigned threads) : WorkerQueue(std::move(label), threads) {}
    static std::shared_ptr<ConcurrentQueue> background();
};

}  // namespace dispatch
