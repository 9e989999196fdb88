#pragma once

#include <functional>
#include <type_traits>

#include "rx/Observable.h"

namespace rx {

// create<T>(f): runs `f(observer)` for each subscription; the Disposable it
// returns is disposed when the subscription ends (by disposal, error or
// completion). The observer ignores anything sent after the end.
template <class T, class F>
Observable<T> create(F subscribe) {
    return Observable<T>(
        [subscribe = std::move(subscribe)](const Subscriber<T>& s) { s.add(subscribe(s.asObserver())); });
}

// deferred(factory): builds a fresh stream for each subscription. An
// exception from `factory` becomes the subscription's error.
template <class F>
auto deferred(F factory) {
    using O = std::decay_t<decltype(rx::asObservable(factory()))>;
    using T = typename O::element_type;
    return Observable<T>([factory = std::move(factory)](const Subscriber<T>& s) {
        O source;
        try {
            source = rx::asObservable(factory());
        } catch (...) {
            s.onError(std::current_exception());
            return;
        }
        source.subscribe(s);
    });
}

}  // namespace rx
