#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "rx/Disposable.h"
#include "rx/Observer.h"

namespace rx {

namespace detail {

// One subscription's end of a stream. It enforces the stream grammar (no
// event after an error, a completion or a disposal) and owns the teardown
// of everything the subscription started (upstream subscriptions, timers,
// resources). A terminal event disposes it after delivery.
//
// Lifetime: whoever emits into it holds it strongly (a subject's observer
// list, a timer's work, an operator's sink); the handle returned by
// `subscribe` holds it too. Disposing does not free it: the emitter drops
// it when it notices, which is what makes disposal from inside a callback
// safe.
template <class T>
class SubscriberCore final : public ObserverBase<T>, public DisposableBase {
public:
    explicit SubscriberCore(Observer<T> observer) : observer_(std::move(observer)) {}

    void onNext(const T& value) override {
        if (state_.load(std::memory_order_acquire) == kActive) observer_.onNext(value);
    }
    void onError(Error error) override {
        int expected = kActive;
        if (!state_.compare_exchange_strong(expected, kStopped)) return;
        observer_.onError(std::move(error));
        dispose();
    }
    void onCompleted() override {
        int expected = kActive;
        if (!state_.compare_exchange_strong(expected, kStopped)) return;
        observer_.onCompleted();
        dispose();
    }

    void dispose() override {
        if (state_.exchange(kDisposed) == kDisposed) return;
        std::vector<Disposable> teardown;
        {
            std::lock_guard lock(mutex_);
            teardown.swap(teardown_);
        }
        for (auto& item : teardown) item.dispose();
    }
    bool isDisposed() const override { return state_.load() == kDisposed; }

    // True once no event will be delivered any more.
    bool isClosed() const { return state_.load(std::memory_order_acquire) != kActive; }

    void add(Disposable disposable) {
        {
            std::lock_guard lock(mutex_);
            if (state_.load() != kDisposed) {
                teardown_.push_back(std::move(disposable));
                return;
            }
        }
        disposable.dispose();
    }

private:
    static constexpr int kActive = 0;
    static constexpr int kStopped = 1;
    static constexpr int kDisposed = 2;

    std::atomic<int> state_{kActive};
    Observer<T> observer_;
    std::mutex mutex_;
    std::vector<Disposable> teardown_;
};

}  // namespace detail

// The handle a stream's subscribe function gets: emit into it, check
// `isClosed()` between synchronous emissions, and `add` whatever must be
// ended with the subscription.
template <class T>
class Subscriber {
public:
    explicit Subscriber(Observer<T> observer)
        : core_(std::make_shared<detail::SubscriberCore<T>>(std::move(observer))) {}

    void onNext(const T& value) const { core_->onNext(value); }
    void onError(Error error) const { core_->onError(std::move(error)); }
    void onCompleted() const { core_->onCompleted(); }

    bool isClosed() const { return core_->isClosed(); }
    void add(Disposable disposable) const { core_->add(std::move(disposable)); }
    void dispose() const { core_->dispose(); }

    Disposable disposable() const { return Disposable(core_); }
    Observer<T> asObserver() const { return Observer<T>(core_); }
    const std::shared_ptr<detail::SubscriberCore<T>>& core() const { return core_; }

private:
    std::shared_ptr<detail::SubscriberCore<T>> core_;
};

namespace detail {

// An operator's observer of its source: `next(down, value)` decides what
// goes downstream; errors and completion pass through unless the operator
// gives its own handlers.
template <class T, class U, class Next, class Err, class Done>
class ThroughObserver final : public ObserverBase<T> {
public:
    ThroughObserver(Subscriber<U> down, Next next, Err err, Done done)
        : down_(std::move(down)), next_(std::move(next)), err_(std::move(err)), done_(std::move(done)) {}

    void onNext(const T& value) override { next_(down_, value); }
    void onError(Error error) override { err_(down_, std::move(error)); }
    void onCompleted() override { done_(down_); }

private:
    Subscriber<U> down_;
    Next next_;
    Err err_;
    Done done_;
};

struct ForwardError {
    template <class U>
    void operator()(const Subscriber<U>& down, Error error) const {
        down.onError(std::move(error));
    }
};

struct ForwardCompleted {
    template <class U>
    void operator()(const Subscriber<U>& down) const {
        down.onCompleted();
    }
};

// Makes the upstream subscriber of an operator and ties it to `down`, so
// that disposing `down` ends the upstream subscription.
template <class T, class U, class Next, class Err = ForwardError, class Done = ForwardCompleted>
Subscriber<T> makeThrough(const Subscriber<U>& down, Next next, Err err = {}, Done done = {}) {
    Subscriber<T> up(Observer<T>(std::make_shared<ThroughObserver<T, U, Next, Err, Done>>(
        down, std::move(next), std::move(err), std::move(done))));
    down.add(up.disposable());
    return up;
}

}  // namespace detail

}  // namespace rx
