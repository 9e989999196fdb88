/*
 * Subscribes to all sources in list order and forwards their events to one subscriber under a
 * shared lock. A count of sources still running decides when the result completes.
 */
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "rx/Observable.h"

namespace rx {

// merge(a, b):  a  -1---3-|
//               b  --2-----4|
//               -> -12--3--4|    values as they come; completes when all
// sources have completed; the first error ends it. Deliveries from sources
// on different threads are serialised.
template <class T>
Observable<T> merge(std::vector<Observable<T>> sources) {
    return Observable<T>([sources = std::move(sources)](const Subscriber<T>& down) {
        // With no source, nothing would ever bring the count down to zero, so completion is sent
        // here.
        if (sources.empty()) {
            down.onCompleted();
            return;
        }
        struct State {
            std::recursive_mutex mutex;
            std::size_t running;
        };
        auto state = std::make_shared<State>();
        // Set in full before the first subscribe: two sources that complete at once go 2, 1, 0,
        // whereas counting along the way would complete after the first.
        state->running = sources.size();
        for (const auto& source : sources) {
            source.subscribe(detail::makeThrough<T>(
                down,
                [state](const Subscriber<T>& d, const T& value) {
                    std::lock_guard lock(state->mutex);
                    d.onNext(value);
                },
                [state](const Subscriber<T>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [state](const Subscriber<T>& d) {
                    std::lock_guard lock(state->mutex);
                    if (--state->running == 0) d.onCompleted();
                }));
        }
    });
}

// Takes the element type from the first argument; the others must convert to streams of that same
// type.
template <class S, class... More>
requires(sizeof...(More) > 0) auto merge(const S& first, const More&... more) {
    using T = typename decltype(rx::asObservable(first))::element_type;
    return merge(std::vector<Observable<T>>{rx::asObservable(first), rx::asObservable(more)...});
}

}  // namespace rx
