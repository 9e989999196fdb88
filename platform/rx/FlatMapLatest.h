/*
 * Follows only the stream made from the newest source value. Each value takes a new number, and
 * inner events pass downstream only while their number is still the latest, so leftovers of a
 * replaced stream are dropped. One lock per subscription guards the number and the two flags that
 * decide completion, and it is held during delivery.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#include "rx/Observable.h"
#include "rx/SerialDisposable.h"

namespace rx {

// flatMapLatest(f):  -a----b-------|     f(a) = --1--2--3|, f(b) = --4|
//                    ---1----(b)-4---|   a new value ends the inner stream
// of the previous one. Completes when the source and the latest inner
// stream have completed; any error ends it.
template <class F>
auto flatMapLatest(F f) {
    return [f = std::move(f)]<class T>(const Observable<T>& source) {
        using U = typename std::decay_t<decltype(rx::asObservable(f(std::declval<const T&>())))>::element_type;
        return Observable<U>([source, f](const Subscriber<U>& down) {
            struct State {
                // Recursive, because a downstream callback may cause another source value or inner
                // event on the same thread while the lock is held.
                std::recursive_mutex mutex;
                std::uint64_t latest = 0;
                bool innerRunning = false;
                bool sourceDone = false;
                SerialDisposable inner;
            };
            auto state = std::make_shared<State>();
            down.add(state->inner.asDisposable());
            source.subscribe(detail::makeThrough<T>(
                down,
                [state, f](const Subscriber<U>& d, const T& value) {
                    Observable<U> next;
                    try {
                        // Called without the lock, so a slow function does not hold up values from
                        // the current inner stream.
                        next = rx::asObservable(f(value));
                    } catch (...) {
                        std::lock_guard lock(state->mutex);
                        d.onError(std::current_exception());
                        return;
                    }
                    std::uint64_t id;
                    {
                        std::lock_guard lock(state->mutex);
                        // From here the previous stream is outdated: if it had number 1 and this
                        // one gets 2, a late event from it fails the comparison below, even before
                        // its subscription is replaced.
                        id = ++state->latest;
                        state->innerRunning = true;
                    }
                    Subscriber<U> innerSub(Observer<U>::make(
                        [state, d, id](const U& v) {
                            std::lock_guard lock(state->mutex);
                            if (state->latest == id) d.onNext(v);
                        },
                        [state, d, id](Error e) {
                            std::lock_guard lock(state->mutex);
                            if (state->latest == id) d.onError(std::move(e));
                        },
                        [state, d, id] {
                            std::lock_guard lock(state->mutex);
                            // A replaced stream must not clear the flag, which by now speaks for
                            // its successor.
                            if (state->latest != id) return;
                            state->innerRunning = false;
                            if (state->sourceDone) d.onCompleted();
                        }));
                    // Stored before subscribing, so that disposing the downstream subscription
                    // also reaches an inner stream that is still inside its subscribe call.
                    state->inner.setDisposable(innerSub.disposable());
                    next.subscribe(innerSub);
                },
                [state](const Subscriber<U>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [state](const Subscriber<U>& d) {
                    std::lock_guard lock(state->mutex);
                    state->sourceDone = true;
                    // Whichever ends last completes the result: here if no inner stream is
                    // running, otherwise the inner completion handler does it on seeing
                    // sourceDone.
                    if (!state->innerRunning) d.onCompleted();
                }));
        });
    };
}

}  // namespace rx
