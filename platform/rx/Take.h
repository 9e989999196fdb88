#pragma once

#include <memory>

#include "rx/Just.h"
#include "rx/Observable.h"

namespace rx {

// take(2):  -1-2-3-|  ->  -1-(2|)
// Completes after `count` values and ends the source subscription;
// take(0) completes at once without subscribing.
inline auto take(int count) {
    return [count]<class T>(const Observable<T>& source) {
        if (count <= 0) return rx::empty<T>();
        return Observable<T>([source, count](const Subscriber<T>& down) {
            auto left = std::make_shared<int>(count);
            source.subscribe(detail::makeThrough<T>(down, [left](const Subscriber<T>& d, const T& value) {
                if (*left <= 0) return;
                --*left;
                d.onNext(value);
                if (*left == 0) d.onCompleted();
            }));
        });
    };
}

}  // namespace rx
