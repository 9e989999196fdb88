#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "rx/Observable.h"
#include "rx/Scheduler.h"
#include "rx/SerialDisposable.h"
#include "rx/TimerWorkGuard.h"

namespace rx {

// throttle(3):          -1-2-3-----4-|  ->  -1---3-----4-|
// throttle(3, false):   -1-2-3-----4-|  ->  -1---------4-|
// The first value goes on at once; then at most one value per `dueTime`
// seconds. With `latest`, the last value that arrived inside a window goes
// on when the window closes (and a completion waits for it); without, such
// values are dropped.
inline auto throttle(double dueTime, bool latest = true, SchedulerPtr scheduler = MainScheduler::instance()) {
    return [dueTime, latest, scheduler]<class T>(const Observable<T>& source) {
        return Observable<T>([source, dueTime, latest, scheduler](const Subscriber<T>& down) {
            struct State {
                std::recursive_mutex mutex;
                std::optional<T> unsent;
                std::optional<double> lastSent;
                bool completeAfterSend = false;
                SerialDisposable timer;
                // Which window timer is the one set.
                std::uint64_t window = 0;

                // A window timer's work was let go of without having run
                // (its queue dropped the fire): the value waiting for it is
                // dropped as a newer one would replace it, so that the next
                // value is not left waiting for a window that never closes.
                void timerLost(std::uint64_t lost) {
                    std::lock_guard lock(mutex);
                    if (window == lost) unsent.reset();
                }
            };
            auto state = std::make_shared<State>();
            down.add(state->timer.asDisposable());
            source.subscribe(detail::makeThrough<T>(
                down,
                [state, dueTime, latest, scheduler](const Subscriber<T>& d, const T& value) {
                    std::lock_guard lock(state->mutex);
                    if (state->unsent) {  // a window is closing: the newest value waits for it
                        state->unsent = value;
                        return;
                    }
                    const double now = scheduler->now();
                    if (!state->lastSent || now - *state->lastSent >= dueTime) {
                        state->lastSent = now;
                        d.onNext(value);
                        return;
                    }
                    if (!latest) return;
                    const double wait = *state->lastSent + dueTime - now;
                    const std::uint64_t window = state->window + 1;
                    auto guard = std::make_shared<TimerWorkGuard<State>>(state, window);
                    state->timer.setDisposable(scheduler->scheduleAfter(wait, [state, d, scheduler, guard] {
                        guard->ran();
                        std::lock_guard lock(state->mutex);
                        if (state->unsent) {
                            T next = std::move(*state->unsent);
                            state->unsent.reset();
                            state->lastSent = scheduler->now();
                            d.onNext(next);
                        }
                        if (state->completeAfterSend) d.onCompleted();
                    }));
                    // Only once the timer is set: a value waits for a window
                    // that will close.
                    state->window = window;
                    state->unsent = value;
                },
                [state](const Subscriber<T>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [state](const Subscriber<T>& d) {
                    std::lock_guard lock(state->mutex);
                    if (state->unsent) {
                        state->completeAfterSend = true;
                    } else {
                        d.onCompleted();
                    }
                }));
        });
    };
}

}  // namespace rx
