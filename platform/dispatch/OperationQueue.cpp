/*
 * Runs operations on the main queue, with a cap on how many are under way at once. Adding an
 * operation hooks an observer onto it and posts its start if a slot is free. The operation
 * announces each state change to its observers, and the finished one makes the queue drop its
 * entry and start the next in order of adding.
 */
#include "dispatch/OperationQueue.h"

#include <algorithm>
#include <stdexcept>

#include "dispatch/MainQueue.h"

namespace dispatch {

void Operation::start() {
    if (isFinished() || isExecuting()) return;
    // An operation cancelled before its start still becomes finished without running main, which
    // is what takes it out of its queue and frees the slot.
    if (isCancelled()) {
        setFinished(true);
        return;
    }
    setExecuting(true);
    main();
    // The slot stays taken through this notification, since the queue counts an operation as
    // running until it is finished.
    setExecuting(false);
    setFinished(true);
}

void Operation::cancel() {
    if (cancelled_) return;
    notify("isCancelled", false);
    cancelled_ = true;
    notify("isCancelled", true);
}

int Operation::addStateObserver(StateObserver observer) {
    const int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void Operation::removeStateObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void Operation::setExecuting(bool value) {
    notify("isExecuting", false);
    executing_ = value;
    notify("isExecuting", true);
}

void Operation::setFinished(bool value) {
    notify("isFinished", false);
    finished_ = value;
    notify("isFinished", true);
}

void Operation::notify(const std::string& key, bool didChange) {
    // Observers may remove themselves (or others) while being told.
    auto snapshot = observers_;
    // An observer removed during this round is still called from the snapshot.
    for (auto& [id, observer] : snapshot) observer(*this, key, didChange);
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
    if (count < 1) throw std::invalid_argument("OperationQueue: the maximum must be at least 1");
    maxConcurrent_ = count;
    startReady();
}

void OperationQueue::addOperation(const std::shared_ptr<Operation>& operation) {
    if (!operation) throw std::invalid_argument("OperationQueue: no operation");
    std::weak_ptr<OperationQueue> weakSelf = weak_from_this();
    const int id = operation->addStateObserver([weakSelf](Operation& op, const std::string& key, bool didChange) {
        if (!didChange) return;
        if (auto self = weakSelf.lock()) self->stateChanged(op, key);
    });
    entries_.push_back(Entry{operation, id, false});
    startReady();
}

void OperationQueue::cancelAllOperations() {
    auto snapshot = entries_;
    for (auto& entry : snapshot) entry.operation->cancel();
}

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::vector<std::shared_ptr<Operation>> result;
    for (const auto& entry : entries_) {
        if (!entry.operation->isFinished()) result.push_back(entry.operation);
    }
    return result;
}

void OperationQueue::stateChanged(Operation& operation, const std::string& key) {
    if (key == "isFinished" && operation.isFinished()) {
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.operation.get() == &operation; });
        if (it != entries_.end()) {
            auto keep = it->operation;  // the operation is still running its notification
            keep->removeStateObserver(it->observerId);
            entries_.erase(it);
            // The empty closure holds the operation until a later main queue turn, so that
            // dropping the entry cannot destroy it in the middle of start.
            MainQueue::shared().async([keep] {});
        }
    }
    if (key == "isFinished" || key == "isExecuting") startReady();
}

void OperationQueue::startReady() {
    int running = 0;
    for (const auto& entry : entries_) {
        // Counts requested starts, not just executing operations, because a posted start has not
        // run yet. With a maximum of 2 and three operations added in a row, two starts are posted
        // and the third waits for a finish.
        if (entry.startRequested && !entry.operation->isFinished()) ++running;
    }
    for (auto& entry : entries_) {
        if (running >= maxConcurrent_) break;
        if (entry.startRequested) continue;
        entry.startRequested = true;
        ++running;
        std::weak_ptr<Operation> weakOperation = entry.operation;
        MainQueue::shared().async([weakOperation] {
            if (auto op = weakOperation.lock()) op->start();
        });
    }
}

}  // namespace dispatch
