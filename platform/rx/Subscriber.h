#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "rx/Disposable.h"
#include "rx/Observer.h"

namespace rx {

namespace detail {

// Something that keeps subscribers in a list (a subject) and wants to hear
// when one of them ends, so that it can drop it. Subscribers hold it weakly.
class ObserverList {
public:
    virtual void observerLeft() = 0;

protected:
    ~ObserverList() = default;
};

// What a subscription ends with: disposables, and the lists it sits in.
// The first few are kept inline, since nearly every subscriber has one or
// two (its upstream subscription, or the subject it listens to), which
// spares an allocation per subscription.
class TeardownList {
public:
    TeardownList() = default;
    TeardownList(TeardownList&& other) noexcept { *this = std::move(other); }
    TeardownList& operator=(TeardownList&& other) noexcept {
        if (this == &other) return *this;
        for (std::size_t i = 0; i < kInline; ++i) {
            inline_[i] = i < other.inlineCount_ ? std::move(other.inline_[i]) : Item{};
            other.inline_[i] = Item{};
        }
        inlineCount_ = std::exchange(other.inlineCount_, 0);
        more_ = std::move(other.more_);
        other.more_.clear();
        return *this;
    }

    void add(Disposable disposable) { push(Item{std::move(disposable), {}}); }
    void add(std::weak_ptr<ObserverList> list) { push(Item{{}, std::move(list)}); }

    // Ends everything, in the order it was added.
    void run() {
        for (std::size_t i = 0; i < inlineCount_; ++i) inline_[i].run();
        for (auto& item : more_) item.run();
    }

private:
    struct Item {
        Disposable disposable;
        std::weak_ptr<ObserverList> list;
        void run() {
            disposable.dispose();
            if (auto l = list.lock()) l->observerLeft();
        }
    };

    void push(Item item) {
        if (inlineCount_ < kInline && more_.empty()) {
            inline_[inlineCount_++] = std::move(item);
        } else {
            more_.push_back(std::move(item));
        }
    }

    static constexpr std::size_t kInline = 2;
    Item inline_[kInline];
    std::size_t inlineCount_ = 0;
    std::vector<Item> more_;
};

// One subscription's end of a stream. It enforces the stream grammar (no
// event after an error, a completion or a disposal) and owns the teardown
// of everything the subscription started (upstream subscriptions, timers,
// resources). A terminal event disposes it after delivery. What it
// delivers to lives in the same allocation (see InlineSubscriberCore).
//
// Lifetime: whoever emits into it holds it strongly (a subject's observer
// list, a timer's work, an operator's sink); the handle returned by
// `subscribe` holds it too. Disposing does not free it: the emitter drops
// it when it notices, which is what makes disposal from inside a callback
// safe.
template <class T>
class SubscriberCore : public ObserverBase<T>, public DisposableBase {
public:
    void onNext(const T& value) final {
        if (state_.load(std::memory_order_acquire) == kActive) deliverNext(value);
    }
    // onNext that tells whether this subscription was still open (a subject
    // drops the ones that are not).
    bool offerNext(const T& value) {
        if (state_.load(std::memory_order_acquire) != kActive) [[unlikely]]
            return false;
        deliverNext(value);
        return true;
    }
    void onError(Error error) final {
        int expected = kActive;
        if (!state_.compare_exchange_strong(expected, kStopped)) return;
        deliverError(std::move(error));
        dispose();
    }
    void onCompleted() final {
        int expected = kActive;
        if (!state_.compare_exchange_strong(expected, kStopped)) return;
        deliverCompleted();
        dispose();
    }

    void dispose() final {
        if (state_.exchange(kDisposed) == kDisposed) return;
        TeardownList teardown;
        {
            std::lock_guard lock(mutex_);
            teardown = std::move(teardown_);
        }
        teardown.run();
    }
    bool isDisposed() const final { return state_.load() == kDisposed; }

