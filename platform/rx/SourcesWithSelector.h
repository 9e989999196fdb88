#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "rx/Map.h"
#include "rx/Observable.h"

namespace rx::detail {

template <class S>
concept ObservableLike = requires(const S& s) {
    rx::asObservable(s);
};

// The argument form shared by the operators that join several sources
// (combineLatest, zip): two to eight sources, optionally followed by a
// function of their values. `joinTuple` joins the sources into a stream of
// tuples; with a function, each tuple is applied to it.
template <class JoinTuple, class... Args>
auto joinSources(JoinTuple joinTuple, const Args&... args) {
    constexpr std::size_t n = sizeof...(Args);
    const auto& last = std::get<n - 1>(std::tie(args...));
    if constexpr (ObservableLike<std::decay_t<decltype(last)>>) {
        static_assert(n >= 2 && n <= 8, "two to eight sources");
        return joinTuple(rx::asObservable(args)...);
    } else {
        static_assert(n >= 3 && n <= 9, "two to eight sources before the function");
        auto all = std::tie(args...);
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return joinTuple(rx::asObservable(std::get<I>(all))...) |
                   rx::map([f = last](const auto& values) { return std::apply(f, values); });
        }
        (std::make_index_sequence<n - 1>{});
    }
}

}  // namespace rx::detail
