#pragma once

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "rx/Observable.h"

namespace rx {

// just(v):   (v|)     one value, then completion, at subscription time.
template <class T>
Observable<std::decay_t<T>> just(T value) {
    using V = std::decay_t<T>;
    return Observable<V>([value = V(std::move(value))](const Subscriber<V>& s) {
        s.onNext(value);
        s.onCompleted();
    });
}

// from(values):  (abc|)   every value in order, then completion. Stops
// early when the subscriber is disposed from inside a callback.
template <class T>
Observable<T> from(std::vector<T> values) {
    return Observable<T>([values = std::move(values)](const Subscriber<T>& s) {
        for (const auto& value : values) {
            if (s.isClosed()) return;
            s.onNext(value);
        }
        s.onCompleted();
    });
}

template <class T>
Observable<T> from(std::initializer_list<T> values) {
    return from(std::vector<T>(values));
}

// empty():   (|)
template <class T>
Observable<T> empty() {
    return Observable<T>([](const Subscriber<T>& s) { s.onCompleted(); });
}

// never():   ------   no event at all.
template <class T>
Observable<T> never() {
    return Observable<T>();
}

// error(e):  (#)
template <class T>
Observable<T> error(Error e) {
    return Observable<T>([e](const Subscriber<T>& s) { s.onError(e); });
}

}  // namespace rx
