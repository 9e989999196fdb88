/*
 * Combines two streams of which only one sets the pace: other's values are merely stored in a
 * per-subscription State, and a source value picks up the stored one and goes downstream with it.
 * The callbacks that store or emit take the State's mutex, so emissions from two threads do not
 * interleave. The second overload supplies an f that returns the stored value alone.
 */
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include "rx/Observable.h"

namespace rx {

// withLatestFrom(other):     source -1---2---3-|
//                            other  ---x---y----
//                            result -----x---y-|   (other's latest value)
// withLatestFrom(other, f):  emits f(source value, other's latest).
// Source values before other's first value are dropped. Other's completion
// changes nothing; its error ends the result.
template <class O, class F>
auto withLatestFrom(O other, F f) {
    return [other = rx::asObservable(other), f = std::move(f)]<class T>(const Observable<T>& source) {
        using U = typename decltype(other)::element_type;
        using R = std::decay_t<std::invoke_result_t<const F&, const T&, const U&>>;
        return Observable<R>([source, other, f](const Subscriber<R>& down) {
            struct State {
                // Recursive, because downstream is called with the lock held: a subscriber that
                // makes either stream emit again on the same thread comes back into these
                // callbacks.
                std::recursive_mutex mutex;
                std::optional<U> latest;
            };
            auto state = std::make_shared<State>();
            // Subscribed before source, so that a value other sends during subscription is already
            // stored when source's first value arrives.
            other.subscribe(detail::makeThrough<U>(
                down,
                [state](const Subscriber<R>&, const U& value) {
                    std::lock_guard lock(state->mutex);
                    state->latest = value;
                },
                [state](const Subscriber<R>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [](const Subscriber<R>&) {}));
            source.subscribe(detail::makeThrough<T>(
                down,
                [state, f](const Subscriber<R>& d, const T& value) {
                    std::lock_guard lock(state->mutex);
                    if (!state->latest) return;
                    std::optional<R> result;
                    // What f throws becomes the result's error; onNext sits outside the try, so a
                    // subscriber's own exception is not caught here.
                    try {
                        result.emplace(f(value, *state->latest));
                    } catch (...) {
                        d.onError(std::current_exception());
                        return;
                    }
                    d.onNext(*result);
                },
                [state](const Subscriber<R>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [state](const Subscriber<R>& d) {
                    std::lock_guard lock(state->mutex);
                    d.onCompleted();
                }));
        });
    };
}

template <class O>
auto withLatestFrom(O other) {
    return withLatestFrom(std::move(other), [](const auto&, const auto& latest) { return latest; });
}

}  // namespace rx
