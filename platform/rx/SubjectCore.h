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
// A delivery holds no reference to the subject, although a callback may
// drop the last owner: the owners' shared pointer ends in `release`, which
// frees the subject at once when nobody delivers, leaves that to the
// outermost delivery in progress on its way out when it is this thread's,
// and otherwise to a thread that waits for the lock to be let go (see
// DeliveryLock).
// Make cores with `make`, never with make_shared.
//
// Two subjects fed from two threads, each from the other's callbacks, can
// deadlock, as with any pair of locks taken in opposite orders.
template <class T>
class SubjectCore final : public ObserverBase<T>,
                          public ObserverList,
                          public std::enable_shared_from_this<SubjectCore<T>> {
    struct Key {};

public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    // `replay`: how many latest values a new subscriber gets first (0 for a
    // publish subject). `replayAfterStop`: whether they are still replayed
    // once the subject has ended.
    static std::shared_ptr<SubjectCore> make(std::size_t replay, bool replayAfterStop) {
        return std::shared_ptr<SubjectCore>(new SubjectCore(Key{}, replay, replayAfterStop), &release);
    }
    SubjectCore(Key, std::size_t replay, bool replayAfterStop) : replay_(replay), replayAfterStop_(replayAfterStop) {}

    // The usual case (the lock free, nothing to remember, not ended) is kept
    // to a few instructions around the calls to the observers; a nested or
    // contended delivery goes out of line.
    void onNext(const T& value) override {
        const std::uintptr_t self = DeliveryLock::threadTag();
        if (!deliveryLock_.tryEnter(self)) [[unlikely]] {
            onNextAnyCase(value);
            return;
        }
        OutermostScope scope(*this);
        if (!plain_) [[unlikely]] {
            if (stopped_) return;
            remember(value);
        }
        // Most subjects have one observer; with the loop out of line the
        // call keeps fewer registers live across the observer's callback.
        if (observers_.size() == 1) [[likely]] {
            if (!observers_.front()->offerNext(value)) [[unlikely]]
                deliveryLock_.signal(DeliveryLock::kDirty);
        } else {
            deliverAll(value);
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

    bool hasObservers() {
        DeliveryScope scope(*this);
        return std::any_of(observers_.begin(), observers_.end(), [](const auto& o) { return !o->isClosed(); });
    }

    bool isStopped() {
        DeliveryScope scope(*this);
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

    // Holds the delivery lock; the outermost scope of a thread lets it go.
    class DeliveryScope {
    public:
        [[gnu::always_inline]] explicit DeliveryScope(SubjectCore& core) : core_(core) {
            const std::uintptr_t self = DeliveryLock::threadTag();
            outermost_ = core_.deliveryLock_.enter(self);
        }
        [[gnu::always_inline]] ~DeliveryScope() {
            if (outermost_ && !core_.deliveryLock_.tryRelease()) [[unlikely]]
                core_.leave();
        }
        DeliveryScope(const DeliveryScope&) = delete;
        DeliveryScope& operator=(const DeliveryScope&) = delete;

    private:
        SubjectCore& core_;
        bool outermost_;  // false when nested in a hold of this thread's
    };

    // Lets go of a lock taken as the outermost hold.
    class OutermostScope {
    public:
        [[gnu::always_inline]] explicit OutermostScope(SubjectCore& core) : core_(core) {}
        [[gnu::always_inline]] ~OutermostScope() {
            if (!core_.deliveryLock_.tryRelease()) [[unlikely]]
                core_.leave();
        }
        OutermostScope(const OutermostScope&) = delete;
        OutermostScope& operator=(const OutermostScope&) = delete;

    private:
        SubjectCore& core_;
    };

    [[gnu::noinline]] void deliverAll(const T& value) { deliver(value); }

    [[gnu::always_inline]] void deliver(const T& value) {
        const std::size_t count = observers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            // Re-read each time: a nested subscribe may have grown the list.
            // A closed observer still listed (its removal left pending, see
            // DeliveryLock) is dropped on the way out.
            if (!observers_[i]->offerNext(value)) [[unlikely]]
                deliveryLock_.signal(DeliveryLock::kDirty);
        }
    }

    [[gnu::noinline]] void onNextAnyCase(const T& value) {
        DeliveryScope scope(*this);
        if (stopped_) return;
        if (replay_ > 0) remember(value);
        deliver(value);
    }

    // The outermost way out when signals are up: kept out of line so that
    // the usual way out stays a few instructions. Every signal is handled
    // while the lock is still held; the release is the last touch of this
    // subject (or it is freed, orphaned). What compaction took off the list
    // is freed after that, since its destructors run user code that may come
    // back here.
    [[gnu::noinline]] void leave() {
        Freed freed;
        for (;;) {
            const unsigned flags = deliveryLock_.takeSignals();
            if (flags & DeliveryLock::kOrphaned) {
                // Nobody else holds a reference, so nobody waits either.
                delete this;
                return;
            }
            if (flags & DeliveryLock::kDirty) compactLocked(freed);
            if (flags & DeliveryLock::kWaiters) deliveryLock_.wakeAll();
            if (deliveryLock_.tryRelease()) return;
        }
    }

    // The owners' deleter: runs where the last owner went. Nobody can start
    // a delivery any more; one may be in progress, whose thread dropped its
    // own handle in a callback.
    static void release(SubjectCore* core) {
        const std::uintptr_t holder = core->deliveryLock_.holder();
        if (holder == 0) {
            delete core;
        } else if (holder == DeliveryLock::threadTag()) {
            core->deliveryLock_.signal(DeliveryLock::kOrphaned);  // freed on the way out of this thread's delivery
        } else {
            // Another thread delivers. This thread must not wait for it (the
            // delivery may be waiting for this thread), and a signal raised
            // from here could reach that delivery too late.
            freeOnceLetGo(
                core->deliveryLock_, [](void* c) { delete static_cast<SubjectCore*>(c); }, core);
        }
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
        plain_ = false;
        error_ = error;
        const std::size_t count = observers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (error) {
                observers_[i]->onError(error);
            } else {
                observers_[i]->onCompleted();
            }
        }
        deliveryLock_.signal(DeliveryLock::kDirty);
    }

    // A subscriber ended. Whoever holds the lock (this thread, nested in a
    // delivery, or another) compacts on its way out; when nobody does, this
    // thread takes it and compacts now.
    void observerLeft() override {
        deliveryLock_.signal(DeliveryLock::kDirty);
        if (deliveryLock_.tryEnter(DeliveryLock::threadTag())) leave();
    }

    void compactLocked(Freed& freed) {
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

    DeliveryLock deliveryLock_;
    std::vector<ObserverPtr> observers_;  // guarded by deliveryLock_
    bool stopped_ = false;                // guarded by deliveryLock_
    bool plain_ = replay_ == 0;           // nothing to remember and not stopped; guarded by deliveryLock_
    Error error_;                         // guarded by deliveryLock_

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