    // True once no event will be delivered any more.
    bool isClosed() const { return state_.load(std::memory_order_acquire) != kActive; }

    void add(Disposable disposable) {
        {
            std::lock_guard lock(mutex_);
            if (state_.load() != kDisposed) {
                teardown_.add(std::move(disposable));
                return;
            }
        }
        disposable.dispose();
    }

    // Tells `list` when this subscription ends (at once if it already has).
    void addWatcher(std::weak_ptr<ObserverList> list) {
        {
            std::lock_guard lock(mutex_);
            if (state_.load() != kDisposed) {
                teardown_.add(std::move(list));
                return;
            }
        }
        if (auto l = list.lock()) l->observerLeft();
    }

protected:
    SubscriberCore() = default;

    virtual void deliverNext(const T& value) = 0;
    virtual void deliverError(Error error) = 0;
    virtual void deliverCompleted() = 0;

private:
    static constexpr int kActive = 0;
    static constexpr int kStopped = 1;
    static constexpr int kDisposed = 2;

    std::atomic<int> state_{kActive};
    std::mutex mutex_;
    TeardownList teardown_;
};

// A subscriber core with its observer stored in the same block: `Obs` is a
// concrete observer type, called directly.
template <class T, class Obs>
class InlineSubscriberCore final : public SubscriberCore<T> {
public:
    template <class... Args>
    explicit InlineSubscriberCore(Args&&... args) : observer_(std::forward<Args>(args)...) {}

private:
    void deliverNext(const T& value) override { observer_.onNext(value); }
    void deliverError(Error error) override { observer_.onError(std::move(error)); }
    void deliverCompleted() override { observer_.onCompleted(); }

    Obs observer_;
};

// Delivers to a shared observer handle.
template <class T>
struct HandleObserver {
    explicit HandleObserver(Observer<T> o) : observer(std::move(o)) {}
    void onNext(const T& value) { observer.onNext(value); }
    void onError(Error error) { observer.onError(std::move(error)); }
    void onCompleted() { observer.onCompleted(); }
    Observer<T> observer;
};

}  // namespace detail

// The handle a stream's subscribe function gets: emit into it, check
// `isClosed()` between synchronous emissions, and `add` whatever must be
// ended with the subscription.
template <class T>
class Subscriber {
public:
    explicit Subscriber(Observer<T> observer)
        : core_(std::make_shared<detail::InlineSubscriberCore<T, detail::HandleObserver<T>>>(std::move(observer))) {}

    // A subscriber delivering to an observer of the concrete type `Obs`,
    // built in place: one allocation for both.
    template <class Obs, class... Args>
    static Subscriber emplace(Args&&... args) {
        return Subscriber(std::make_shared<detail::InlineSubscriberCore<T, Obs>>(std::forward<Args>(args)...));
    }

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
    explicit Subscriber(std::shared_ptr<detail::SubscriberCore<T>> core) : core_(std::move(core)) {}

    std::shared_ptr<detail::SubscriberCore<T>> core_;
};

namespace detail {

// An operator's observer of its source: `next(down, value)` decides what
// goes downstream; errors and completion pass through unless the operator
// gives its own handlers.
template <class T, class U, class Next, class Err, class Done>
class ThroughObserver final {
public:
    ThroughObserver(Subscriber<U> down, Next next, Err err, Done done)
        : down_(std::move(down)), next_(std::move(next)), err_(std::move(err)), done_(std::move(done)) {}

    void onNext(const T& value) { next_(down_, value); }
    void onError(Error error) { err_(down_, std::move(error)); }
    void onCompleted() { done_(down_); }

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
    auto up = Subscriber<T>::template emplace<ThroughObserver<T, U, Next, Err, Done>>(down, std::move(next),
                                                                                      std::move(err), std::move(done));
    down.add(up.disposable());
    return up;
}

}  // namespace detail

}  // namespace rx
