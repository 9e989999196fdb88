/*
 * Pairs the values of several streams by position. A subscription has one State with a queue and a
 * done flag per source; an arriving value joins its source's queue, and once no queue is empty the
 * fronts leave together as one tuple. Values and completions both check whether a finished source
 * has run dry, which ends the result.
 */
#pragma once

#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <tuple>
#include <utility>

#include "rx/Observable.h"
#include "rx/SourcesWithSelector.h"

namespace rx {

namespace detail {

template <class... Ts>
Observable<std::tuple<Ts...>> zipTuple(const Observable<Ts>&... sources) {
    using Tuple = std::tuple<Ts...>;
    return Observable<Tuple>([sources...](const Subscriber<Tuple>& down) {
        struct State {
            std::recursive_mutex mutex;
            std::tuple<std::deque<Ts>...> queues;
            std::array<bool, sizeof...(Ts)> done{};

            // Ends when a finished source has nothing left to pair.
            bool exhausted() {
                // With done {true, false} and queues {[], [x]} the first source makes this true: x
                // can no longer get a partner.
                return [&]<std::size_t... I>(std::index_sequence<I...>) {
                    return ((done[I] && std::get<I>(queues).empty()) || ...);
                }
                (std::index_sequence_for<Ts...>{});
            }
            bool ready() {
                return std::apply([](const auto&... q) { return (!q.empty() && ...); }, queues);
            }
            // Call only when ready() holds, since front() on an empty deque is undefined. The
            // fronts are moved out first, then the used slots are removed.
            Tuple pop() {
                return std::apply(
                    [](auto&... q) {
                        Tuple t(std::move(q.front())...);
                        (q.pop_front(), ...);
                        return t;
                    },
                    queues);
            }
        };
        auto state = std::make_shared<State>();
        auto subscribeOne = [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& source) {
            using T = std::tuple_element_t<I, Tuple>;
            source.subscribe(detail::makeThrough<T>(
                down,
                [state](const Subscriber<Tuple>& d, const T& value) {
                    std::lock_guard lock(state->mutex);
                    std::get<I>(state->queues).push_back(value);
                    // One push completes at most one tuple, since some queue was empty before it.
                    // pop() finishes before onNext starts, so a subscriber that causes another
                    // value finds the queues already advanced.
                    if (state->ready()) d.onNext(state->pop());
                    // A finished source may just have given up its last value: a is done with [1]
                    // queued, b sends x, (1x) goes out and the stream completes.
                    if (state->exhausted()) d.onCompleted();
                },
                [state](const Subscriber<Tuple>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [state](const Subscriber<Tuple>& d) {
                    std::lock_guard lock(state->mutex);
                    state->done[I] = true;
                    if (state->exhausted()) d.onCompleted();
                }));
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (subscribeOne(std::integral_constant<std::size_t, I>{}, sources), ...);
        }
        (std::index_sequence_for<Ts...>{});
    });
}

}  // namespace detail

// zip(a, b):  a  -1--2-----3|
//             b  ---x--y----|
//             -> ---(1x)(2y)|     pairs values by position; ends when a
// finished source has no value left to pair; the first error ends it.
// With a function as the last argument, emits f(values...) instead.
// Two to eight sources.
template <class... Args>
requires(sizeof...(Args) >= 2 && sizeof...(Args) <= 9) auto zip(const Args&... args) {
    return detail::joinSources([](const auto&... sources) { return detail::zipTuple(sources...); }, args...);
}

}  // namespace rx
