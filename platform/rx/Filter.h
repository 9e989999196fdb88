#pragma once

#include "rx/Observable.h"

namespace rx {

// filter(p):  -1--2--3--4-|  with p = even  ->  ----2-----4-|
// An exception thrown by `p` ends the stream with that error.
// Per value: one call of `p`, no allocation.
template <class P>
auto filter(P predicate) {
    return [predicate = std::move(predicate)]<class T>(const Observable<T>& source) {
        return Observable<T>([source, predicate](const Subscriber<T>& down) {
            source.subscribe(detail::makeThrough<T>(down, [predicate](const Subscriber<T>& d, const T& value) {
                bool pass;
                try {
                    pass = predicate(value);
                } catch (...) {
                    d.onError(std::current_exception());
                    return;
                }
                if (pass) d.onNext(value);
            }));
        });
    };
}

}  // namespace rx
