#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "rx/Disposable.h"
#include "rx/Observer.h"
#include "rx/Subscriber.h"

namespace rx {

template <class T>
class Observable;

namespace detail {

template <class T, class OnNext>
class CallbackObserver final {
public:
    CallbackObserver(OnNext next, std::function<void(Error)> error, std::function<void()> completed)
        : next_(std::move(next)), error_(std::move(error)), completed_(std::move(completed)) {}

    void onNext(const T& value) { next_(value); }
    void onError(Error error) {
        if (error_) {
            error_(std::move(error));
        } else {
            reportUnhandledError(error);
        }
    }
    void onCompleted() {
        if (completed_) completed_();
    }

private:
    OnNext next_;
    std::function<void(Error)> error_;
    std::function<void()> completed_;
};

// What `bind` does with each kind of target: relays take values only (an
// error is reported, a completion ignored); observers, subjects and binders
// get every event.
template <class Target, class T>
void bindNext(const Target& target, const T& value) {
    if constexpr (requires { target.accept(value); }) {
        target.accept(value);
    } else {
        target.onNext(value);
    }
}
template <class Target>
void bindError(const Target& target, const Error& error) {
    if constexpr (requires { target.onError(error); }) {
        target.onError(error);
    } else {
        reportUnhandledError(error);
    }
}
template <class Target>
void bindCompleted(const Target& target) {
    if constexpr (requires { target.onCompleted(); }) target.onCompleted();
}

}  // namespace detail

// A stream of values of type T, cold by default: each subscription runs the
// subscribe function anew. Copies share the function; an Observable is
// cheap to copy and immutable.
//
// Exceptions thrown by a subscriber's own callbacks propagate to whoever
// emitted the event; exceptions thrown by functions given to operators
// (map, filter, ...) become error events.
template <class T>
class Observable {
public:
    using element_type = T;
    using OnSubscribe = std::function<void(const Subscriber<T>&)>;

    // A stream that never emits anything.
    Observable() : onSubscribe_(neverFunction()) {}
    explicit Observable(OnSubscribe onSubscribe)
        : onSubscribe_(std::make_shared<const OnSubscribe>(std::move(onSubscribe))) {}

    // Low level: runs the stream into a prepared subscriber.
    void subscribe(const Subscriber<T>& subscriber) const {
        if (!subscriber.isClosed()) (*onSubscribe_)(subscriber);
    }

    Disposable subscribe(Observer<T> observer) const {
        Subscriber<T> subscriber(std::move(observer));
        subscribe(subscriber);
        return subscriber.disposable();
    }

    // Callbacks; a missing error callback reports the error through the
    // logger. `onDisposed` runs once the subscription ends, for any reason.
    template <class OnNext>
    requires std::invocable<OnNext&, const T&> Disposable subscribe(OnNext onNext,
                                                                    std::function<void(Error)> onError = {},
                                                                    std::function<void()> onCompleted = {},
                                                                    std::function<void()> onDisposed = {})
    const {
        auto subscriber = Subscriber<T>::template emplace<detail::CallbackObserver<T, OnNext>>(
            std::move(onNext), std::move(onError), std::move(onCompleted));
        if (onDisposed) subscriber.add(Disposable::create(std::move(onDisposed)));
        subscribe(subscriber);
        return subscriber.disposable();
    }

    // Holds `owner` weakly: while it lives, callbacks get it as their first
    // argument; once it is gone, events are dropped.
    template <class Owner, class OnNext>
    requires std::invocable<OnNext&, Owner&, const T&> Disposable
    subscribe(const std::shared_ptr<Owner>& owner, OnNext onNext, std::function<void(Owner&, Error)> onError = {},
              std::function<void(Owner&)> onCompleted = {})
    const {
        std::weak_ptr<Owner> weak = owner;
        auto next = [weak, onNext = std::move(onNext)](const T& value) mutable {
            if (auto strong = weak.lock()) onNext(*strong, value);
        };
        std::function<void(Error)> error = [weak, onError = std::move(onError)](Error e) {
            auto strong = weak.lock();
            if (strong && onError) onError(*strong, std::move(e));
            if (!onError) detail::reportUnhandledError(e);
        };
        std::function<void()> completed = [weak, onCompleted = std::move(onCompleted)] {
            if (auto strong = weak.lock(); strong && onCompleted) onCompleted(*strong);
        };
        return subscribe(std::move(next), std::move(error), std::move(completed));
    }

    // Feeds relays (values only), observers, subjects and binders.
    template <class... Targets>
    requires(sizeof...(Targets) > 0) Disposable bind(const Targets&... targets)
    const {
        return subscribe(Observer<T>::make([targets...](const T& value) { (detail::bindNext(targets, value), ...); },
                                           [targets...](Error error) { (detail::bindError(targets, error), ...); },
                                           [targets...] { (detail::bindCompleted(targets), ...); }));
    }

    Observable asObservable() const { return *this; }

private:
    // Shared by every default-constructed Observable<T>, so that a
    // placeholder costs no allocation.
    static const std::shared_ptr<const OnSubscribe>& neverFunction() {
        static const auto* never =
            new std::shared_ptr<const OnSubscribe>(std::make_shared<const OnSubscribe>([](const Subscriber<T>&) {}));
        return *never;
    }

    std::shared_ptr<const OnSubscribe> onSubscribe_;
};

template <class T>
Observable<T> asObservable(const Observable<T>& source) {
    return source;
}

template <class S>
requires requires(const S& s) {
    s.asObservable();
}
auto asObservable(const S& source) {
    return source.asObservable();
}

// Streams that keep their own kind through operators (Driver, Signal) mark
// themselves and bring their own `|`.
template <class S>
concept KeepsKindThroughOperators = requires {
    S::keepsKindThroughOperators;
};

// `source | op`: operators are functions from an Observable to a new one.
// Subjects and relays are turned into their Observable first.
template <class S, class Op>
requires(!KeepsKindThroughOperators<S>) && requires(const S& s, Op& op) {
    op(rx::asObservable(s));
}
auto operator|(const S& source, Op&& op) {
    return op(rx::asObservable(source));
}

}  // namespace rx
