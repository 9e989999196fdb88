#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "rx/Event.h"
#include "rx/Observable.h"
#include "rx/Scheduler.h"
#include "rx/SerialDisposable.h"
#include "rx/TimerWorkGuard.h"

namespace rx {

// delay(2):  -1-2---|  ->  ---1-2---|
// Values and the completion arrive `dueTime` seconds later, in order; an
// error arrives at once and drops what was waiting. One timer at a time,
// so order holds on a concurrent scheduler too. A timer whose fire its
// queue dropped (no thread could start for it) is armed again by the next
// event, which goes out with what was waiting. A non-finite `dueTime` ends
// the stream with std::invalid_argument.
inline auto delay(double dueTime, SchedulerPtr scheduler = MainScheduler::instance()) {
    return [dueTime, scheduler]<class T>(const Observable<T>& source) {
        return Observable<T>([source, dueTime, scheduler](const Subscriber<T>& down) {
            if (!std::isfinite(dueTime)) {
                down.onError(makeError(std::invalid_argument("rx::delay: the delay must be a finite number")));
                return;
            }
            struct State : std::enable_shared_from_this<State> {
                std::recursive_mutex mutex;
                std::deque<std::pair<double, Event<T>>> queue;
                bool timerSet = false;
                // Which timer is the one set.
                std::uint64_t armed = 0;
                SerialDisposable timer;
                SchedulerPtr scheduler;
                Subscriber<T> down;

                explicit State(Subscriber<T> d, SchedulerPtr s) : scheduler(std::move(s)), down(std::move(d)) {}

                // With the lock held. The flag is set only once the timer is.
                void armTimer() {
                    const double wait = queue.front().first - scheduler->now();
                    const std::uint64_t number = armed + 1;
                    auto guard = std::make_shared<TimerWorkGuard<State>>(this->weak_from_this(), number);
                    timer.setDisposable(scheduler->scheduleAfter(wait > 0 ? wait : 0.0,
                                                                 [self = this->shared_from_this(), guard] {
                                                                     guard->ran();
                                                                     self->fire();
                                                                 }));
                    armed = number;
                    timerSet = true;
                }
                // The timer's work was let go of without having run.
                void timerLost(std::uint64_t number) {
                    std::lock_guard lock(mutex);
                    if (armed == number) timerSet = false;
                }
                void push(Event<T> event, double due) {
                    std::lock_guard lock(mutex);
                    queue.emplace_back(due, std::move(event));
                    if (!timerSet) armTimer();
                }
                void fire() {
                    std::lock_guard lock(mutex);
                    // Tolerates rounding between the due time and the clock.
                    const double now = scheduler->now() + 1e-9;
                    timerSet = false;
                    while (!queue.empty() && queue.front().first <= now) {
                        auto event = std::move(queue.front().second);
                        queue.pop_front();
                        if (event.isNext()) {
                            down.onNext(*event.element());
                        } else {
                            down.onCompleted();
                        }
                    }
                    if (!queue.empty() && !timerSet) armTimer();
                }
            };
            auto state = std::make_shared<State>(down, scheduler);
            down.add(state->timer.asDisposable());
            source.subscribe(detail::makeThrough<T>(
                down,
                [state, dueTime](const Subscriber<T>&, const T& value) {
                    state->push(Event<T>::next(value), state->scheduler->now() + dueTime);
                },
                [state](const Subscriber<T>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    state->queue.clear();
                    d.onError(std::move(e));
                },
                [state, dueTime](const Subscriber<T>&) {
                    state->push(Event<T>::completed(), state->scheduler->now() + dueTime);
                }));
        });
    };
}

}  // namespace rx
