#pragma once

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
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(event));
            if (running_) return;
            running_ = true;
        }
        // Not cancelled on disposal: the run finds the subscriber closed and
        // drops the queue, and it is never far away (no delay).
        scheduler_->schedule([self = this->shared_from_this()] { self->drain(); });
    }

private:
    void drain() {
        for (;;) {
            std::optional<Event<T>> event;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty() || down_.isClosed()) {
                    queue_.clear();
                    running_ = false;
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
                throw;
            }
        }
    }

    Subscriber<T> down_;
    SchedulerPtr scheduler_;
    std::mutex mutex_;
    std::deque<Event<T>> queue_;
    bool running_ = false;
};

}  // namespace detail

// observeOn(scheduler): the same events, delivered by the scheduler, in
// order. On MainScheduler::instance() a value sent on the main thread while
// nothing is queued is delivered at once.
inline auto observeOn(SchedulerPtr scheduler) {
    return [scheduler]<class T>(const Observable<T>& source) {
        return Observable<T>([source, scheduler](const Subscriber<T>& down) {
            auto state = std::make_shared<detail::ObserveOnState<T>>(down, scheduler);
            source.subscribe(detail::makeThrough<T>(
                down, [state](const Subscriber<T>&, const T& value) { state->push(Event<T>::next(value)); },
                [state](const Subscriber<T>&, Error e) { state->push(Event<T>::error(std::move(e))); },
                [state](const Subscriber<T>&) { state->push(Event<T>::completed()); }));
        });
    };
}

}  // namespace rx
