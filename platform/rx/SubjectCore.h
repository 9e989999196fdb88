#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "rx/DeliveryLock.h"
#include "rx/Observable.h"

namespace rx::detail {

// The machinery shared by every subject and relay: the observer list, the
// replay buffer and the delivery lock.
//
// Delivery holds a recursive lock, so emissions from several threads never
// interleave at an observer, while a callback may emit into the same
// subject again on its own thread (the nested value reaches the observers
// before the outer call returns). Subscribing takes the same lock so that a
// replayed value and a concurrent new value arrive in order.
//
// Observers are removed lazily: disposing a subscription only flags it, and
// the list is compacted when no delivery is in progress. So a delivery walks
// the list without copying it or touching reference counts, and an
// observer may dispose itself (or anyone else) from inside its callback.
//
// Two subjects fed from two threads, each from the other's callbacks, can
// deadlock, as with any pair of locks taken in opposite orders.
template <class T>
class SubjectCore final : public ObserverBase<T>,
                          public ObserverList,
                          public std::enable_shared_from_this<SubjectCore<T>> {
public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    // `replay`: how many latest values a new subscriber gets first (0 for a
    // publish subject). `replayAfterStop`: whether they are still replayed
    // once the subject has ended.
    SubjectCore(std::size_t replay, bool replayAfterStop) : replay_(replay), replayAfterStop_(replayAfterStop) {}

    void onNext(const T& value) override {
        DeliveryScope scope(*this);
        if (stopped_) return;
        if (replay_ > 0) remember(value);
        const std::size_t count = observers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Re-read each time: a nested subscribe may have grown the list.
            observers_[i]->onNext(value);
        }
    }
    void onError(Error error) override { stop(std::move(error)); }
    void onCompleted() override { stop(nullptr); }

    void subscribe(const Subscriber<T>& subscriber) {
        std::vector<T> replayed;
        DeliveryScope scope(*this);
        if (replay_ > 0 && (!stopped_ || replayAfterStop_)) {
            std::lock_guard lock(valueMutex_);
            if (buffer_) replayed.assign(buffer_->begin(), buffer_->end());
        }
        if (!stopped_) {
            observers_.push_back(subscriber.core());
            subscriber.core()->addWatcher(this->weak_from_this());
        }
        for (const auto& value : replayed) subscriber.onNext(value);
        if (stopped_) {
            if (error_) {
                subscriber.onError(error_);
            } else {
                subscriber.onCompleted();
            }
        }
    }

    // The latest value kept for replay, if any.
    std::optional<T> latest() const {
        std::lock_guard lock(valueMutex_);
        if (!buffer_ || buffer_->empty()) return std::nullopt;
        return buffer_->back();
    }

    void setInitial(const T& value) { remember(value); }

    bool hasObservers() const {
        std::lock_guard lock(deliveryLock_);
        return std::any_of(observers_.begin(), observers_.end(), [](const auto& o) { return !o->isClosed(); });
    }

    bool isStopped() const {
        std::lock_guard lock(deliveryLock_);
        return stopped_;
    }

private:
    using ObserverPtr = std::shared_ptr<SubscriberCore<T>>;

    // Observers taken off the list, released once the lock is let go. One
    // at a time is the usual case and needs no allocation.
    struct Freed {
        ObserverPtr one;
        std::vector<ObserverPtr> more;
    };

    // Holds the delivery lock; on the way out of the outermost delivery it
    // removes the observers that left, and frees them only after unlocking
    // (their destructors run user code that may come back here).
    class DeliveryScope {
    public:
        [[gnu::always_inline]] explicit DeliveryScope(SubjectCore& core) : core_(core) { core_.deliveryLock_.lock(); }
        [[gnu::always_inline]] ~DeliveryScope() {
            if (core_.dirty_.load() && core_.deliveryLock_.holds() == 1) {
                core_.compactAndUnlock();
                return;
            }
            core_.deliveryLock_.unlock();
            // A disposal on another thread may have flagged the list while
            // we held the lock; it could not compact, so we do.
            if (core_.dirty_.load()) [[unlikely]]
                core_.tryCompact();
        }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        SubjectCore& core_;
    };

    // The way out of the outermost delivery when observers left: kept out
    // of line so that the usual way out stays a few instructions.
    [[gnu::noinline]] void compactAndUnlock() {
        Freed freed;
        compactLocked(freed);
        deliveryLock_.unlock();
        if (dirty_.load()) tryCompact();
    }

    void remember(const T& value) {
        std::lock_guard lock(valueMutex_);
        if (!buffer_) buffer_.emplace();
        if (replay_ == 1 && buffer_->size() == 1) {
            buffer_->front() = value;
            return;
        }
        buffer_->push_back(value);
        if (buffer_->size() > replay_) buffer_->pop_front();
    }

    void stop(Error error) {
        DeliveryScope scope(*this);
        if (stopped_) return;
        stopped_ = true;
        error_ = error;
        const std::size_t count = observers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (error) {
                observers_[i]->onError(error);
            } else {
                observers_[i]->onCompleted();
            }
        }
        dirty_.store(true);
    }

    void observerLeft() override {
        dirty_.store(true);
        tryCompact();
    }

    [[gnu::noinline]] void tryCompact() {
        Freed freed;
        if (!deliveryLock_.try_lock()) return;                 // the holder compacts on its way out
        if (deliveryLock_.holds() == 1) compactLocked(freed);  // not inside a delivery of ours
        deliveryLock_.unlock();
    }

    void compactLocked(Freed& freed) {
        if (!dirty_.exchange(false)) return;
        // In place and in order, without the scratch buffer a stable
        // partition may allocate.
        auto keep = observers_.begin();
        for (auto& observer : observers_) {
            if (!observer->isClosed()) {
                if (&*keep != &observer) *keep = std::move(observer);
                ++keep;
            } else if (!freed.one) {
                freed.one = std::move(observer);
            } else {
                freed.more.push_back(std::move(observer));
            }
        }
        observers_.erase(keep, observers_.end());
    }

    const std::size_t replay_;
    const bool replayAfterStop_;

    mutable DeliveryLock deliveryLock_;
    std::vector<ObserverPtr> observers_;  // guarded by deliveryLock_
    bool stopped_ = false;                // guarded by deliveryLock_
    Error error_;                         // guarded by deliveryLock_
    std::atomic<bool> dirty_{false};      // some observer may have left

    mutable std::mutex valueMutex_;        // lets value() readers skip the delivery lock
    std::optional<std::deque<T>> buffer_;  // made on first use: a publish subject never needs one
};

}  // namespace rx::detail

// Compile memory: most relays carry one of a few value types, and every
// source that makes or feeds one would otherwise instantiate the whole core
// (its virtual members come with its vtable) again. These are instantiated
// once, in SubjectInstances.cpp.
namespace rx::detail {
extern template class SubjectCore<bool>;
extern template class SubjectCore<int>;
extern template class SubjectCore<float>;
extern template class SubjectCore<double>;
extern template class SubjectCore<std::monostate>;
extern template class SubjectCore<std::string>;
extern template class SubjectCore<std::optional<std::string>>;
}  // namespace rx::detail
