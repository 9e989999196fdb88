#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "rx/Map.h"
#include "rx/Observable.h"
#include "rx/SourcesWithSelector.h"

namespace rx {

namespace detail {

template <class... Ts>
Observable<std::tuple<Ts...>> combineLatestTuple(const Observable<Ts>&... sources) {
    using Tuple = std::tuple<Ts...>;
    constexpr std::size_t count = sizeof...(Ts);
    return Observable<Tuple>([sources...](const Subscriber<Tuple>& down) {
        struct State {
            std::recursive_mutex mutex;
            std::tuple<std::optional<Ts>...> latest;
            std::size_t withValue = 0;
            std::size_t completed = 0;
        };
        auto state = std::make_shared<State>();
        auto subscribeOne = [&]<std::size_t I>(std::integral_constant<std::size_t, I>, const auto& source) {
            using T = std::tuple_element_t<I, Tuple>;
            source.subscribe(detail::makeThrough<T>(
                down,
                [state](const Subscriber<Tuple>& d, const T& value) {
                    std::lock_guard lock(state->mutex);
                    auto& slot = std::get<I>(state->latest);
                    if (!slot) ++state->withValue;
                    slot = value;
                    if (state->withValue < count) return;
                    d.onNext(std::apply([](const auto&... v) { return Tuple(*v...); }, state->latest));
                },
                [state](const Subscriber<Tuple>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [state](const Subscriber<Tuple>& d) {
                    std::lock_guard lock(state->mutex);
                    // A source that ended without a value means nothing can
                    // ever be combined.
                    if (++state->completed == count || !std::get<I>(state->latest)) d.onCompleted();
                }));
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (subscribeOne(std::integral_constant<std::size_t, I>{}, sources), ...);
        }
        (std::index_sequence_for<Ts...>{});
    });
}

}  // namespace detail

// combineLatest(a, b):  a  -1---2-----|
//                       b  ---x----y--|
//                       -> ---(1x)-(2x)-(2y)--|
// Once every source has a value, emits a tuple of the latest values on each
// change. Completes when all sources completed (or one completed without
// ever emitting); the first error ends it.
// With a function as the last argument, emits f(latest...) instead.
// Two to eight sources.
template <class... Args>
requires(sizeof...(Args) >= 2 && sizeof...(Args) <= 9) auto combineLatest(const Args&... args) {
    return detail::joinSources([](const auto&... sources) { return detail::combineLatestTuple(sources...); },
                               args...);
}

// combineLatest(array): the latest value of every source as a vector, once
// each has one. An empty array completes at once.
template <class T>
Observable<std::vector<T>> combineLatest(std::vector<Observable<T>> sources) {
    return Observable<std::vector<T>>([sources = std::move(sources)](const Subscriber<std::vector<T>>& down) {
        if (sources.empty()) {
            down.onCompleted();
            return;
        }
        struct State {
            std::recursive_mutex mutex;
            std::vector<std::optional<T>> latest;
            std::size_t withValue = 0;
            std::size_t completed = 0;
        };
        auto state = std::make_shared<State>();
        state->latest.resize(sources.size());
        const std::size_t count = sources.size();
        for (std::size_t i = 0; i < count; ++i) {
            sources[i].subscribe(detail::makeThrough<T>(
                down,
                [state, i, count](const Subscriber<std::vector<T>>& d, const T& value) {
                    std::lock_guard lock(state->mutex);
                    if (!state->latest[i]) ++state->withValue;
                    state->latest[i] = value;
                    if (state->withValue < count) return;
                    std::vector<T> values;
                    values.reserve(count);
                    for (const auto& v : state->latest) values.push_back(*v);
                    d.onNext(values);
                },
                [state](const Subscriber<std::vector<T>>& d, Error e) {
                    std::lock_guard lock(state->mutex);
                    d.onError(std::move(e));
                },
                [state, i, count](const Subscriber<std::vector<T>>& d) {
                    std::lock_guard lock(state->mutex);
                    if (++state->completed == count || !state->latest[i]) d.onCompleted();
                }));
        }
    });
}

template <class T, class F>
auto combineLatest(std::vector<Observable<T>> sources, F f) {
    return combineLatest(std::move(sources)) | rx::map(std::move(f));
}

}  // namespace rx
