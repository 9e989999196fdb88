#pragma once

#include <memory>
#include <optional>
#include <type_traits>

#include "rx/Observable.h"

namespace rx {

// scan(seed, f):  -1--2--3-|  with seed 0, f = +  ->  -1--3--6-|
// Emits every intermediate accumulation. An exception from `f` ends the
// stream with that error.
template <class A, class F>
auto scan(A seed, F accumulator) {
    return [seed = std::move(seed), accumulator = std::move(accumulator)]<class T>(const Observable<T>& source) {
        return Observable<A>([source, seed, accumulator](const Subscriber<A>& down) {
            auto state = std::make_shared<A>(seed);
            source.subscribe(detail::makeThrough<T>(down, [state, accumulator](const Subscriber<A>& d, const T& value) {
                try {
                    *state = accumulator(*state, value);
                } catch (...) {
                    d.onError(std::current_exception());
                    return;
                }
                d.onNext(*state);
            }));
        });
    };
}

}  // namespace rx
