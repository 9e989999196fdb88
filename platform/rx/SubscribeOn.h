#pragma once

#include "rx/Observable.h"
#include "rx/Scheduler.h"

namespace rx {

// subscribeOn(scheduler): the subscription (and so the work a cold source
// does when subscribed) happens on the scheduler. Events arrive on whatever
// thread the source emits them.
inline auto subscribeOn(SchedulerPtr scheduler) {
    return [scheduler]<class T>(const Observable<T>& source) {
        return Observable<T>([source, scheduler](const Subscriber<T>& down) {
            down.add(scheduler->schedule([source, down] { source.subscribe(down); }));
        });
    };
}

}  // namespace rx
