#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "rx/Catch.h"
#include "rx/ConcatMap.h"
#include "rx/Debounce.h"
#include "rx/Debug.h"
#include "rx/Delay.h"
#include "rx/DistinctUntilChanged.h"
#include "rx/Do.h"
#include "rx/Filter.h"
#include "rx/FlatMap.h"
#include "rx/FlatMapLatest.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/ObserveOn.h"
#include "rx/Reduce.h"
#include "rx/Retry.h"
#include "rx/Scan.h"
#include "rx/Share.h"
#include "rx/Skip.h"
#include "rx/StartWith.h"
#include "rx/SubscribeOn.h"
#include "rx/Take.h"
#include "rx/TakeUntil.h"
#include "rx/TakeWhile.h"
#include "rx/TestScheduler.h"
#include "rx/Throttle.h"

namespace {

using rx::Observable;
using rx::SubscriptionLog;
using rx::TestScheduler;

// Thrown by selectors; the marble '#' stands for an error with this text.
int boom() {
    throw std::runtime_error("marble error");
}

// One operator on one scripted source. Ticks are seconds; the source is cold
// and subscribed at tick 0; the result is disposed at tick 1000.
struct Case {
    const char* name;
    const char* source;
    std::function<Observable<int>(const Observable<int>&)> op;
    const char* expected;
    std::vector<SubscriptionLog> sourceSubscriptions;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class OperatorTable : public ::testing::TestWithParam<Case> {};

TEST_P(OperatorTable, MatchesTheMarbles) {
    const Case& c = GetParam();
    TestScheduler scheduler;
    auto source = scheduler.createColdObservable(TestScheduler::marbles<int>(c.source));
    auto result = scheduler.start<int>([&] { return c.op(source.asObservable()); });
    EXPECT_EQ(result->events(), TestScheduler::marbles<int>(c.expected));
    EXPECT_EQ(source.subscriptions(), c.sourceSubscriptions);
}

const auto twice = [](const Observable<int>& s) { return s | rx::map([](int x) { return 2 * x; }); };
const auto even = [](const Observable<int>& s) { return s | rx::filter([](int x) { return x % 2 == 0; }); };

const Case cases[] = {
    // Transforming: main path, error passes through, a throwing selector errors.
    {"map", "-1-2-3|", twice, "-2-4-6|", {{0, 6}}},
    {"map_source_error", "-1-#", twice, "-2-#", {{0, 3}}},
    {"map_selector_throws",
     "-1-2-3|",
     [](auto s) { return s | rx::map([](int x) { return x == 2 ? boom() : x; }); },
     "-1-#",
     {{0, 3}}},
    {"map_disposed_while_running", "-1-2-3-", twice, "-2-4-6-", {{0, 1000}}},
    {"compactMap",
     "-1-2-3|",
     [](auto s) { return s | rx::compactMap([](int x) { return x % 2 ? std::optional<int>(x) : std::nullopt; }); },
     "-1---3|",
     {{0, 6}}},
    {"filter", "-1-2-3-4|", even, "---2---4|", {{0, 8}}},
    {"filter_predicate_throws",
     "-1-2|",
     [](auto s) { return s | rx::filter([](int) { return boom() > 0; }); },
     "-#",
     {{0, 1}}},
    {"scan",
     "-1-2-3|",
     [](auto s) { return s | rx::scan(0, [](int a, int x) { return a + x; }); },
     "-1-3-6|",
     {{0, 6}}},
    {"reduce",
     "-1-2-3|",
     [](auto s) { return s | rx::reduce(0, [](int a, int x) { return a + x; }); },
     "------(6|)",
     {{0, 6}}},
    {"reduce_error",
     "-1-#",
     [](auto s) { return s | rx::reduce(0, [](int a, int x) { return a + x; }); },
     "---#",
     {{0, 3}}},
    {"distinctUntilChanged",
     "-1-1-2-2-1|",
     [](auto s) { return s | rx::distinctUntilChanged(); },
     "-1---2---1|",
     {{0, 10}}},
    {"startWith", "----1|", [](auto s) { return s | rx::startWith(7, 8); }, "(78)1|", {{0, 5}}},
    // Limiting: completion ends the source subscription at once.
    {"take", "-1-2-3|", [](auto s) { return s | rx::take(2); }, "-1-(2|)", {{0, 3}}},
    {"take_zero", "-1|", [](auto s) { return s | rx::take(0); }, "|", {}},
    {"skip", "-1-2-3-4|", [](auto s) { return s | rx::skip(2); }, "-----3-4|", {{0, 8}}},
    {"takeWhile",
     "-1-2-3-1|",
     [](auto s) { return s | rx::takeWhile([](int x) { return x < 3; }); },
     "-1-2-|",
     {{0, 5}}},
    // Time: ticks are seconds on the main queue's virtual clock.
    {"debounce", "-1-2----3--|", [](auto s) { return s | rx::debounce(2.0); }, "-----2----3|", {{0, 11}}},
    {"debounce_flushes_at_completion", "-1|", [](auto s) { return s | rx::debounce(2.0); }, "--(1|)", {{0, 2}}},
    {"debounce_error_drops_pending", "-1#", [](auto s) { return s | rx::debounce(2.0); }, "--#", {{0, 2}}},
    {"throttle_latest", "-1-2-3-----4|", [](auto s) { return s | rx::throttle(3.0); }, "-1--2--3---4|", {{0, 12}}},
    {"throttle_first_only",
     "-1-2-3-----4|",
     [](auto s) { return s | rx::throttle(3.0, false); },
     "-1---3-----4|",
     {{0, 12}}},
    {"throttle_completion_waits_for_latest",
     "-1-2|",
     [](auto s) { return s | rx::throttle(3.0); },
     "-1--(2|)",
     {{0, 4}}},
    {"delay", "-1-2-|", [](auto s) { return s | rx::delay(2.0); }, "---1-2-|", {{0, 5}}},
    {"delay_error_is_not_delayed", "-1--#", [](auto s) { return s | rx::delay(2.0); }, "---1#", {{0, 4}}},
    // Errors.
    {"catch",
     "-1-#",
     [](auto s) { return s | rx::catch_([](rx::Error) {
                             return rx::from({8, 9});
                         }); },
     "-1-(89|)",
     {{0, 3}}},
    {"catch_handler_throws",
     "-1-#",
     [](auto s) {
         return s | rx::catch_([](rx::Error) -> Observable<int> { throw std::runtime_error("marble error"); });
     },
     "-1-#",
     {{0, 3}}},
    {"catchAndReturn", "-1-#", [](auto s) { return s | rx::catchAndReturn(9); }, "-1-(9|)", {{0, 3}}},
    {"completeOnError", "-1-#", [](auto s) { return s | rx::completeOnError(); }, "-1-|", {{0, 3}}},
    {"retry_twice", "-1-#", [](auto s) { return s | rx::retry(2); }, "-1--1-#", {{0, 3}, {3, 6}}},
    {"retry_passes_success_through", "-1|", [](auto s) { return s | rx::retry(3); }, "-1|", {{0, 2}}},
};

INSTANTIATE_TEST_SUITE_P(Marbles, OperatorTable, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Operators that let the source's end through: the same three checks for
// each. An error ends the result and the source subscription at once;
// completion arrives (flushed or delayed as the operator does); disposing
// the result ends the source subscription and leaves no timer behind.
struct PassThroughCase {
    const char* name;
    std::function<Observable<int>(const Observable<int>&)> op;
    const char* afterError;       // for the source "-1-#"
    const char* afterCompletion;  // for the source "-1-|"
};

void PrintTo(const PassThroughCase& c, std::ostream* out) {
    *out << c.name;
}

class PassThroughTable : public ::testing::TestWithParam<PassThroughCase> {
protected:
    // The debug case traces through the logger; keep the test output clean.
    void SetUp() override {
        foundation::Logger::shared().setSink([](auto, auto) {});
    }
    void TearDown() override { foundation::Logger::shared().setSink(nullptr); }
};

TEST_P(PassThroughTable, ErrorEndsResultAndSource) {
    const auto& c = GetParam();
    TestScheduler scheduler;
    auto source = scheduler.createColdObservable(TestScheduler::marbles<int>("-1-#"));
    auto result = scheduler.start<int>([&] { return c.op(source.asObservable()); });
    EXPECT_EQ(result->events(), TestScheduler::marbles<int>(c.afterError));
    EXPECT_EQ(source.subscriptions(), (std::vector<SubscriptionLog>{{0, 3}}));
}

TEST_P(PassThroughTable, CompletionArrives) {
    const auto& c = GetParam();
    TestScheduler scheduler;
    auto source = scheduler.createColdObservable(TestScheduler::marbles<int>("-1-|"));
    auto result = scheduler.start<int>([&] { return c.op(source.asObservable()); });
    EXPECT_EQ(result->events(), TestScheduler::marbles<int>(c.afterCompletion));
}

TEST_P(PassThroughTable, DisposalEndsTheSourceAndLeavesNoTimer) {
    const auto& c = GetParam();
    TestScheduler scheduler;
    auto source = scheduler.createColdObservable(TestScheduler::marbles<int>("-1-2-3-4-5-6-7-8-9"));
    scheduler.start<int>([&] { return c.op(source.asObservable()); }, 0, 0, 6);
    EXPECT_EQ(source.subscriptions(), (std::vector<SubscriptionLog>{{0, 6}}));
    EXPECT_EQ(dispatch::MainQueue::shared().pendingTimers(), 0u);
}

const auto plusOne = [](int v) { return rx::just(v + 1); };

const PassThroughCase passThroughCases[] = {
    {"map", twice, "-2-#", "-2-|"},
    {"compactMap", [](auto s) { return s | rx::compactMap([](int x) { return std::optional<int>(x); }); }, "-1-#",
     "-1-|"},
    {"filter", even, "---#", "---|"},
    {"scan", [](auto s) { return s | rx::scan(1, [](int a, int x) { return a + x; }); }, "-2-#", "-2-|"},
    {"distinctUntilChanged", [](auto s) { return s | rx::distinctUntilChanged(); }, "-1-#", "-1-|"},
    {"startWith", [](auto s) { return s | rx::startWith(7); }, "71-#", "71-|"},
    {"take", [](auto s) { return s | rx::take(5); }, "-1-#", "-1-|"},
    {"skip", [](auto s) { return s | rx::skip(1); }, "---#", "---|"},
    {"takeWhile", [](auto s) { return s | rx::takeWhile([](int) { return true; }); }, "-1-#", "-1-|"},
    {"takeUntil", [](auto s) { return s | rx::takeUntil(rx::never<int>()); }, "-1-#", "-1-|"},
    {"debounce", [](auto s) { return s | rx::debounce(1.0); }, "--1#", "--1|"},
    {"throttle", [](auto s) { return s | rx::throttle(5.0); }, "-1-#", "-1-|"},
    {"delay", [](auto s) { return s | rx::delay(1.0); }, "--1#", "--1-|"},
    {"do", [](auto s) { return s | rx::do_([](int) {}); }, "-1-#", "-1-|"},
    {"retry_once", [](auto s) { return s | rx::retry(1); }, "-1-#", "-1-|"},
    {"flatMap", [](auto s) { return s | rx::flatMap(plusOne); }, "-2-#", "-2-|"},
    {"flatMapLatest", [](auto s) { return s | rx::flatMapLatest(plusOne); }, "-2-#", "-2-|"},
    {"concatMap", [](auto s) { return s | rx::concatMap(plusOne); }, "-2-#", "-2-|"},
    {"observeOn_main", [](auto s) { return s | rx::observeOn(rx::MainScheduler::instance()); }, "-1-#", "-1-|"},
    {"subscribeOn_main", [](auto s) { return s | rx::subscribeOn(rx::MainScheduler::instance()); }, "-1-#", "-1-|"},
    {"share", [](auto s) { return s | rx::share(); }, "-1-#", "-1-|"},
    {"share_replay", [](auto s) { return s | rx::share(1); }, "-1-#", "-1-|"},
    {"debug", [](auto s) { return s | rx::debug("table"); }, "-1-#", "-1-|"},
};

INSTANTIATE_TEST_SUITE_P(Marbles, PassThroughTable, ::testing::ValuesIn(passThroughCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The sources that make a stream out of nothing.
TEST(CreationTest, JustFromEmptyNeverError) {
    const auto run = [](std::function<Observable<int>()> create) {
        TestScheduler scheduler;
        return scheduler.start<int>(std::move(create))->events();
    };
    EXPECT_EQ(run([] { return rx::just(4); }), TestScheduler::marbles<int>("(4|)"));
    EXPECT_EQ(run([] { return rx::from({1, 2, 3}); }), TestScheduler::marbles<int>("(123|)"));
    EXPECT_EQ(run([] { return rx::empty<int>(); }), TestScheduler::marbles<int>("|"));
    EXPECT_TRUE(run([] { return rx::never<int>(); }).empty());
    EXPECT_EQ(run([] { return rx::error<int>(rx::makeError(std::runtime_error("marble error"))); }),
              TestScheduler::marbles<int>("#"));
}

}  // namespace
