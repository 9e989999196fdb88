#pragma once

#include <memory>

#include "rx/Observable.h"

namespace rx {

// reduce(seed, f):  -1--2--3-|  with seed 0, f = +  ->  ---------(6|)
// Emits only the final accumulation, at completion. An error passes through
// and nothing is emitted.
template <class A, class F>
auto reduce(A seed, F accumulator) {
    return [seed = std::move(seed), accumulator = std::move(accumulator)]<class T>(const Observable<T>& source) {
        return Observable<A>([source, seed, accumulator](const Subscriber<A>& down) {
            auto state = std::make_shared<A>(seed);
            source.subscribe(detail::makeThrough<T>(
                down,
                [state, accumulator](const Subscriber<A>& d, const T& value) {
                    try {
                        *state = accumulator(*state, value);
                    } catch (...) {
                        d.onError(std::current_exception());
                    }
                },
                detail::ForwardError{},
                [state](const Subscriber<A>& d) {
                    d.onNext(*state);
                    d.onCompleted();
                }));
        });
    };
}

}  // namespace rx
