/*
 * Drops a given number of values from the start of a stream.
 */
#pragma once

#include <memory>

#include "rx/Observable.h"

namespace rx {

// skip(2):  -1-2-3-4-|  ->  -----3-4-|
inline auto skip(int count) {
    return [count]<class T>(const Observable<T>& source) {
        return Observable<T>([source, count](const Subscriber<T>& down) {
            // Created per subscription, so each subscriber skips its own first values; with 2, the
            // third value is the first passed on, and zero or less skips nothing.
            auto left = std::make_shared<int>(count);
            source.subscribe(detail::makeThrough<T>(down, [left](const Subscriber<T>& d, const T& value) {
                if (*left > 0) {
                    --*left;
                    return;
                }
                d.onNext(value);
            }));
        });
    };
}

}  // namespace rx
