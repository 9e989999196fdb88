#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "dispatch/MainQueue.h"
#include "rx/CompositeDisposable.h"
#include "rx/Delay.h"
#include "rx/DisposeBag.h"
#include "rx/PublishRelay.h"
#include "rx/SerialDisposable.h"
#include "rx/TestScheduler.h"

namespace {

TEST(DisposableTest, ActionRunsOnceWhoeverDisposes) {
    int runs = 0;
    auto d = rx::Disposable::create([&] { ++runs; });
    auto copy = d;
    EXPECT_FALSE(d.isDisposed());
    d.dispose();
    copy.dispose();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(copy.isDisposed());
    EXPECT_TRUE(rx::Disposable::empty().isDisposed());
}

TEST(DisposableTest, CompositeDisposesAllAndLateArrivalsAtOnce) {
    std::vector<int> disposed;
    rx::CompositeDisposable group;
    group.insert(rx::Disposable::create([&] { disposed.push_back(1); }));
    const auto key = group.insert(rx::Disposable::create([&] { disposed.push_back(2); }));
    group.insert(rx::Disposable::create([&] { disposed.push_back(3); }));
    group.remove(key);
    EXPECT_EQ(disposed, (std::vector<int>{2}));
    EXPECT_EQ(group.count(), 2u);
    group.dispose();
    EXPECT_EQ(disposed, (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(group.insert(rx::Disposable::create([&] { disposed.push_back(4); })), 0u);
    EXPECT_EQ(disposed.back(), 4);
}

TEST(DisposableTest, SerialReplacesAndDisposesThePrevious) {
    std::vector<int> disposed;
    rx::SerialDisposable serial;
    serial.setDisposable(rx::Disposable::create([&] { disposed.push_back(1); }));
    serial.setDisposable(rx::Disposable::create([&] { disposed.push_back(2); }));
    EXPECT_EQ(disposed, (std::vector<int>{1}));
    serial.dispose();
    serial.setDisposable(rx::Disposable::create([&] { disposed.push_back(3); }));
    EXPECT_EQ(disposed, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(serial.isDisposed());
}

// A subscription keeps its first teardown entries inline and the rest on
// the heap; ending it runs all of them once, in the order they were added,
// and one added after the end runs at once.
TEST(DisposableTest, SubscriptionEndsEverythingItStartedInOrder) {
    for (int entries : {1, 2, 3, 7}) {
        std::vector<int> ended;
        rx::PublishRelay<int> relay;
        rx::Subscriber<int> kept{rx::Observer<int>::make([](int) {})};
        relay.asObservable().subscribe(kept);
        for (int i = 0; i < entries; ++i) kept.add(rx::Disposable::create([&ended, i] { ended.push_back(i); }));
        EXPECT_TRUE(relay.hasObservers());
        kept.dispose();
        kept.dispose();
        std::vector<int> expected;
        for (int i = 0; i < entries; ++i) expected.push_back(i);
        EXPECT_EQ(ended, expected) << entries;
        EXPECT_FALSE(relay.hasObservers()) << entries;
        kept.add(rx::Disposable::create([&ended] { ended.push_back(-1); }));
        EXPECT_EQ(ended.back(), -1) << entries;
    }
}

TEST(DisposeBagTest, EndsSubscriptionsWithTheBag) {
    rx::PublishRelay<int> relay;
    std::vector<int> got;
    {
        rx::DisposeBag bag;
        relay.asObservable().subscribe([&](int v) { got.push_back(v); }).disposed(bag);
        relay.accept(1);
        EXPECT_TRUE(relay.hasObservers());
    }
    relay.accept(2);
    EXPECT_EQ(got, (std::vector<int>{1}));
    EXPECT_FALSE(relay.hasObservers());
}

// A cell renews its bag on reuse: the delayed value of the old binding must
// never arrive, and what the old binding captured must be freed at once.
TEST(DisposeBagTest, ReplacingTheBagCancelsPendingDelayedWork) {
    rx::TestScheduler scheduler;
    rx::PublishRelay<int> relay;
    std::vector<int> got;
    auto captured = std::make_shared<int>(0);
    std::weak_ptr<int> watch = captured;
    rx::DisposeBag bag;
    (relay | rx::delay(5.0)).subscribe([&got, captured](int v) { got.push_back(v); }).disposed(bag);
    captured.reset();
    relay.accept(7);
    scheduler.advanceTo(2);
    bag = rx::DisposeBag();
    EXPECT_TRUE(watch.expired());
    scheduler.advanceTo(10);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(dispatch::MainQueue::shared().pendingTimers(), 0u);
}

TEST(DisposeBagTest, MoveTakesOverWithoutDisposing) {
    int disposed = 0;
    rx::DisposeBag a;
    rx::Disposable::create([&] { ++disposed; }).disposed(a);
    rx::DisposeBag b(std::move(a));
    EXPECT_EQ(disposed, 0);
    EXPECT_EQ(b.count(), 1u);
    b = rx::DisposeBag();
    EXPECT_EQ(disposed, 1);
}

}  // namespace
