/*
 * Holds back the latest value of a stream until a quiet period has passed. Every subscription gets
 * its own State, shared by the source's callbacks and the timer's work. Each value overwrites the
 * pending one, takes a new id and replaces the timer; the timer or the completion then takes the
 * value out, whichever comes first, so it goes on once.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "rx/Observable.h"
#include "rx/Scheduler.h"
#include "rx/SerialDisposable.h"

namespace rx {

// debounce(2):  -1-2-----3---|  ->  ------2-----3-|
// A value goes on once `dueTime` seconds pass without a newer one. At
// completion a waiting value goes on at once; an error drops it.
// Per value: one scheduled timer (the previous one is cancelled).
inline auto debounce(double dueTime, SchedulerPtr scheduler = MainScheduler::instance()) {
    return [dueTime, scheduler]<class T>(const Observable<T>& source) {
        return Observable<T>([source, dueTime, scheduler](const Subscriber<T>& down) {
            struct State {
                // Held while calling downstream, so it must be recursive: a subscriber whose
                // onNext feeds the source again re-enters on the same thread.
                std::recursive_mutex mutex;
                std::optional<T> pending;
                std::uint64_t id = 0;
                SerialDisposable timer;
            };
            auto state = std::make_shared<State>();
            down.add(state->timer.asDisposable());
            source.subscribe(detail::makeThrough<T>(
                down,
                [state, dueTime, scheduler](const Subscriber<T>& d, const T& value) {
                    std::lock_guard lock(state->mutex);
                    state->pending = value;
                    const auto id = ++state->id;
                    state->timer.setDisposable(scheduler->scheduleAfter(dueTime, [state, d, id] {
                        std::lock_guard lock(state->mutex);
                        // Cancelling can come too late for work already waiting on the mutex.
                        // After values 1 and 2, the first timer carries id 1, finds the state at 2
                        // and leaves the value to the second timer.
                        if (state->id != id || !state->pending) return;
                        T value = std::move(*state->pending);
                        // Emptied before the call: resetting afterwards would wipe a value pushed
                        // from inside onNext.
                        state->pending.reset();
                        d.onNext(value);
                    }));
                },
                [state](const Subscriber<T>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    state->pending.reset();
                    d.onError(std::move(e));
                },
                [state](const Subscriber<T>& d) {
                    std::lock_guard lock(state->mutex);
                    if (state->pending) {
                        T value = std::move(*state->pending);
                        state->pending.reset();
                        d.onNext(value);
                    }
                    d.onCompleted();
                }));
        });
    };
}

}  // namespace rx
