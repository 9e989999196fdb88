#pragma once

#include <tuple>
#include <vector>

#include "rx/Observable.h"

namespace rx {

// startWith(a, b):   ---1--2-|  ->  (ab)---1--2-|
// The given values go first, synchronously at subscription.
template <class... Vs>
auto startWith(Vs... values) {
    return [values = std::make_tuple(std::move(values)...)]<class T>(const Observable<T>& source) {
        auto first = std::apply([](const auto&... v) { return std::vector<T>{T(v)...}; }, values);
        return Observable<T>([source, first](const Subscriber<T>& s) {
            for (const auto& value : first) {
                if (s.isClosed()) return;
                s.onNext(value);
            }
            source.subscribe(s);
        });
    };
}

}  // namespace rx
