/*
 * Operators that replace a stream's error with another stream, one last value or a plain
 * completion. Each returns a function from a source to a new Observable, and the source is
 * subscribed to only inside that Observable's subscribe function. Values pass through unchanged
 * until the error.
 */
#pragma once

#include "rx/Observable.h"
#include "rx/SerialDisposable.h"

namespace rx {

// catch_(handler):  -1-2-#          with handler = e -> (-8-9|)
//                   -1-2--8-9|      the stream from the handler takes over.
// An exception from `handler` ends the stream with that error.
template <class H>
auto catch_(H handler) {
    // The lambdas that hold `handler` are not mutable, so it must be callable as const.
    return [handler = std::move(handler)]<class T>(const Observable<T>& source) {
        return Observable<T>([source, handler](const Subscriber<T>& down) {
            // Holds the source's subscription first and the fallback's later, so the one entry
            // added to `down` covers whichever is running.
            SerialDisposable current;
            down.add(current.asDisposable());
            auto up = Subscriber<T>(Observer<T>::make([down](const T& value) { down.onNext(value); },
                                                      [down, handler, current](Error e) {
                                                          Observable<T> fallback;
                                                          try {
                                                              fallback = rx::asObservable(handler(e));
                                                          } catch (...) {
                                                              // The handler's exception takes the place of `e`,
                                                              // and no fallback is started.
                                                              down.onError(std::current_exception());
                                                              return;
                                                          }
                                                          // The fallback gets its own subscriber, forwarding into down.
                                                          auto next = Subscriber<T>(Observer<T>::make(
                                                              [down](const T& v) { down.onNext(v); },
                                                              [down](Error e2) { down.onError(std::move(e2)); },
                                                              [down] { down.onCompleted(); }));
                                                          // Set before subscribing, since the fallback may
                                                          // emit during subscribe() and `down` must already be
                                                          // able to cancel it. Its errors go straight to
                                                          // `down`: the handler runs for the source's error,
                                                          // not for a second one.
                                                          current.setDisposable(next.disposable());
                                                          fallback.subscribe(next);
                                                      },
                                                      [down] { down.onCompleted(); }));
            // Must come before subscribe(): a source that fails at once installs the fallback in
            // `current` during that call, and setting `up` afterwards would displace it.
            current.setDisposable(up.disposable());
            source.subscribe(up);
        });
    };
}

// catchAndReturn(v):  -1-2-#  ->  -1-2-(v|)
template <class V>
auto catchAndReturn(V value) {
    return [value = std::move(value)]<class T>(const Observable<T>& source) {
        return Observable<T>([source, value](const Subscriber<T>& down) {
            source.subscribe(detail::makeThrough<T>(
                down, [](const Subscriber<T>& d, const T& v) { d.onNext(v); },
                [value](const Subscriber<T>& d, Error) {
                    // Converted only here, where the stream's type is known: an int 0 given to a
                    // stream of double is emitted as 0.0.
                    d.onNext(T(value));
                    d.onCompleted();
                }));
        });
    };
}

// completeOnError():  -1-2-#  ->  -1-2-|     the error is swallowed.
inline auto completeOnError() {
    return []<class T>(const Observable<T>& source) {
        return Observable<T>([source](const Subscriber<T>& down) {
            source.subscribe(detail::makeThrough<T>(
                down, [](const Subscriber<T>& d, const T& v) { d.onNext(v); },
                [](const Subscriber<T>& d, Error) { d.onCompleted(); }));
        });
    };
}

}  // namespace rx
