/*
 * Checks the operators that combine several streams, by the exact time of each value, error and
 * completion. Sources are written as marble strings in which each character is one tick: a digit
 * is a value, "|" completes and "#" fails. The scheduler subscribes at tick 0, and the result is
 * compared with another marble string; recorded subscriptions show when the sources were let go.
 * Relays and plain sources cover the cases where timing plays no part. A table at the end runs the
 * two-source operators through the same error and disposal checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "rx/BehaviorRelay.h"
#include "rx/CombineLatest.h"
#include "rx/DisposeBag.h"
#include "rx/Just.h"
#include "rx/Merge.h"
#include "rx/TakeUntil.h"
#include "rx/TestScheduler.h"
#include "rx/WithLatestFrom.h"
#include "rx/Zip.h"
#include "MarbleTest.h"

namespace {

using rx::Observable;
using rx::SubscriptionLog;
using rx::TestScheduler;

using CombiningTest = rx::testing::MarbleTest;

// The first source completes at 7, but the result stays open for the 4 at tick 8 and ends at 9
// with the second.
TEST_F(CombiningTest, MergeInterleavesAndCompletesWhenAllHave) {
    auto a = cold("-1---3-|");
    auto b = cold("--2-----4|");
    auto result = scheduler.start<int>([&] { return rx::merge(a, b); });
    EXPECT_EQ(result->events(), marbles("-12--3--4|"));
}

TEST_F(CombiningTest, MergeEndsAtTheFirstErrorAndDropsTheOthers) {
    auto a = cold("-1-#");
    auto b = cold("--2---4|");
    auto result = scheduler.start<int>([&] { return rx::merge(a, b); });
    EXPECT_EQ(result->events(), marbles("-12#"));
    // The error at tick 3 ends the other subscription at that same tick, so its 4 at tick 6 never
    // arrives.
    EXPECT_EQ(b.subscriptions(), (std::vector<SubscriptionLog>{{0, 3}}));
}

TEST_F(CombiningTest, MergeOfAVectorAndOfNone) {
    std::vector<Observable<int>> sources{rx::from({1, 2}), rx::just(3), rx::empty<int>()};
    std::vector<int> got;
    bool done = false;
    // These sources deliver during subscribe, so the values come in the order of the vector and
    // the result can be checked at once.
    rx::merge(sources).subscribe([&](int v) { got.push_back(v); }, nullptr, [&] { done = true; });
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(done);
    done = false;
    // With no source there is nothing to wait for, so the result completes immediately.
    rx::merge(std::vector<Observable<int>>{}).subscribe([](int) {}, nullptr, [&] { done = true; });
    EXPECT_TRUE(done);
}

TEST_F(CombiningTest, CombineLatestWithASelector) {
    auto a = cold("-1---2-----|");
    auto b = cold("---5----6--|");
    // Subtracting 5 keeps each sum a single digit, as a marble must be. 1 + 5 gives 1 at tick 3, 2
    // + 5 gives 2 at tick 5, and 2 + 6 gives 3 at tick 8.
    auto result = scheduler.start<int>([&] { return rx::combineLatest(a, b, [](int x, int y) { return x + y - 5; }); });
    EXPECT_EQ(result->events(), marbles("---1-2--3--|"));
}

TEST_F(CombiningTest, CombineLatestEndsWhenASourceEndsEmpty) {
    auto a = cold("--|");
    auto b = cold("-1-----");
    auto result = scheduler.start<int>([&] { return rx::combineLatest(a, b, [](int x, int y) { return x + y; }); });
    // The first source ends at tick 2 without a value, so no pair can ever form. The result
    // completes right away and drops the second source, although that one has not ended.
    EXPECT_EQ(result->events(), marbles("--|"));
    EXPECT_EQ(b.subscriptions(), (std::vector<SubscriptionLog>{{0, 2}}));
}

TEST_F(CombiningTest, CombineLatestOfEightAndOfAnArray) {
    std::vector<rx::BehaviorRelay<int>> relays;
    // The relays hold 0 to 7, which add up to 28. Replacing the 7 with 100 gives 21 + 100 = 121.
    for (int i = 0; i < 8; ++i) relays.emplace_back(i);
    std::vector<int> sums;
    rx::DisposeBag bag;
    rx::combineLatest(
        relays[0], relays[1], relays[2], relays[3], relays[4], relays[5], relays[6], relays[7],
        [](int a, int b, int c, int d, int e, int f, int g, int h) { return a + b + c + d + e + f + g + h; })
        .subscribe([&](int s) { sums.push_back(s); })
        .disposed(bag);
    std::vector<Observable<int>> array;
    for (auto& r : relays) array.push_back(r.asObservable());
    std::vector<std::vector<int>> lists;
    rx::combineLatest(array).subscribe([&](const std::vector<int>& v) { lists.push_back(v); }).disposed(bag);
    relays[7].accept(100);
    // One sum per change: a first one when the eight initial values are in, and another after
    // accept.
    EXPECT_EQ(sums, (std::vector<int>{28, 121}));
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[1], (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 100}));

    std::vector<std::vector<int>> none;
    bool done = false;
    // An empty array completes without sending a list, not even an empty one.
    rx::combineLatest(std::vector<Observable<int>>{})
        .subscribe([&](const std::vector<int>& v) { none.push_back(v); }, nullptr, [&] { done = true; })
        .disposed(bag);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(done);
}

TEST_F(CombiningTest, CombineLatestTuple) {
    rx::BehaviorRelay<int> number(1);
    rx::BehaviorRelay<std::string> text("a");
    std::vector<std::tuple<int, std::string>> got;
    rx::DisposeBag bag;
    // Without a selector the latest values arrive as a tuple. Changing the text sends the number
    // again, unchanged.
    rx::combineLatest(number, text).subscribe([&](const auto& t) { got.push_back(t); }).disposed(bag);
    text.accept("b");
    EXPECT_EQ(got, (std::vector<std::tuple<int, std::string>>{{1, "a"}, {1, "b"}}));
}

TEST_F(CombiningTest, ZipPairsByPositionAndEndsWhenAFinishedSourceRunsDry) {
    auto a = cold("-1-2-3|");
    auto b = cold("--5---6-|");
    auto result = scheduler.start<int>([&] { return rx::zip(a, b, [](int x, int y) { return x + y - 5; }); });
    // 1 pairs with 5 at tick 2 and 2 with 6 at tick 6, giving 1 and 3. The first source completes
    // at tick 6 with its 3 still waiting for a partner, so the result goes on until the second
    // ends at tick 8.
    EXPECT_EQ(result->events(), marbles("--1---3-|"));
}

TEST_F(CombiningTest, WithLatestFromDropsValuesBeforeTheOtherHasOne) {
    auto source = cold("-1---2---3|");
    auto other = cold("---5---6---");
    auto result = scheduler.start<int>(
        [&] { return source.asObservable() | rx::withLatestFrom(other, [](int s, int o) { return s + o - 5; }); });
    // The source's 1 at tick 1 is lost, as the other stream has no value before tick 3. Later 2 +
    // 5 gives 2 and 3 + 6 gives 4. Values of the other stream alone send nothing.
    EXPECT_EQ(result->events(), marbles("-----2---4|"));
    EXPECT_EQ(other.subscriptions(), (std::vector<SubscriptionLog>{{0, 10}}));
}

TEST_F(CombiningTest, TakeUntilCompletesAtTheOthersFirstValue) {
    auto source = cold("-1-2-3-4|");
    auto other = cold("----9");
    auto result = scheduler.start<int>([&] { return source.asObservable() | rx::takeUntil(other); });
    // The 9 at tick 4 serves as a signal and is not passed on; both subscriptions end there.
    EXPECT_EQ(result->events(), marbles("-1-2|"));
    EXPECT_EQ(source.subscriptions(), (std::vector<SubscriptionLog>{{0, 4}}));
    EXPECT_EQ(other.subscriptions(), (std::vector<SubscriptionLog>{{0, 4}}));
}

}  // namespace

namespace {

// Two-source operators share a shape: an error from either source ends the
// result and both subscriptions; disposing the result ends both.
struct BinaryCase {
    const char* name;
    // A std::function gives operators with different signatures one type, so that they fit in one
    // table.
    std::function<Observable<int>(const Observable<int>&, const Observable<int>&)> op;
    const char* a;
    const char* b;
    const char* expected;
    // An operator that a value from b would finish early needs a silent b here. With the default,
    // takeUntil would complete at tick 2, well before the disposal at tick 5.
    const char* bWhileRunning = "--5--6--";  // what b does in the disposal check
};

// GoogleTest finds this function through the argument's namespace and uses it to print a case by
// name.
void PrintTo(const BinaryCase& c, std::ostream* out) {
    *out << c.name;
}

class BinaryTable : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryTable, ErrorEndsBothSubscriptions) {
    const auto& c = GetParam();
    TestScheduler scheduler;
    auto a = scheduler.createColdObservable(TestScheduler::marbles<int>(c.a));
    auto b = scheduler.createColdObservable(TestScheduler::marbles<int>(c.b));
    auto result = scheduler.start<int>([&] { return c.op(a.asObservable(), b.asObservable()); });
    const auto expected = TestScheduler::marbles<int>(c.expected);
    EXPECT_EQ(result->events(), expected);
    // The last expected event is the error, so its time is also when both subscriptions must have
    // ended.
    const SubscriptionLog ended{0, expected.back().time};
    EXPECT_EQ(a.subscriptions(), std::vector<SubscriptionLog>{ended});
    EXPECT_EQ(b.subscriptions(), std::vector<SubscriptionLog>{ended});
}

TEST_P(BinaryTable, DisposalEndsBothSubscriptions) {
    const auto& c = GetParam();
    TestScheduler scheduler;
    auto a = scheduler.createColdObservable(TestScheduler::marbles<int>("-1-2-3-4-"));
    auto b = scheduler.createColdObservable(TestScheduler::marbles<int>(c.bWhileRunning));
    // The last argument disposes the result at tick 5. Neither source ends by itself, so a
    // subscription closed at 5 can be the work of the disposal alone.
    scheduler.start<int>([&] { return c.op(a.asObservable(), b.asObservable()); }, 0, 0, 5);
    EXPECT_EQ(a.subscriptions(), (std::vector<SubscriptionLog>{{0, 5}}));
    EXPECT_EQ(b.subscriptions(), (std::vector<SubscriptionLog>{{0, 5}}));
}

const auto sumLessFive = [](int x, int y) { return x + y - 5; };

// In the first withLatestFrom row the 1 comes before the other stream has a value and the 2 would
// come after its error, so nothing but the error at tick 4 is left. In the takeUntil row the 2 and
// the error both fall on tick 3, and the error wins.
const BinaryCase binaryCases[] = {
    {"merge", [](auto a, auto b) { return rx::merge(a, b); }, "-1-----", "---#", "-1-#"},
    {"combineLatest", [](auto a, auto b) { return rx::combineLatest(a, b, sumLessFive); }, "-1-2--", "--5-#", "--12#"},
    {"zip", [](auto a, auto b) { return rx::zip(a, b, sumLessFive); }, "-1-2-3", "--#", "--#"},
    {"withLatestFrom", [](auto a, auto b) { return a | rx::withLatestFrom(b, sumLessFive); }, "-1---2", "--5-#",
     "----#"},
    {"withLatestFrom_source_error", [](auto a, auto b) { return a | rx::withLatestFrom(b, sumLessFive); }, "-1-#",
     "5-----", "-1-#"},
    {"takeUntil", [](auto a, auto b) { return a | rx::takeUntil(b); }, "-1-2--", "---#", "-1-#", "--------"},
};

// The case name becomes part of the test name, so it has to be unique in the table and may contain
// just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Marbles, BinaryTable, ::testing::ValuesIn(binaryCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
