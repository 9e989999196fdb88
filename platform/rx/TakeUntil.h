/*
 * Ends one stream when another emits. Each subscription makes two upstream subscribers feeding the
 * same `down`, both tied to it, so whichever ends it first disposes the other through its
 * teardown. Their handlers share one lock, because the two sources may emit from different
 * threads.
 */
#pragma once

#include <memory>
#include <mutex>

#include "rx/Observable.h"

namespace rx {

// takeUntil(other):  source -1-2-3-4-|
//                    other  ----x-----
//                    result -1-(2|)      (completes at other's first value)
// Other's completion changes nothing; its error ends the result.
template <class O>
auto takeUntil(O other) {
    return [other = rx::asObservable(other)]<class T>(const Observable<T>& source) {
        using U = typename decltype(other)::element_type;
        return Observable<T>([source, other](const Subscriber<T>& down) {
            // Without it, a completion could reach `d` while another thread is still inside
            // `onNext`. Recursive, since a callback under `d.onNext` may make `other` emit on the
            // same thread.
            auto lock = std::make_shared<std::recursive_mutex>();
            other.subscribe(detail::makeThrough<U>(
                down,
                [lock](const Subscriber<T>& d, const U&) {
                    std::lock_guard guard(*lock);
                    d.onCompleted();
                },
                [lock](const Subscriber<T>& d, Error e) {
                    std::lock_guard guard(*lock);
                    d.onError(std::move(e));
                },
                [](const Subscriber<T>&) {}));
            // Subscribed second: if `other` already fired during its own subscribe, `down` is
            // disposed and `makeThrough` yields a closed subscriber, so no source value passes.
            source.subscribe(detail::makeThrough<T>(
                down,
                [lock](const Subscriber<T>& d, const T& value) {
                    std::lock_guard guard(*lock);
                    d.onNext(value);
                },
                [lock](const Subscriber<T>& d, Error e) {
                    std::lock_guard guard(*lock);
                    d.onError(std::move(e));
                },
                [lock](const Subscriber<T>& d) {
                    std::lock_guard guard(*lock);
                    d.onCompleted();
                }));
        });
    };
}

}  // namespace rx
