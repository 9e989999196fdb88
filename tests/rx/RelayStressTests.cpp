#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "rx/BehaviorRelay.h"
#include "rx/DisposeBag.h"
#include "rx/Filter.h"
#include "rx/Map.h"
#include "rx/PublishRelay.h"

namespace {

constexpr int kThreads = 4;
constexpr int kPerThread = 20000;

// Fails the test if two deliveries to this observer ever overlap.
struct OverlapProbe {
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    long long count = 0;  // only touched inside deliveries
    long long sum = 0;
    void enter(int v) {
        if (inside.fetch_add(1) != 0) overlapped = true;
        ++count;
        sum += v;
        inside.fetch_sub(1);
    }
};

TEST(RelayStressTest, ManyFeedersNeverInterleaveDeliveriesToOneObserver) {
    rx::PublishRelay<int> relay;
    rx::BehaviorRelay<int> latest(0);
    OverlapProbe direct, chained, behavior;
    rx::DisposeBag bag;
    relay.asObservable().subscribe([&](int v) { direct.enter(v); }).disposed(bag);
    (relay | rx::map([](int v) { return v + 1; }) | rx::filter([](int v) { return v > 0; }))
        .subscribe([&](int v) { chained.enter(v - 1); })
        .disposed(bag);
    latest.asObservable().subscribe([&](int v) { behavior.enter(v); }).disposed(bag);

    // Observers come and go while values flow.
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        for (int i = 0; i < 2000 && !stop; ++i) {
            auto d = relay.asObservable().subscribe([](int) {});
            auto e = latest.asObservable().subscribe([](int) {});
            d.dispose();
            e.dispose();
        }
    });
    std::vector<std::thread> feeders;
    for (int t = 0; t < kThreads; ++t) {
        feeders.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                relay.accept(t);
                latest.accept(t);
                if (i % 1000 == 0) (void)latest.value();
            }
        });
    }
    for (auto& f : feeders) f.join();
    stop = true;
    churn.join();

    const long long total = static_cast<long long>(kThreads) * kPerThread;
    const long long sum = static_cast<long long>(kPerThread) * (kThreads * (kThreads - 1) / 2);
    for (auto* probe : {&direct, &chained}) {
        EXPECT_FALSE(probe->overlapped.load());
        EXPECT_EQ(probe->count, total);
        EXPECT_EQ(probe->sum, sum);
    }
    EXPECT_FALSE(behavior.overlapped.load());
    EXPECT_EQ(behavior.count, total + 1);  // plus the initial value
    EXPECT_EQ(relay.hasObservers(), true);
}

// A subscriber disposed from another thread while values flow stops
// receiving soon after, and the relay lets go of it.
TEST(RelayStressTest, DisposingFromAnotherThreadWhileDelivering) {
    rx::PublishRelay<int> relay;
    std::atomic<long long> received{0};
    auto sentinel = std::make_shared<int>(0);
    const std::weak_ptr<int> alive = sentinel;
    auto d = relay.asObservable().subscribe([&, sentinel](int) { received.fetch_add(1); });
    sentinel.reset();
    std::thread feeder([&] {
        for (int i = 0; i < kPerThread; ++i) relay.accept(i);
    });
    while (received.load() < 100) std::this_thread::yield();
    d.dispose();
    d = rx::Disposable();
    const long long atDispose = received.load();
    feeder.join();
    EXPECT_LE(received.load(), atDispose + 1);  // at most the one in flight
    EXPECT_FALSE(relay.hasObservers());
    EXPECT_TRUE(alive.expired());  // taken off the list, by the feeder or by the disposal
}

// The last owner goes on another thread while a delivery runs whose own
// handle was dropped by its callback (and which waits for that thread): the
// dropping thread does not wait, the delivery finishes, and the relay is
// freed once it is over.
TEST(RelayStressTest, LastOwnerDroppedOnAnotherThreadDuringADelivery) {
    for (int round = 0; round < 200; ++round) {
        auto mine = std::make_shared<rx::PublishRelay<int>>();
        auto theirs = std::make_shared<rx::PublishRelay<int>>(*mine);
        std::atomic<int> step{0};
        std::vector<int> later;
        auto sentinel = std::make_shared<int>(0);
        const std::weak_ptr<int> alive = sentinel;
        mine->asObservable().subscribe([&, sentinel](int) {
            mine.reset();
            step = 1;
            while (step.load() != 2) std::this_thread::yield();
        });
        mine->asObservable().subscribe([&, sentinel](int v) { later.push_back(v); });
        sentinel.reset();
        std::thread other([&] {
            while (step.load() != 1) std::this_thread::yield();
            theirs.reset();
            step = 2;
        });
        mine->accept(7);
        other.join();
        ASSERT_EQ(later, (std::vector<int>{7}));
        // Freed off this thread: wait for it, with a generous bound.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!alive.expired() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(alive.expired());
    }
}

// Deliveries long enough that the other feeders stop spinning and sleep
// until the holder lets go; each delivery also feeds the relay again from
// inside its callback, which must go through at once on the same thread.
TEST(RelayStressTest, FeedersWaitingForALongDeliveryAreWokenAndNestedFeedsStillPass) {
    rx::PublishRelay<int> relay;
    OverlapProbe probe;
    std::atomic<int> nested{0};
    rx::DisposeBag bag;
    relay.asObservable()
        .subscribe([&](int v) {
            if (v < 0) {  // nested in the delivery below, on its thread
                ++nested;
                return;
            }
            if (probe.inside.fetch_add(1) != 0) probe.overlapped = true;
            ++probe.count;
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
            while (std::chrono::steady_clock::now() < until) {
            }
            probe.inside.fetch_sub(1);
            relay.accept(-1);
        })
        .disposed(bag);

    constexpr int kEach = 100;
    std::vector<std::thread> feeders;
    for (int t = 0; t < kThreads; ++t) {
        feeders.emplace_back([&] {
            for (int i = 0; i < kEach; ++i) relay.accept(1);
        });
    }
    for (auto& f : feeders) f.join();

    EXPECT_FALSE(probe.overlapped.load());
    EXPECT_EQ(nested.load(), kThreads * kEach);
    EXPECT_EQ(probe.count, kThreads * kEach);
}

}  // namespace
