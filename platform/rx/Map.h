#pragma once

#include <optional>
#include <type_traits>

#include "rx/Observable.h"

namespace rx {

// map(f):        -1--2--3-|  ->  -f(1)--f(2)--f(3)-|
// An exception thrown by `f` ends the stream with that error.
// Per value: one call of `f`, no allocation.
template <class F>
auto map(F f) {
    return [f = std::move(f)]<class T>(const Observable<T>& source) {
        using U = std::decay_t<std::invoke_result_t<const F&, const T&>>;
        return Observable<U>([source, f](const Subscriber<U>& down) {
            source.subscribe(detail::makeThrough<T>(down, [f](const Subscriber<U>& d, const T& value) {
                std::optional<U> mapped;
                try {
                    mapped.emplace(f(value));
                } catch (...) {
                    d.onError(std::current_exception());
                    return;
                }
                d.onNext(*mapped);
            }));
        });
    };
}

// compactMap(f): `f` returns std::optional<U>; empty results are dropped.
//   -1--2--3-|  with f = odd ? x : none  ->  -1-----3-|
template <class F>
auto compactMap(F f) {
    return [f = std::move(f)]<class T>(const Observable<T>& source) {
        using R = std::decay_t<std::invoke_result_t<const F&, const T&>>;
        using U = typename R::value_type;
        return Observable<U>([source, f](const Subscriber<U>& down) {
            source.subscribe(detail::makeThrough<T>(down, [f](const Subscriber<U>& d, const T& value) {
                R mapped;
                try {
                    mapped = f(value);
                } catch (...) {
                    d.onError(std::current_exception());
                    return;
                }
                if (mapped) d.onNext(*mapped);
            }));
        });
    };
}

}  // namespace rx
