// Throughput of the hot path every screen uses (relay -> map -> filter ->
// subscribe), the cost of subscribing and disposing such a chain, and heap
// allocations per event, counted by replacing the global operator new.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

template <class Relay>
void relayMapFilterSubscribe(benchmark::State& state, Relay relay) {
    long long sum = 0;
    auto subscription = (relay | rx::map([](int v) { return v * 3; }) | rx::filter([](int v) {
                             return (v & 1) == 0;
                         })).subscribe([&sum](int v) { sum += v; });
    int value = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        relay.accept(value++);
    }
    const long long allocated = allocations.load() - before;
    benchmark::DoNotOptimize(sum);
    subscription.dispose();
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs/event"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

void BM_PublishRelayMapFilterSubscribe(benchmark::State& state) {
    relayMapFilterSubscribe(state, rx::PublishRelay<int>());
}
BENCHMARK(BM_PublishRelayMapFilterSubscribe);

void BM_BehaviorRelayMapFilterSubscribe(benchmark::State& state) {
    relayMapFilterSubscribe(state, rx::BehaviorRelay<int>(0));
}
BENCHMARK(BM_BehaviorRelayMapFilterSubscribe);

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

void BM_SubscribeAndDisposeChain(benchmark::State& state) {
    rx::PublishRelay<int> relay;
    auto chain = relay | rx::map([](int v) { return v * 3; }) | rx::filter([](int v) { return (v & 1) == 0; });
    long long sum = 0;
    const long long before = allocations.load();
    for (auto _ : state) {
        auto d = chain.subscribe([&sum](int v) { sum += v; });
        d.dispose();
    }
    const long long allocated = allocations.load() - before;
    benchmark::DoNotOptimize(sum);
    state.counters["allocs/subscription"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SubscribeAndDisposeChain);

}  // namespace
