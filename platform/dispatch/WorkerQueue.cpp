#include "dispatch/WorkerQueue.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "dispatch/MainQueue.h"

namespace dispatch {

namespace {
thread_local const WorkerQueue* currentWorkerQueue = nullptr;
}

WorkerQueue::WorkerQueue(std::string label, unsigned threads)
    : label_(std::move(label)), threadCount_(std::max(1u, threads)) {}

WorkerQueue::~WorkerQueue() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) {
        // The last reference may be dropped by this queue's own work.
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else if (t.joinable()) {
            t.join();
        }
    }
}

void WorkerQueue::async(Work work) {
    // Counted before it is queued, so virtual time never sees a gap.
    MainQueue::shared().backgroundWorkStarted();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        if (threads_.size() < threadCount_) {
            threads_.emplace_back([this] { serve(); });
        }
    }
    wake_.notify_one();
}

bool WorkerQueue::isCurrent() const { return currentWorkerQueue == this; }

void WorkerQueue::serve() {
    currentWorkerQueue = this;
    for (;;) {
        Work work;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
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

std::shared_ptr<ConcurrentQueue> ConcurrentQueue::background() {
    static auto* instance = new std::shared_ptr<ConcurrentQueue>(std::make_shared<ConcurrentQueue>(
        "com.apple.root.default-qos", std::clamp(std::thread::hardware_concurrency(), 2u, 8u)));
    return *instance;
}

}  // namespace dispatch
