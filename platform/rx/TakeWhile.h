#pragma once

#include "rx/Observable.h"

namespace rx {

// takeWhile(p):  -1-2-5-3-|  with p = x < 4  ->  -1-2-|
// Completes at the first value that fails `p` (that value is dropped).
template <class P>
auto takeWhile(P predicate) {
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
                if (pass) {
                    d.onNext(value);
                } else {
                    d.onCompleted();
                }
            }));
        });
    };
}

}  // namespace rx
