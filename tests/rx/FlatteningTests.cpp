#include <gtest/gtest.h>

#include <vector>

#include "rx/ConcatMap.h"
#include "rx/FlatMap.h"
#include "rx/FlatMapLatest.h"
#include "rx/Just.h"
#include "rx/TestScheduler.h"
#include "MarbleTest.h"

namespace {

using rx::Observable;
using rx::SubscriptionLog;

// Inner streams are cold "--v--v|" relative to the value that made them.
class FlatteningTest : public rx::testing::MarbleTest {
protected:
    Observable<int> innerFor(int v) {
        return scheduler
            .createColdObservable<int>(
                {rx::Recorded<int>::next(2, v), rx::Recorded<int>::next(5, v), rx::Recorded<int>::completed(6)})
            .asObservable();
    }
};

TEST_F(FlatteningTest, FlatMapRunsEveryInnerStream) {
    auto source = cold("-1----2-----|");
    auto result = scheduler.start<int>(
        [&] { return source.asObservable() | rx::flatMap([this](int v) { return innerFor(v); }); });
    EXPECT_EQ(result->events(), marbles("---1--1-2--2|"));
}

TEST_F(FlatteningTest, FlatMapLatestEndsThePreviousInnerStream) {
    auto source = cold("-1---2--|");
    auto result = scheduler.start<int>(
        [&] { return source.asObservable() | rx::flatMapLatest([this](int v) { return innerFor(v); }); });
    EXPECT_EQ(result->events(), marbles("---1---2--2|"));
}

TEST_F(FlatteningTest, ConcatMapQueuesValuesUntilTheInnerStreamEnds) {
    auto source = cold("-1-2------|");
    auto result = scheduler.start<int>(
        [&] { return source.asObservable() | rx::concatMap([this](int v) { return innerFor(v); }); });
    EXPECT_EQ(result->events(), marbles("---1--1--2--2|"));
}

TEST_F(FlatteningTest, AnInnerErrorEndsEverything) {
    auto source = cold("-1-2---|");
    auto failing = scheduler.createColdObservable(marbles("-#"));
    auto result = scheduler.start<int>([&] {
        return source.asObservable() |
               rx::flatMap([&](int v) { return v == 2 ? failing.asObservable() : innerFor(v); });
    });
    EXPECT_EQ(result->events(), marbles("---1#"));
    EXPECT_EQ(source.subscriptions(), (std::vector<SubscriptionLog>{{0, 4}}));
}

TEST_F(FlatteningTest, DisposingEndsTheInnerStreams) {
    auto source = cold("-1-----");
    auto inner = scheduler.createColdObservable(marbles("--1-1-1-1-"));
    auto result = scheduler.start<int>(
        [&] { return source.asObservable() | rx::flatMap([&](int) { return inner.asObservable(); }); }, 0, 0, 6);
    EXPECT_EQ(result->events(), marbles("---1-1"));
    EXPECT_EQ(inner.subscriptions(), (std::vector<SubscriptionLog>{{1, 6}}));
}

TEST_F(FlatteningTest, SynchronousInnerStreamsChainWithoutRecursion) {
    std::vector<int> values(20000);
    for (int i = 0; i < 20000; ++i) values[i] = i;
    long long sum = 0;
    bool done = false;
    (rx::from(values) | rx::concatMap([](int v) {
         return rx::just(v);
     })).subscribe([&](int v) { sum += v; }, nullptr, [&] { done = true; });
    EXPECT_EQ(sum, 19999LL * 20000 / 2);
    EXPECT_TRUE(done);
}

}  // namespace
