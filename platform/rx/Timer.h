#pragma once

#include <memory>
#include <stdexcept>

#include "rx/Observable.h"
#include "rx/Scheduler.h"

namespace rx {

// timer(3):     ---(0|)          one 0 after `dueTime` seconds, then completion.
// timer(3, 2):  ---0-1-2-3...    0 after `dueTime`, then one more every `period`.
// interval(2):  --0-1-2-3...     the same as timer(period, period).
// Time is the scheduler's (the main queue's clock). The scheduled work holds
// the scheduler until the stream ends or is disposed: a queue's timer is
// dropped with its queue, and a serial queue's scheduler may be held by the
// stream alone.
inline Observable<int> timer(double dueTime, SchedulerPtr scheduler = MainScheduler::instance()) {
    return Observable<int>([dueTime, scheduler](const Subscriber<int>& s) {
        s.add(scheduler->scheduleAfter(dueTime, [s, scheduler] {
            s.onNext(0);
            s.onCompleted();
        }));
    });
}

inline Observable<int> timer(double dueTime, double period, SchedulerPtr scheduler = MainScheduler::instance()) {
    return Observable<int>([dueTime, period, scheduler](const Subscriber<int>& s) {
        if (!(period > 0.0)) {
            s.onError(makeError(std::invalid_argument("rx::timer: the period must be positive")));
            return;
        }
        auto count = std::make_shared<int>(0);
        auto tick = [s, count, scheduler] { s.onNext((*count)++); };
        if (dueTime == period) {
            s.add(scheduler->schedulePeriodic(period, tick));
            return;
        }
        s.add(scheduler->scheduleAfter(dueTime, [s, scheduler, period, tick] {
            tick();
            s.add(scheduler->schedulePeriodic(period, tick));
        }));
    });
}

inline Observable<int> interval(double period, SchedulerPtr scheduler = MainScheduler::instance()) {
    return timer(period, period, std::move(scheduler));
}

}  // namespace rx
