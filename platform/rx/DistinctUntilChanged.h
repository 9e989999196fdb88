#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "rx/Observable.h"

namespace rx {

// distinctUntilChanged():  -1-1-2-2-1-|  ->  -1---2---1-|
// Drops a value equal (==) to the one before it. With `equal(a, b)` the
// caller decides what counts as equal.
template <class Eq = std::equal_to<>>
auto distinctUntilChanged(Eq equal = {}) {
    return [equal = std::move(equal)]<class T>(const Observable<T>& source) {
        return Observable<T>([source, equal](const Subscriber<T>& down) {
            auto last = std::make_shared<std::optional<T>>();
            source.subscribe(detail::makeThrough<T>(down, [last, equal](const Subscriber<T>& d, const T& value) {
                bool same;
                try {
                    same = last->has_value() && equal(**last, value);
                } catch (...) {
                    d.onError(std::current_exception());
                    return;
                }
                if (same) return;
                *last = value;
                d.onNext(value);
            }));
        });
    };
}

}  // namespace rx
