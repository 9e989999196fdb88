// Throughput of the hot path every screen uses (relay -> map -> filter ->
// subscribe), the cost of subscribing and disposing such a chain, and heap
// allocations per event, counted by replacing the global operator new.
//
// Each chain benchmark also runs its reference in the same process for the
// same number of events: the chain written by hand as three nested
// std::function calls. The counter `x_std::function` is the chain's time
// divided by the reference's, so a loaded machine moves both alike.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "rx/BehaviorRelay.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/PublishRelay.h"

namespace {
std::atomic<long long> allocations{0};
}  // namespace

// The replacement pairs malloc with free; GCC cannot see that through the
// inlined operators and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

// relay -> map -> filter -> subscribe, written as nested calls. The
// functions are made opaque to the optimiser so that each stays a real
// indirect call, as the hand-written version in a program would be.
struct NestedFunctions {
    explicit NestedFunctions(long long& sum) {
        sink = [&sum](int v) { sum += v; };
        filter = [this](int v) {
            if ((v & 1) == 0) sink(v);
        };
        map = [this](int v) { filter(v * 3); };
        benchmark::DoNotOptimize(&sink);
        benchmark::DoNotOptimize(&filter);
        benchmark::DoNotOptimize(&map);
    }
    std::function<void(int)> sink;
    std::function<void(int)> filter;
    std::function<void(int)> map;
};

// One event into each chain. Out of line so that a callgrind profile counts
// the instructions per event of each (bench/callgrind-cost.py feed).
[[gnu::noinline]] void feedReference(const NestedFunctions& chain, int value) {
    chain.map(value);
}
template <class Relay>
[[gnu::noinline]] void feedRelay(const Relay& relay, int value) {
    relay.accept(value);
}

// Time of `events` events through the reference chain, in seconds.
double referenceSeconds(long long events) {
    long long sum = 0;
    NestedFunctions chain(sum);
    int value = 0;
    const auto start = Clock::now();
    for (long long i = 0; i < events; ++i) feedReference(chain, value++);
    const auto end = Clock::now();
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(end - start).count();
}

template <class Relay>
void relayMapFilterSubscribe(benchmark::State& state, Relay relay) {
    long long sum = 0;
    auto subscription = (relay | rx::map([](int v) { return v * 3; }) | rx::filter([](int v) {
                             return (v & 1) == 0;
                         })).subscribe([&sum](int v) { sum += v; });
    int value = 0;
    const long long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) feedRelay(relay, value++);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long long allocated = allocations.load() - before;
    benchmark::DoNotOptimize(sum);
    subscription.dispose();
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/event"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["x_std::function"] = seconds / referenceSeconds(state.iterations());
}

void BM_PublishRelayMapFilterSubscribe(benchmark::State& state) {
    relayMapFilterSubscribe(state, rx::PublishRelay<int>());
}
BENCHMARK(BM_PublishRelayMapFilterSubscribe);

void BM_BehaviorRelayMapFilterSubscribe(benchmark::State& state) {
    relayMapFilterSubscribe(state, rx::BehaviorRelay<int>(0));
}
BENCHMARK(BM_BehaviorRelayMapFilterSubscribe);

// The reference alone, for the absolute figure.
void BM_NestedStdFunctionReference(benchmark::State& state) {
    long long sum = 0;
    NestedFunctions chain(sum);
    int value = 0;
    for (auto _ : state) feedReference(chain, value++);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NestedStdFunctionReference);

// Four observers on one relay: the per-observer share of a delivery.
void BM_PublishRelayFanOutToFour(benchmark::State& state) {
    rx::PublishRelay<int> relay;
    long long sum = 0;
    std::vector<rx::Disposable> subscriptions;
    for (int i = 0; i < 4; ++i) subscriptions.push_back(relay.asObservable().subscribe([&sum](int v) { sum += v; }));
    int value = 0;
    const long long before = allocations.load();
    for (auto _ : state) relay.accept(value++);
    const long long allocated = allocations.load() - before;
    benchmark::DoNotOptimize(sum);
    for (auto& d : subscriptions) d.dispose();
    state.SetItemsProcessed(state.iterations() * 4);
    state.counters["allocs/event"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PublishRelayFanOutToFour);

// What a reused cell pays for each binding: subscribe the chain, dispose it.
// The reference is the wiring of the hand-written chain: its three
// functions built in one heap block and freed.
void BM_SubscribeAndDisposeChain(benchmark::State& state) {
    rx::PublishRelay<int> relay;
    auto chain = relay | rx::map([](int v) { return v * 3; }) | rx::filter([](int v) { return (v & 1) == 0; });
    long long sum = 0;
    const long long before = allocations.load();
    const auto start = Clock::now();
    for (auto _ : state) {
        auto d = chain.subscribe([&sum](int v) { sum += v; });
        d.dispose();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long long allocated = allocations.load() - before;
    benchmark::DoNotOptimize(sum);

    const auto referenceStart = Clock::now();
    for (long long i = 0; i < state.iterations(); ++i) {
        auto wired = std::make_unique<NestedFunctions>(sum);
        benchmark::DoNotOptimize(wired.get());
    }
    const double reference = std::chrono::duration<double>(Clock::now() - referenceStart).count();
    state.counters["allocs/subscription"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
    state.counters["x_std::function"] = seconds / reference;
}
BENCHMARK(BM_SubscribeAndDisposeChain);

}  // namespace
