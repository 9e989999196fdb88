#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/Executor.h"

namespace dispatch {

// A queue served by its own threads: one thread makes a serial queue (work runs
// one at a time in order), several make the concurrent background queue.
// Threads start on first use. Destroying the queue finishes queued work first.
class WorkerQueue : public Executor {
public:
    WorkerQueue(std::string label, unsigned threads);
    ~WorkerQueue() override;

    // Ends the threads of every queue made with make() or background(), each
    // once the work queued on it has run; a queue starts threads again with
    // its next work. A process calls it before it forks, so that no copy has
    // a queue without the threads that serve it. Not from a queue's own work.
    static void endThreads();

    WorkerQueue(const WorkerQueue&) = delete;
    WorkerQueue& operator=(const WorkerQueue&) = delete;

    void async(Work work) override;
    std::string label() const override { return label_; }
    bool isCurrent() const override;

protected:
    // Lets endThreads() find a queue held by a shared pointer.
    static void track(const std::shared_ptr<WorkerQueue>& queue);

private:
    void serve(unsigned generation);
    void endOwnThreads();

    const std::string label_;
    const unsigned threadCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Work> queue_;
    std::vector<std::thread> threads_;
    // Threads serving, ended ones not yet gone included: a serial queue
    // never has two.
    unsigned serving_ = 0;
    // Threads of an earlier generation leave once the queue is empty.
    unsigned generation_ = 0;
    bool stopping_ = false;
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
