#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "rx/Event.h"
#include "rx/Observable.h"
#include "rx/Scheduler.h"

namespace rx {

namespace detail {

// Queues events and delivers them in order from work on the scheduler; at
// most one delivery run is scheduled at a time.
template <class T>
class ObserveOnState : public std::enable_shared_from_this<ObserveOnState<T>> {
public:
    ObserveOnState(Subscriber<T> down, SchedulerPtr scheduler)
        : down_(std::move(down)), scheduler_(std::move(scheduler)) {}

    void push(Event<T> event) {
        SchedulerPtr scheduler;
        std::uint64_t run = 0;
        {
            std::lock_guard lock(mutex_);
            if (cancelled_) return;
            queue_.push_back(std::move(event));
            if (running_) return;
            running_ = true;
            run = ++runs_;
            scheduler = scheduler_;
        }
        Disposable handle;
        try {
            handle = scheduler->schedule([self = this->shared_from_this()] { self->drain(); });
        } catch (...) {
            failedToSchedule(run);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            // Kept while that run is the one still to come; one that already
            // ran (at once, on the main thread) has nothing to cancel.
            if (!cancelled_) {
                if (running_ && runs_ == run) pending_ = std::move(handle);
                return;
            }
        }
        handle.dispose();
    }

    // The subscription ended. The pending run is cancelled, which lets go of
    // its closure, and the scheduler is let go: a queue's work no longer
    // holds the queue through a binding that is gone.
    void cancel() {
        Disposable pending;
        SchedulerPtr scheduler;
        std::deque<Event<T>> dropped;
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
            pending = std::move(pending_);
            scheduler = std::move(scheduler_);
            dropped.swap(queue_);
        }
        pending.dispose();
    }

private:
    // The scheduler threw. Either it ran the delivery at once and the
    // subscriber's own exception came out of it (the run is over: it goes to
    // whoever emitted), or the run could not be scheduled (no thread could
    // start for the queue): then no run will come for what is queued, and
    // the stream ends with the failure here rather than holding every later
    // value for a run that never starts.
    void failedToSchedule(std::uint64_t run) {
        const Error error = std::current_exception();
        std::deque<Event<T>> dropped;
        {
            std::lock_guard lock(mutex_);
            if (!running_ || runs_ != run) std::rethrow_exception(error);
            // Nothing else is delivered: later values are dropped, and no
            // run can overlap the error.
            cancelled_ = true;
            running_ = false;
            dropped.swap(queue_);
        }
        down_.onError(error);
    }

    void drain() {
        for (;;) {
            std::optional<Event<T>> event;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty() || down_.isClosed()) {
                    queue_.clear();
                    running_ = false;
                    pending_ = Disposable();
                    return;
                }
                event.emplace(std::move(queue_.front()));
                queue_.pop_front();
            }
            try {
                switch (event->kind()) {
                    case Event<T>::Kind::next:
                        down_.onNext(*event->element());
                        break;
                    case Event<T>::Kind::error:
                        down_.onError(event->error());
                        break;
                    case Event<T>::Kind::completed:
                        down_.onCompleted();
                        break;
                }
            } catch (...) {
                // The subscriber's own exception goes to whoever runs the
                // scheduler; the next value schedules a fresh run.
                std::lock_guard lock(mutex_);
                running_ = false;
                pending_ = Disposable();
                throw;
            }
        }
    }

    Subscriber<T> down_;
    std::mutex mutex_;
    SchedulerPtr scheduler_;
    std::deque<Event<T>> queue_;
    bool running_ = false;
    bool cancelled_ = false;
    // Counts the runs scheduled, so that a handle arriving late is not
    // taken for a newer run's.
    std::uint64_t runs_ = 0;
    Disposable pending_;
};

}  // namespace detail

// observeOn(scheduler): the same events, delivered by the scheduler, in
// order. On MainScheduler::instance() a value sent on the main thread while
// nothing is queued is delivered at once. When the scheduler cannot take
// the delivery (no thread can start for its queue), the stream ends with
// that failure, delivered on the thread that sent the event.
inline auto observeOn(SchedulerPtr scheduler) {
    return [scheduler]<class T>(const Observable<T>& source) {
        return Observable<T>([source, scheduler](const Subscriber<T>& down) {
            auto state = std::make_shared<detail::ObserveOnState<T>>(down, scheduler);
            down.add(Disposable::create([weak = std::weak_ptr(state)] {
                if (auto s = weak.lock()) s->cancel();
            }));
            source.subscribe(detail::makeThrough<T>(
                down, [state](const Subscriber<T>&, const T& value) { state->push(Event<T>::next(value)); },
                [state](const Subscriber<T>&, Error e) { state->push(Event<T>::error(std::move(e))); },
                [state](const Subscriber<T>&) { state->push(Event<T>::completed()); }));
        });
    };
}

}  // namespace rx
