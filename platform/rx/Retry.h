/*
 * Passes values and completion straight to the downstream subscriber, and answers an error with a
 * new subscription to the source while attempts remain. Each attempt gets its own subscriber,
 * placed in a serial disposable tied to the downstream one, so closing downstream ends the current
 * attempt. Two flags under the mutex turn an error raised during subscribing into another pass of
 * the loop.
 */
#pragma once

#include <limits>
#include <memory>
#include <mutex>

#include "rx/Observable.h"
#include "rx/SerialDisposable.h"

namespace rx {

namespace detail {

// Resubscribes after an error until `maxAttempts` subscriptions have
// failed. A source that fails synchronously is retried in a loop, not by
// recursion.
template <class T>
class RetryState : public std::enable_shared_from_this<RetryState<T>> {
public:
    RetryState(Observable<T> source, Subscriber<T> down, long long maxAttempts)
        : source_(std::move(source)), down_(std::move(down)), left_(maxAttempts) {
        down_.add(current_.asDisposable());
    }

    void subscribeNext() {
        {
            std::lock_guard lock(mutex_);
            // A source that fails inside subscribe() gets here from its own error callback;
            // setting the flag lets the outer loop resubscribe once that call returns, so the
            // stack does not grow.
            if (subscribing_) {
                again_ = true;
                return;
            }
            subscribing_ = true;
        }
        for (;;) {
            std::weak_ptr<RetryState> weak = this->shared_from_this();
            auto down = down_;
            Subscriber<T> up(Observer<T>::make([down](const T& v) { down.onNext(v); },
                                               [weak, down](Error e) {
                                                   auto self = weak.lock();
                                                   if (self && self->retryAfter()) {
                                                       self->subscribeNext();
                                                   } else {
                                                       down.onError(std::move(e));
                                                   }
                                               },
                                               [down] { down.onCompleted(); }));
            // The attempt's subscriber keeps this state alive, since the error callback holds it
            // only weakly.
            up.add(Disposable::create([keep = this->shared_from_this()] {}));
            // Set before subscribing, so that downstream can cancel a source that emits
            // synchronously.
            current_.setDisposable(up.disposable());
            source_.subscribe(up);
            std::lock_guard lock(mutex_);
            if (!again_) {
                subscribing_ = false;
                return;
            }
            again_ = false;
        }
    }

private:
    bool retryAfter() {
        std::lock_guard lock(mutex_);
        if (down_.isClosed()) return false;
        // The first subscription counts too: with 3, the errors leave 2, 1 and 0, and the third is
        // passed on.
        return --left_ > 0;
    }

    Observable<T> source_;
    Subscriber<T> down_;
    SerialDisposable current_;
    std::mutex mutex_;
    long long left_;
    bool subscribing_ = false;
    bool again_ = false;
};

}  // namespace detail

// retry():   subscribes again after every error, without end.
// retry(3):  at most 3 subscriptions in all; the third error goes on.
//   -1-#  with retry(2)  ->  -1--1-#
inline auto retry(long long maxAttempts = std::numeric_limits<long long>::max()) {
    return [maxAttempts]<class T>(const Observable<T>& source) {
        return Observable<T>([source, maxAttempts](const Subscriber<T>& down) {
            std::make_shared<detail::RetryState<T>>(source, down, maxAttempts)->subscribeNext();
        });
    };
}

}  // namespace rx
