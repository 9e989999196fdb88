#include "dispatch/WorkerQueue.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "dispatch/MainQueue.h"

namespace dispatch {

struct WorkerQueue::State {
    State(std::string label, unsigned threads) : label(std::move(label)), threadCount(std::max(1u, threads)) {}

    const std::string label;
    const unsigned threadCount;
    std::mutex mutex;
    std::condition_variable wake;
    // Each with its number as background work.
    std::deque<std::pair<Work, std::uint64_t>> queue;
    // Threads serving, ended ones not yet gone included: a serial queue
    // never has two.
    unsigned serving = 0;
    // Threads of an earlier generation leave once the queue is empty.
    unsigned generation = 0;
    bool stopping = false;
    // The thread whose work destroyed the queue: it serves what is left,
    // and endThreads() waits for it.
    std::thread::id orphan;
};

namespace {
thread_local const void* currentWorkerQueue = nullptr;

// The queues endThreads() ends the threads of; they live as long as the
// process.
std::mutex& trackedMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::vector<std::weak_ptr<WorkerQueue>>& tracked() {
    static auto* queues = new std::vector<std::weak_ptr<WorkerQueue>>;
    return *queues;
}

// Threads still serving a queue that is gone: nobody can join them, so
// endThreads() waits for this count instead.
struct OrphanThreads {
    std::mutex mutex;
    std::condition_variable gone;
    unsigned count = 0;

    void added() {
        std::lock_guard lock(mutex);
        ++count;
    }
    void ended() {
        {
            std::lock_guard lock(mutex);
            --count;
        }
        gone.notify_all();
    }
    void waitForNone() {
        std::unique_lock lock(mutex);
        gone.wait(lock, [this] { return count == 0; });
    }
};
OrphanThreads& orphanThreads() {
    static auto* orphans = new OrphanThreads;
    return *orphans;
}
}  // namespace

WorkerQueue::WorkerQueue(std::string label, unsigned threads)
    : state_(std::make_shared<State>(std::move(label), threads)) {}

WorkerQueue::~WorkerQueue() {
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        threads.swap(threads_);
    }
    state_->wake.notify_all();
    for (auto& t : threads) {
        if (t.get_id() != std::this_thread::get_id()) {
            t.join();
            continue;
        }
        // The queue's last owner was let go by its own work: this thread
        // cannot wait for itself. It goes on serving from the state it
        // holds once that work returns.
        {
            std::lock_guard lock(state_->mutex);
            state_->orphan = t.get_id();
        }
        orphanThreads().added();
        t.detach();
    }
}

std::thread WorkerQueue::startThread(std::function<void()> serve) {
    return std::thread(std::move(serve));
}

void WorkerQueue::async(Work work) {
    // Counted before it is queued, so virtual time never sees a gap. The
    // label lives in the state, which outlives the count.
    const std::uint64_t counted = MainQueue::shared().backgroundWorkStarted(state_->label);
    std::exception_ptr failed;
    Work unqueued;
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.emplace_back(std::move(work), counted);
        if (state_->serving < state_->threadCount) {
            try {
                // Room first: a started thread must not be dropped unjoined.
                threads_.reserve(threads_.size() + 1);
                threads_.push_back(
                    startThread([state = state_, generation = state_->generation] { serve(state, generation); }));
                ++state_->serving;
            } catch (...) {
                // Work that no thread will run must not stay queued and
                // counted: every wait for background work would last for ever.
                if (state_->serving == 0) {
                    unqueued = std::move(state_->queue.back().first);
                    state_->queue.pop_back();
                    failed = std::current_exception();
                }
            }
        }
    }
    if (failed) {
        // Its captures die outside the lock (they may post to this queue),
        // and before the work stops counting, as served work's do.
        unqueued = nullptr;
        MainQueue::shared().backgroundWorkFinished(counted);
        std::rethrow_exception(failed);
    }
    state_->wake.notify_one();
}

std::string WorkerQueue::label() const {
    return state_->label;
}

bool WorkerQueue::isCurrent() const {
    return currentWorkerQueue == state_.get();
}

void WorkerQueue::track(const std::shared_ptr<WorkerQueue>& queue) {
    std::lock_guard lock(trackedMutex());
    std::erase_if(tracked(), [](const auto& weak) { return weak.expired(); });
    tracked().push_back(queue);
}

void WorkerQueue::endThreads() {
    // Pass after pass until one finds no thread to end. A pass that ends
    // none saw every queue without threads, and only a running thread's
    // work starts one, so none is left; a pass that ended some may have let
    // their work start threads on queues it had already passed, or on
    // queues made meanwhile, which the next pass finds.
    for (bool ended = true; ended;) {
        // First, so that what their work hands to other queues is queued
        // there before those queues' threads end.
        orphanThreads().waitForNone();
        std::vector<std::shared_ptr<WorkerQueue>> queues;
        {
            std::lock_guard lock(trackedMutex());
            for (const auto& weak : tracked()) {
                if (auto queue = weak.lock()) queues.push_back(std::move(queue));
            }
        }
        // Held here, a queue whose last other owner lets go meanwhile is
        // destroyed after its threads ended, on this thread.
        ended = false;
        for (const auto& queue : queues) ended = queue->endOwnThreads() || ended;
    }
}

bool WorkerQueue::endOwnThreads() {
    std::vector<std::thread> ending;
    {
        std::lock_guard lock(state_->mutex);
        ++state_->generation;
        ending.swap(threads_);
    }
    state_->wake.notify_all();
    for (auto& t : ending) {
        // Called, against its rule, from this queue's own work: that thread
        // leaves once the queue is empty.
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else {
            t.join();
        }
    }
    return !ending.empty();
}

// Touches only `state` (never the queue, which the work may have destroyed).
void WorkerQueue::serve(const std::shared_ptr<State>& state, unsigned generation) {
    currentWorkerQueue = state.get();
    MainQueue::markBackgroundThread();
    for (;;) {
        Work work;
        std::uint64_t counted = 0;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(
                lock, [&] { return state->stopping || !state->queue.empty() || state->generation != generation; });
            if (state->queue.empty()) {
                --state->serving;
                const bool orphaned = state->orphan == std::this_thread::get_id();
                lock.unlock();
                if (orphaned) orphanThreads().ended();
                return;
            }
            work = std::move(state->queue.front().first);
            counted = state->queue.front().second;
            state->queue.pop_front();
        }
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "dispatch: uncaught exception on queue %s: %s\n", state->label.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "dispatch: uncaught exception on queue %s\n", state->label.c_str());
        }
        work = nullptr;  // captured state dies before the work counts as done
        MainQueue::shared().backgroundWorkFinished(counted);
    }
}

std::shared_ptr<SerialQueue> SerialQueue::make(std::string label) {
    auto queue = std::make_shared<SerialQueue>(std::move(label));
    track(queue);
    return queue;
}

std::shared_ptr<ConcurrentQueue> ConcurrentQueue::background() {
    static auto* instance = [] {
        auto* queue = new std::shared_ptr<ConcurrentQueue>(std::make_shared<ConcurrentQueue>(
            "com.apple.root.default-qos", std::clamp(std::thread::hardware_concurrency(), 2u, 8u)));
        track(*queue);
        return queue;
    }();
    return *instance;
}

}  // namespace dispatch
