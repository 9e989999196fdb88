#include "dispatch/WorkerQueue.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "dispatch/MainQueue.h"

namespace dispatch {

namespace {
thread_local const WorkerQueue* currentWorkerQueue = nullptr;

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

// Waits for the threads to end; one of them may be the caller itself (its
// queue's last reference dropped by its own work), which is let go instead.
void joinAll(std::vector<std::thread>& threads) {
    for (auto& t : threads) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else if (t.joinable()) {
            t.join();
        }
    }
}
}  // namespace

WorkerQueue::WorkerQueue(std::string label, unsigned threads)
    : label_(std::move(label)), threadCount_(std::max(1u, threads)) {}

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    joinAll(threads_);
}

void WorkerQueue::async(Work work) {
    // Counted before it is queued, so virtual time never sees a gap.
    MainQueue::shared().backgroundWorkStarted();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        if (serving_ < threadCount_) {
            ++serving_;
            threads_.emplace_back([this, generation = generation_] { serve(generation); });
        }
    }
    wake_.notify_one();
}

bool WorkerQueue::isCurrent() const { return currentWorkerQueue == this; }

void WorkerQueue::track(const std::shared_ptr<WorkerQueue>& queue) {
    std::lock_guard lock(trackedMutex());
    std::erase_if(tracked(), [](const auto& weak) { return weak.expired(); });
    tracked().push_back(queue);
}

void WorkerQueue::endThreads() {
    std::vector<std::shared_ptr<WorkerQueue>> queues;
    {
        std::lock_guard lock(trackedMutex());
        for (const auto& weak : tracked()) {
            if (auto queue = weak.lock()) queues.push_back(std::move(queue));
        }
    }
    // Held here, a queue whose last other owner lets go meanwhile is
    // destroyed after its threads ended, on this thread.
    for (const auto& queue : queues) queue->endOwnThreads();
}

void WorkerQueue::endOwnThreads() {
    std::vector<std::thread> ending;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        ending.swap(threads_);
    }
    wake_.notify_all();
    joinAll(ending);
}

void WorkerQueue::serve(unsigned generation) {
    currentWorkerQueue = this;
    for (;;) {
        Work work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !queue_.empty() || generation_ != generation; });
            if (queue_.empty()) {
                --serving_;
                return;
            }
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            work();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "dispatch: uncaught exception on queue %s: %s\n", label_.c_str(), e.what());
        } catch (...) {
            std::fprintf(stderr, "dispatch: uncaught exception on queue %s\n", label_.c_str());
        }
        work = nullptr;  // captured state dies before the work counts as done
        MainQueue::shared().backgroundWorkFinished();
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
