#pragma once

#include <functional>
#include <type_traits>

#include "rx/Catch.h"
#include "rx/Just.h"
#include "rx/Observable.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "rx/Share.h"

namespace rx {

template <class T>
class Driver;

namespace detail {

// Ends a stream that promised never to fail: the error is reported and the
// stream completes instead.
template <class T>
Observable<T> reportAndCompleteOnError(const Observable<T>& source) {
    return source | catch_([](Error e) {
               reportUnhandledError(e);
               return rx::empty<T>();
           });
}

}  // namespace detail

// A stream for the interface: delivers on the main queue, never errors,
// and shares one subscription among its subscribers, replaying the latest
// value to each new one. Made with `asDriver(...)`; operators applied with
// `|` give a Driver again (they must not move delivery off the main queue).
template <class T>
class Driver {
public:
    static constexpr bool keepsKindThroughOperators = true;
    using element_type = T;

    Driver() : Driver(rx::never<T>()) {}

    static Driver just(T value) { return Driver(rx::just(std::move(value))); }
    static Driver empty() { return Driver(rx::empty<T>()); }
    static Driver never() { return Driver(rx::never<T>()); }

    // Wraps a stream that already delivers on the main queue; an error that
    // arrives anyway is reported and completes the driver.
    static Driver fromMainQueueStream(const Observable<T>& source) { return Driver(source); }

    Observable<T> asObservable() const { return source_; }

    template <class OnNext>
    requires std::invocable<OnNext&, const T&> Disposable drive(OnNext onNext, std::function<void()> onCompleted = {},
                                                                std::function<void()> onDisposed = {})
    const { return source_.subscribe(std::move(onNext), nullptr, std::move(onCompleted), std::move(onDisposed)); }

    // Feeds relays, observers and binders.
    template <class... Targets>
    requires(sizeof...(Targets) > 0 && (!std::invocable<const Targets&, const T&> && ...)) Disposable
        drive(const Targets&... targets)
    const { return source_.bind(targets...); }

private:
    explicit Driver(const Observable<T>& source) : source_(detail::reportAndCompleteOnError(source) | rx::share(1)) {}

    Observable<T> source_;
};

template <class T, class Op>
auto operator|(const Driver<T>& driver, Op&& op) {
    auto result = op(driver.asObservable());
    using U = typename decltype(result)::element_type;
    return Driver<U>::fromMainQueueStream(result);
}

template <class T>
struct OnErrorJustReturn {
    T value;
};
template <class T>
struct OnErrorDriveWith {
    Driver<T> fallback;
};

// Policies for asDriver / asSignal.
template <class T>
OnErrorJustReturn<std::decay_t<T>> onErrorJustReturn(T value) {
    return {std::move(value)};
}
template <class T>
OnErrorDriveWith<T> onErrorDriveWith(Driver<T> fallback) {
    return {std::move(fallback)};
}

// asDriver(onErrorJustReturn(v)):  -1-2-#  ->  -1-2-(v|)   on the main queue.
// asDriver(onErrorDriveWith(d)):   after an error, the driver `d` goes on.
// asDriver():                      for sources that cannot fail (relays);
//                                  an error is reported and completes it.
template <class V>
auto asDriver(OnErrorJustReturn<V> policy) {
    return [value = std::move(policy.value)]<class T>(const Observable<T>& source) {
        return Driver<T>::fromMainQueueStream(source | observeOn(MainScheduler::instance()) | catchAndReturn(T(value)));
    };
}

template <class U>
auto asDriver(OnErrorDriveWith<U> policy) {
    return [fallback = std::move(policy.fallback)]<class T>(const Observable<T>& source) {
        return Driver<T>::fromMainQueueStream(source | observeOn(MainScheduler::instance()) |
                                              catch_([fallback](Error) { return fallback.asObservable(); }));
    };
}

inline auto asDriver() {
    return []<class T>(const Observable<T>& source) {
        return Driver<T>::fromMainQueueStream(source | observeOn(MainScheduler::instance()));
    };
}

}  // namespace rx
