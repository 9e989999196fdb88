#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <type_traits>

#include "rx/Observable.h"
#include "rx/SerialDisposable.h"

namespace rx {

namespace detail {

// Runs the inner streams one after another. Inner streams that complete
// synchronously are chained in a loop, not by recursion.
template <class T, class U, class F>
class ConcatMapState : public std::enable_shared_from_this<ConcatMapState<T, U, F>> {
public:
    ConcatMapState(Subscriber<U> down, F f) : down_(std::move(down)), f_(std::move(f)) {
        down_.add(inner_.asDisposable());
    }

    void push(const T& value) {
        std::lock_guard lock(mutex_);
        queue_.push_back(value);
        if (!innerRunning_) startNext();
    }
    void sourceCompleted() {
        std::lock_guard lock(mutex_);
        sourceDone_ = true;
        if (!innerRunning_ && queue_.empty()) down_.onCompleted();
    }
    void fail(Error e) {
        std::lock_guard lock(mutex_);
        down_.onError(std::move(e));
    }

private:
    // Called with the lock held.
    void startNext() {
        if (starting_) {
            again_ = true;
            return;
        }
        starting_ = true;
        do {
            again_ = false;
            if (queue_.empty()) {
                innerRunning_ = false;
                if (sourceDone_) down_.onCompleted();
                break;
            }
            innerRunning_ = true;
            T value = std::move(queue_.front());
            queue_.pop_front();
            Observable<U> next;
            try {
                next = rx::asObservable(f_(value));
            } catch (...) {
                down_.onError(std::current_exception());
                break;
            }
            // The inner subscriber holds this state until the inner stream
            // ends or is disposed.
            auto self = this->shared_from_this();
            Subscriber<U> innerSub(Observer<U>::make(
                [self](const U& v) {
                    std::lock_guard lock(self->mutex_);
                    self->down_.onNext(v);
                },
                [self](Error e) { self->fail(std::move(e)); }, [self] { self->innerCompleted(); }));
            inner_.setDisposable(innerSub.disposable());
            next.subscribe(innerSub);
        } while (again_);
        starting_ = false;
    }

    void innerCompleted() {
        std::lock_guard lock(mutex_);
        startNext();
    }

    Subscriber<U> down_;
    F f_;
    std::recursive_mutex mutex_;
    std::deque<T> queue_;
    SerialDisposable inner_;
    bool innerRunning_ = false;
    bool sourceDone_ = false;
    bool starting_ = false;
    bool again_ = false;
};

}  // namespace detail

// concatMap(f):  -a-b------|       f(a) = --1--2|, f(b) = -3|
//                ---1--2-3-|       inner streams one at a time, in order;
// values arriving meanwhile wait. Completes when the source and the last
// inner stream have completed; any error ends it.
template <class F>
auto concatMap(F f) {
    return [f = std::move(f)]<class T>(const Observable<T>& source) {
        using U = typename std::decay_t<decltype(rx::asObservable(f(std::declval<const T&>())))>::element_type;
        return Observable<U>([source, f](const Subscriber<U>& down) {
            auto state = std::make_shared<detail::ConcatMapState<T, U, F>>(down, f);
            source.subscribe(detail::makeThrough<T>(
                down, [state](const Subscriber<U>&, const T& value) { state->push(value); },
                [state](const Subscriber<U>&, Error e) { state->fail(std::move(e)); },
                [state](const Subscriber<U>&) { state->sourceCompleted(); }));
        });
    };
}

}  // namespace rx
