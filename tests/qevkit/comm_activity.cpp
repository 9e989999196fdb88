/*
 * Checks the counting behind a shared loading flag: each subscription made through trackActivity
 * counts as running until it completes, fails or is disposed, and the indicator reports true when
 * the first one starts and false when the last one ends. The fixture records the reported values
 * in `loading`. Values arrive through the main queue, which runs on a virtual clock here, so a
 * test has to settle before it reads them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Util/ActivityIndicator/ActivityIndicator.h"
#include "dispatch/MainQueue.h"
#include "rx/PublishSubject.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_activity_tests {

using qev::ActivityIndicator;
using qev::trackActivity;

class CommActivityIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        indicator = std::make_shared<ActivityIndicator>();
        watching = indicator->asSharedSequence().drive([this](bool value) { loading.push_back(value); });
        // Delivers the initial false before the test body starts, which is why the expected lists
        // begin with false.
        dispatch::MainQueue::shared().runUntilIdle();
    }
    void TearDown() override {
        // The subscription goes first, as its callback writes to this fixture. The queue is shared
        // by the whole process, so it is emptied and given its system clock back for the tests
        // that follow.
        watching.dispose();
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useSystemClock();
    }
    void settle() { dispatch::MainQueue::shared().runUntilIdle(); }

    std::shared_ptr<ActivityIndicator> indicator;
    std::vector<bool> loading;
    rx::Disposable watching;
};

TEST_F(CommActivityIndicatorTest, OverlappingStreamsGiveTrueOnceAndFalseOnce) {
    rx::PublishSubject<int> first, second;
    std::vector<int> seen;
    auto a = (first | trackActivity(indicator)).subscribe([&](int v) { seen.push_back(v); });
    settle();
    auto b = (second | trackActivity(indicator)).subscribe([&](int v) { seen.push_back(v); });
    settle();
    first.onNext(1);
    second.onNext(2);
    // The count falls from 2 to 1, so nothing is reported; only the second completion brings it to
    // 0 and gives the false.
    first.onCompleted();
    settle();
    EXPECT_EQ(loading, (std::vector<bool>{false, true}));
    second.onCompleted();
    settle();
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

// Three streams start; the error and the completion leave one. Were either disposal counted again,
// the count would reach 0 and a false would appear while `running` is still active.
TEST_F(CommActivityIndicatorTest, FailureAndDisposalEndTheCountExactlyOnce) {
    rx::PublishSubject<int> failing, finishing, running;
    std::vector<std::string> errors;
    auto a = (failing | trackActivity(indicator))
                 .subscribe([](int) {}, [&](rx::Error e) { errors.push_back(rx::errorMessage(e)); });
    auto b = (finishing | trackActivity(indicator)).subscribe([](int) {});
    auto c = (running | trackActivity(indicator)).subscribe([](int) {});
    settle();
    failing.onError(rx::makeError(std::runtime_error("boom")));
    finishing.onCompleted();
    b.dispose();  // after its completion: no second decrement
    a.dispose();
    settle();
    EXPECT_EQ(errors, std::vector<std::string>{"boom"});
    EXPECT_EQ(loading, (std::vector<bool>{false, true}));  // `running` still counts
    c.dispose();
    c.dispose();
    settle();
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
}

TEST_F(CommActivityIndicatorTest, ALateSubscriberGetsTheCurrentValueFirst) {
    rx::PublishSubject<int> source;
    auto tracked = (source | trackActivity(indicator)).subscribe([](int) {});
    settle();
    std::vector<bool> late;
    auto lateWatch = indicator->asSharedSequence().drive([&](bool value) { late.push_back(value); });
    settle();
    // Just the current true, without the false that came before it.
    EXPECT_EQ(late, std::vector<bool>{true});
    source.onCompleted();
    settle();
    EXPECT_EQ(late, (std::vector<bool>{true, false}));
    lateWatch.dispose();

    // Each subscription of one tracked stream counts on its own.
    rx::PublishSubject<int> shared;
    // Nothing is counted until `once` is subscribed to. Two subscriptions make 2, so disposing of
    // x leaves 1 and the flag stays true.
    auto once = shared | trackActivity(indicator);
    auto x = once.subscribe([](int) {});
    auto y = once.subscribe([](int) {});
    x.dispose();
    settle();
    EXPECT_EQ(loading.back(), true);
    y.dispose();
    settle();
    EXPECT_EQ(loading.back(), false);
}

TEST_F(CommActivityIndicatorTest, StreamsMayStartAndEndOnAnyThread) {
    constexpr int kThreads = 4;
    constexpr int kStreamsPerThread = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < kStreamsPerThread; ++i) {
                rx::PublishSubject<int> source;
                auto subscription = (source | trackActivity(indicator)).subscribe([](int) {});
                // Half of the 400 streams end by completion and half by disposal, so both ways
                // down race with each other and with new starts.
                if (i % 2 == 0) {
                    source.onCompleted();
                } else {
                    subscription.dispose();
                }
            }
        });
    }
    // All workers have to be done before the queue is drained, otherwise the last value could
    // still be true.
    for (auto& thread : threads) thread.join();
    settle();
    ASSERT_FALSE(loading.empty());
    EXPECT_FALSE(loading.back());
    // How often the flag flips depends on how the threads interleave, so only the alternation and
    // the final false are fixed.
    for (std::size_t i = 1; i < loading.size(); ++i) EXPECT_NE(loading[i], loading[i - 1]) << "repeated value at " << i;
}

}  // namespace comm_activity_tests
