#pragma once

#include <functional>
#include <type_traits>

#include "rx/Driver.h"

namespace rx {

// Like a Driver (main queue, never errors, one shared subscription) but
// without replay: a new subscriber sees only later values. For events such
// as taps. Made with `asSignal(...)`; `|` keeps it a Signal.
template <class T>
class Signal {
public:
    static constexpr bool keepsKindThroughOperators = true;
    using element_type = T;

    Signal() : Signal(rx::never<T>()) {}

    static Signal just(T value) { return Signal(rx::just(std::move(value))); }
    static Signal empty() { return Signal(rx::empty<T>()); }
    static Signal never() { return Signal(rx::never<T>()); }

    // Wraps a stream that already delivers on the main queue.
    static Signal fromMainQueueStream(const Observable<T>& source) { return Signal(source); }

    Observable<T> asObservable() const { return source_; }

    template <class OnNext>
    requires std::invocable<OnNext&, const T&> Disposable emit(OnNext onNext, std::function<void()> onCompleted = {},
                                                               std::function<void()> onDisposed = {})
    const { return source_.subscribe(std::move(onNext), nullptr, std::move(onCompleted), std::move(onDisposed)); }

    // Feeds relays, observers and binders.
    template <class... Targets>
    requires(sizeof...(Targets) > 0 && (!std::invocable<const Targets&, const T&> && ...)) Disposable
        emit(const Targets&... targets)
    const { return source_.bind(targets...); }

private:
    explicit Signal(const Observable<T>& source) : source_(detail::reportAndCompleteOnError(source) | rx::share()) {}

    Observable<T> source_;
};

template <class T, class Op>
auto operator|(const Signal<T>& signal, Op&& op) {
    auto result = op(signal.asObservable());
    using U = typename decltype(result)::element_type;
    return Signal<U>::fromMainQueueStream(result);
}

template <class T>
struct OnErrorSignalWith {
    Signal<T> fallback;
};
template <class T>
OnErrorSignalWith<T> onErrorSignalWith(Signal<T> fallback) {
    return {std::move(fallback)};
}

// asSignal(onErrorJustReturn(v)), asSignal(onErrorSignalWith(s)), asSignal():
// the same policies as asDriver, without replay.
template <class V>
auto asSignal(OnErrorJustReturn<V> policy) {
    return [value = std::move(policy.value)]<class T>(const Observable<T>& source) {
        return Signal<T>::fromMainQueueStream(source | observeOn(MainScheduler::instance()) | catchAndReturn(T(value)));
    };
}

template <class U>
auto asSignal(OnErrorSignalWith<U> policy) {
    return [fallback = std::move(policy.fallback)]<class T>(const Observable<T>& source) {
        return Signal<T>::fromMainQueueStream(source | observeOn(MainScheduler::instance()) |
                                              catch_([fallback](Error) { return fallback.asObservable(); }));
    };
}

inline auto asSignal() {
    return []<class T>(const Observable<T>& source) {
        return Signal<T>::fromMainQueueStream(source | observeOn(MainScheduler::instance()));
    };
}

}  // namespace rx
