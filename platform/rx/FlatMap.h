/*
 * Runs one inner stream per source value and passes all their events to a single subscriber, one
 * at a time under a lock. The state shared by a subscription holds that lock, a count of
 * unfinished streams and the inner subscriptions, which are tied to the downstream one. An inner
 * stream has to be counted and registered before it is subscribed, because it may finish during
 * that call.
 */
#pragma once

#include <memory>
#include <mutex>
#include <type_traits>

#include "rx/CompositeDisposable.h"
#include "rx/Observable.h"

namespace rx {

// flatMap(f):  -a----b-----|        f(a) = --1--2|, f(b) = -3|
//              ---1--23----|        every inner stream runs, merged.
// Completes when the source and every inner stream have completed; any
// error ends it. An exception from `f` ends it with that error.
template <class F>
auto flatMap(F f) {
    return [f = std::move(f)]<class T>(const Observable<T>& source) {
        using U = typename std::decay_t<decltype(rx::asObservable(f(std::declval<const T&>())))>::element_type;
        return Observable<U>([source, f](const Subscriber<U>& down) {
            struct State {
                // Recursive because events are delivered with the lock held: a callback that makes
                // another value arrive on the same thread locks it again.
                std::recursive_mutex mutex;
                int running = 1;  // the source counts as one
                CompositeDisposable inner;
            };
            auto state = std::make_shared<State>();
            down.add(state->inner.asDisposable());
            auto finishOne = [state](const Subscriber<U>& d) {
                std::lock_guard lock(state->mutex);
                // With two inner streams the count climbs 1, 2, 3; the source's end makes it 2,
                // and the last inner end reaches 0.
                if (--state->running == 0) d.onCompleted();
            };
            source.subscribe(detail::makeThrough<T>(
                down,
                [state, f, finishOne](const Subscriber<U>& d, const T& value) {
                    Observable<U> next;
                    try {
                        next = rx::asObservable(f(value));
                    } catch (...) {
                        std::lock_guard lock(state->mutex);
                        d.onError(std::current_exception());
                        return;
                    }
                    {
                        std::lock_guard lock(state->mutex);
                        // Counted before subscribing: an inner stream that completes at once would
                        // otherwise take the count from 1 to 0 while the source still runs.
                        ++state->running;
                    }
                    Subscriber<U> innerSub(Observer<U>::make(
                        [state, d](const U& v) {
                            std::lock_guard lock(state->mutex);
                            d.onNext(v);
                        },
                        [state, d](Error e) {
                            std::lock_guard lock(state->mutex);
                            d.onError(std::move(e));
                        },
                        [d, finishOne] { finishOne(d); }));
                    const auto key = state->inner.insert(innerSub.disposable());
                    // Weak, since the state owns the composite that holds this inner subscription;
                    // a strong pointer could make the state keep itself alive.
                    std::weak_ptr<State> weak = state;
                    innerSub.add(Disposable::create([weak, key] {
                        if (auto s = weak.lock()) s->inner.remove(key);
                    }));
                    next.subscribe(innerSub);
                },
                [state](const Subscriber<U>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                finishOne));
        });
    };
}

}  // namespace rx
