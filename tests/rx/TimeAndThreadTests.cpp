/*
 * Checks the operators that depend on time or on queues, with seconds counted on a virtual clock
 * instead of waited for. A TestScheduler comes first, as it resets the shared main queue and puts
 * it on that clock; a test then sends values, moves the clock, and compares what arrived and when.
 * Background queues do run on threads of their own, so results written there are atomic or guarded
 * by a mutex, and the pump is run until idle before they are checked. Several tests also check who
 * keeps a queue alive and when it is let go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/DispatchTestSupport.h"
#include "dispatch/MainQueue.h"
#include "rx/Create.h"
#include "rx/Debounce.h"
#include "rx/Delay.h"
#include "rx/DisposeBag.h"
#include "rx/Just.h"
#include "rx/ObserveOn.h"
#include "rx/PublishRelay.h"
#include "rx/PublishSubject.h"
#include "rx/SubscribeOn.h"
#include "rx/Take.h"
#include "rx/TestScheduler.h"
#include "rx/Throttle.h"
#include "rx/Timer.h"

namespace {

using rx::TestScheduler;

TEST(TimerTest, TimerAndIntervalTickOnTheVirtualClock) {
    TestScheduler scheduler;
    auto once = scheduler.start<int>([] { return rx::timer(3.0); });
    // Each dash is one second, so the group stands at 3, with the value and the completion at the
    // same moment.
    EXPECT_EQ(once->events(), TestScheduler::marbles<int>("---(0|)"));

    TestScheduler again;
    // Ticks fall at 2, 4 and 6; the subscription ends at 7, before the one due at 8.
    auto ticks = again.start<int>([] { return rx::interval(2.0); }, 0, 0, 7);
    EXPECT_EQ(ticks->events(), TestScheduler::marbles<int>("--0-1-2"));
    // Ending the subscription must also cancel the timer for the next tick, or it would stay on
    // the shared queue for later tests.
    EXPECT_EQ(dispatch::MainQueue::shared().pendingTimers(), 0u);

    TestScheduler third;
    // The first tick comes after 1 second and the others every 3, so at 1, 4 and 7, with the end
    // at 8.
    auto periodic = third.start<int>([] { return rx::timer(1.0, 3.0); }, 0, 0, 8);
    EXPECT_EQ(periodic->events(), TestScheduler::marbles<int>("-0--1--2"));
}

TEST(TimerTest, ANonPositivePeriodIsAnError) {
    TestScheduler scheduler;
    auto result = scheduler.start<int>([] { return rx::interval(0.0); });
    // Stops the test if there is no event, since the next line reads the first one. The bad period
    // is reported as an event, not thrown.
    ASSERT_EQ(result->events().size(), 1u);
    EXPECT_EQ(result->events()[0].event.kind(), rx::Event<int>::Kind::error);
}

// A 180-second countdown must take no real time.
TEST(TimerTest, LongCountdownIsInstant) {
    TestScheduler scheduler;
    auto result = scheduler.start<int>([] { return rx::interval(1.0); }, 0, 0, 181);
    // Ticks at 1 to 180 count; the one due at 181 does not, as the subscription ends at that
    // moment.
    EXPECT_EQ(result->events().size(), 180u);
}

class ThreadTest : public ::testing::Test {
protected:
    // Built for each test before its body runs, so that a test starts with the main queue reset.
    TestScheduler scheduler;
    dispatch::MainQueue& main = dispatch::MainQueue::shared();
};

TEST_F(ThreadTest, MainSchedulerDeliversAtOnceOnTheMainThreadOtherwiseQueues) {
    rx::PublishRelay<int> relay;
    rx::DisposeBag bag;
    std::vector<int> got;
    std::vector<bool> onMain;
    (relay | rx::observeOn(rx::MainScheduler::instance()))
        .subscribe([&](int v) {
            got.push_back(v);
            onMain.push_back(main.isMainThread());
        })
        .disposed(bag);
    // On the main thread with nothing waiting, the value goes straight through and needs no drain.
    relay.accept(1);
    EXPECT_EQ(got, (std::vector<int>{1}));
    // Joined, so 2 is certain to be in the queue before 3 is sent.
    std::thread([&] { relay.accept(2); }).join();
    EXPECT_EQ(got.size(), 1u);  // queued, not yet delivered
    relay.accept(3);            // queued behind 2 to keep the order
    main.drain();
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    // Value 2 was sent from another thread and must still be delivered on main.
    EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST_F(ThreadTest, DebounceOnTheBackgroundSchedulerStaysOnTheVirtualTimeline) {
    rx::PublishRelay<int> relay;
    rx::DisposeBag bag;
    auto background = rx::ConcurrentDispatchQueueScheduler::make();
    std::vector<std::pair<int, rx::TestTime>> got;
    // Written on a background thread, hence atomic. The vector needs no lock, because the first
    // stream goes back to the main queue before it appends.
    std::atomic<bool> firedOffMain{false};
    (relay | rx::debounce(0.3, background) | rx::observeOn(rx::MainScheduler::instance()))
        .subscribe([&](int v) { got.emplace_back(v, scheduler.clock()); })
        .disposed(bag);
    (relay | rx::debounce(0.3, background)).subscribe([&](int) { firedOffMain = !main.isMainThread(); }).disposed(bag);
    relay.accept(1);
    main.advance(0.2);
    relay.accept(2);
    // The 2 sent at 0.2 restarted the wait, so it is due at 0.5. The clock now reads 0.49, and
    // nothing may have come, not even the 1.
    main.advance(0.29);
    EXPECT_TRUE(got.empty());
    // Moves the clock to 0.51, past the due time. The checks follow at once, so they rely on
    // advance() having waited for the background work and the hop to main.
    main.advance(0.02);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 2);
    EXPECT_TRUE(firedOffMain.load());
}

TEST_F(ThreadTest, SubscribeOnMovesTheSubscriptionWork) {
    auto serial = rx::SerialDispatchQueueScheduler::make("session Queue");
    // Kept so that the source can ask, while it is being subscribed, whether it runs on this
    // queue.
    auto queue = serial->executor();
    std::atomic<bool> subscribedOnQueue{false};
    auto source = rx::create<int>([&](const rx::Observer<int>& o) {
        subscribedOnQueue = queue->isCurrent();
        o.onNext(1);
        o.onCompleted();
        return rx::Disposable::empty();
    });
    // Delivery is brought back to the main queue, so this and completed are touched on the main
    // thread alone and can be plain variables.
    std::vector<int> got;
    bool completed = false;
    rx::DisposeBag bag;
    (source | rx::subscribeOn(serial) | rx::observeOn(rx::MainScheduler::instance()))
        .subscribe([&](int v) { got.push_back(v); }, nullptr, [&] { completed = true; })
        .disposed(bag);
    main.runUntilIdle();
    EXPECT_TRUE(subscribedOnQueue.load());
    EXPECT_EQ(got, (std::vector<int>{1}));
    EXPECT_TRUE(completed);
}

// A binding disposed while its delivery waits behind work on a busy queue:
// the delivery is cancelled, and nothing holds the scheduler any more.
TEST_F(ThreadTest, ObserveOnLetsGoOfItsSchedulerWhenDisposedBeforeDelivering) {
    auto serial = rx::SerialDispatchQueueScheduler::make("busy");
    const auto queue = serial->executor();
    std::promise<void> open;
    // Blocks the queue, so a delivery sent to it can do nothing but wait. The shared future can be
    // copied along with the closure, which a plain one cannot.
    queue->async([busy = open.get_future().share()] { busy.wait(); });
    rx::PublishRelay<int> relay;
    std::atomic<int> delivered{0};
    // On the heap so that the test can dispose the binding at a chosen moment, before the queue is
    // unblocked.
    auto bag = std::make_unique<rx::DisposeBag>();
    (relay | rx::observeOn(serial)).subscribe([&](int) { ++delivered; }).disposed(*bag);
    relay.accept(1);
    // Hides the fixture's member of the same name: the checks below are about the serial queue's
    // scheduler.
    const std::weak_ptr<rx::Scheduler> scheduler = serial;
    serial.reset();
    EXPECT_FALSE(scheduler.expired()) << "the delivery still to come holds it";
    // Disposes while the queue is still blocked. The scheduler must be released right here, not
    // later when the waiting job gets its turn.
    bag.reset();
    EXPECT_TRUE(scheduler.expired());
    // Without this the queue's thread would wait for ever. Once unblocked, it must not run the
    // cancelled delivery, so the count stays 0.
    open.set_value();
    main.runUntilIdle();
    EXPECT_EQ(delivered.load(), 0);
}

// The last owner of a serial queue's scheduler is a delivery run on that
// queue: the stream ends there, and the queue is destroyed by its own work.
TEST_F(ThreadTest, ObserveOnMayHoldTheLastOwnerOfItsQueueUntilTheStreamEnds) {
    auto serial = rx::SerialDispatchQueueScheduler::make("last owner");
    // Weak, so that the test does not keep the queue that it expects to see destroyed.
    std::weak_ptr<dispatch::Executor> queue = serial->executor();
    std::promise<void> open;
    std::atomic<pid_t> served{0};
    serial->executor()->async([&served, busy = open.get_future().share()] {
        // Notes which thread serves the queue, since the queue itself will be gone when the end of
        // that thread is checked.
        served = dispatch::testing::currentThreadId();
        busy.wait();
    });
    std::atomic<int> got{0};
    std::atomic<bool> completed{false};
    (rx::just(1) | rx::observeOn(serial)).subscribe([&](int v) { got = v; }, nullptr, [&] { completed = true; });
    // The queue is still blocked, so the stream's waiting delivery now holds the last reference.
    // It goes on the queue's own thread, which cannot join itself.
    serial.reset();
    open.set_value();
    EXPECT_TRUE(main.runUntilIdle());
    EXPECT_TRUE(queue.expired());
    EXPECT_EQ(got.load(), 1);
    EXPECT_TRUE(completed.load());
    EXPECT_TRUE(dispatch::testing::threadEnds(served.load())) << "the thread that served it is still there";
}

// timer and interval on a serial queue's scheduler that only the stream
// holds: the scheduled work keeps the queue, so that its timer fires.
struct HeldByTheStreamCase {
    const char* name;
    // A plain function pointer, which the captureless lambdas below convert to. The scheduler
    // comes by value so that the caller can give up its ownership.
    rx::Observable<int> (*make)(rx::SchedulerPtr);
    std::vector<int> expected;
};

// GoogleTest finds this by argument lookup and shows the name in its messages instead of the raw
// bytes.
void PrintTo(const HeldByTheStreamCase& c, std::ostream* os) {
    *os << c.name;
}

class TimerOnAQueueHeldByTheStream : public ::testing::TestWithParam<HeldByTheStreamCase> {
protected:
    TestScheduler scheduler;
    dispatch::MainQueue& main = dispatch::MainQueue::shared();
};

TEST_P(TimerOnAQueueHeldByTheStream, EmitsCompletesAndThenLetsGoOfTheQueue) {
    const HeldByTheStreamCase& c = GetParam();
    auto serial = rx::SerialDispatchQueueScheduler::make("held by the stream");
    // Taken before the scheduler is moved away, and weak so that it does not count as an owner.
    const std::weak_ptr<dispatch::Executor> queue = serial->executor();
    std::mutex mutex;
    std::vector<int> got;
    std::atomic<bool> completed{false};
    // Moved, not copied: a reference left in the test would keep the queue alive and hide a stream
    // that fails to hold it. The returned handle is dropped, which does not end the stream.
    c.make(std::move(serial))
        .subscribe(
            [&](int v) {
                std::lock_guard lock(mutex);
                got.push_back(v);
            },
            nullptr, [&] { completed = true; });
    // Ten seconds cover the longest case, the interval, whose three ticks come at 2, 4 and 6.
    dispatch::testing::returnsOrAborts("advance", [&] { main.advance(10.0); });
    dispatch::testing::returnsOrAborts("runUntilIdle", [&] { EXPECT_TRUE(main.runUntilIdle()); });
    {
        // The values were appended on the queue's thread, so reading them takes the same lock.
        std::lock_guard lock(mutex);
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_TRUE(completed.load());
    EXPECT_TRUE(queue.expired()) << "the ended stream still holds its queue";
}

// A periodic timer does not end by itself, so take(3) supplies the completion that the test waits
// for. The case names become part of the test names, where GoogleTest accepts no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimerOnAQueueHeldByTheStream,
    ::testing::Values(
        HeldByTheStreamCase{"Timer", [](rx::SchedulerPtr s) { return rx::timer(1.0, std::move(s)); }, {0}},
        HeldByTheStreamCase{"TimerWithAPeriod",
                            [](rx::SchedulerPtr s) { return rx::timer(1.0, 2.0, std::move(s)) | rx::take(3); },
                            {0, 1, 2}},
        HeldByTheStreamCase{
            "Interval", [](rx::SchedulerPtr s) { return rx::interval(2.0, std::move(s)) | rx::take(3); }, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<HeldByTheStreamCase>& info) { return info.param.name; });

}  // namespace

namespace {

TEST(TestSchedulerTest, HotStreamsRunOnTheirOwnTimeAndLogSubscriptions) {
    TestScheduler scheduler;
    auto hot = scheduler.createHotObservable(TestScheduler::marbles<int>("-1-2-3-|"));
    // Subscribes at 2. The hot stream ran from 0, so its 1 at second 1 is missed, while 2 and 3
    // arrive at their own times, 3 and 5.
    auto result = scheduler.start<int>([&] { return hot.asObservable(); }, 0, 2);
    EXPECT_EQ(result->events(), TestScheduler::marbles<int>("---2-3-|"));
    // One subscription, opened at 2 and closed by the completion at 7.
    EXPECT_EQ(hot.subscriptions(), (std::vector<rx::SubscriptionLog>{{2, 7}}));
}

TEST(TestSchedulerTest, MarblesRejectUnknownValues) {
    EXPECT_THROW(TestScheduler::marbles<int>("-x-|"), std::invalid_argument);
    // Text has no default meaning for a marble, so a letter without an entry in the map is
    // refused, while the next line maps it and gets "kr" at 1.
    EXPECT_THROW(TestScheduler::marbles<std::string>("-a-|"), std::invalid_argument);
    EXPECT_EQ(TestScheduler::marbles<std::string>("-a-|", {{'a', "kr"}}).front(),
              rx::Recorded<std::string>::next(1, "kr"));
}

}  // namespace

namespace {

// An operator whose work goes to a queue that cannot start a thread (a
// process out of threads), then can again.
struct FailedStartCase {
    const char* name;
    // Builds the stream under test from a source and the scheduler of the failing queue, so that
    // one test body serves all the operators.
    rx::Observable<int> (*apply)(const rx::Observable<int>&, rx::SchedulerPtr);
    std::vector<int> delivered;
    // Chooses between the two outcomes checked at the end: an error of the thread start, or no
    // error at all.
    bool endsWithTheFailure;
};

void PrintTo(const FailedStartCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedThreadStart : public ::testing::TestWithParam<FailedStartCase> {
protected:
    TestScheduler scheduler;  // the main queue reset, on the virtual clock
    dispatch::MainQueue& main = dispatch::MainQueue::shared();
};

// Nothing is left waiting for a run that never starts: the failure reaches
// the subscriber, or the next value goes out once a thread can start.
// 1 is sent while no thread can start for the queue, 2 within a second of it,
// 3 two seconds later, once threads start again.
TEST_P(FailedThreadStart, TheStreamEndsWithTheFailureOrDeliversOnceAThreadStarts) {
    const FailedStartCase& c = GetParam();
    auto queue = std::make_shared<dispatch::testing::QueueOutOfThreads>(1);
    // Set before the first value is sent, so that the very first attempt to start a thread fails.
    queue->failing = true;
    rx::PublishSubject<int> subject;
    std::mutex mutex;
    std::vector<int> got;
    // Starts out empty and tests as false until the error handler stores something.
    rx::Error failure;
    auto subscription = c.apply(subject.asObservable(), std::make_shared<rx::DispatchQueueScheduler>(queue))
                            .subscribe(
                                [&](int v) {
                                    std::lock_guard lock(mutex);
                                    got.push_back(v);
                                },
                                [&](rx::Error e) {
                                    std::lock_guard lock(mutex);
                                    failure = e;
                                });
    dispatch::testing::returnsOrAborts(c.name, [&] {
        subject.onNext(1);
        subject.onNext(2);
        // The pump passes on the failure of a timer's fire it could not start.
        EXPECT_NO_THROW(try { main.advance(2.0); } catch (const std::system_error&) {});
        // Two virtual seconds have passed, so what was due for 1 and 2 has already been tried and
        // has failed. Now 3 is sent with threads available again.
        queue->failing = false;
        subject.onNext(3);
        main.advance(2.0);
        EXPECT_TRUE(main.runUntilIdle());
    });
    // Ends the stream before the results are read and before the locals its callbacks refer to go
    // away.
    subscription.dispose();
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, c.delivered);
    if (c.endsWithTheFailure) {
        // Must come before the rethrow, which has no defined behaviour on an empty exception
        // pointer.
        ASSERT_TRUE(failure);
        EXPECT_THROW(std::rethrow_exception(failure), std::system_error);
    } else {
        EXPECT_FALSE(failure) << rx::errorMessage(failure);
    }
}

// observeOn ends with the error at the first value and delivers nothing. delay keeps what it could
// not send, so 1, 2 and 3 all arrive in order. throttle lets 1 through, and 2, sent within the
// same second, is not expected, but 3 is.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedThreadStart,
    ::testing::Values(
        FailedStartCase{"ObserveOn",
                        [](const rx::Observable<int>& o, rx::SchedulerPtr s) { return o | rx::observeOn(s); },
                        {},
                        true},
        FailedStartCase{"Delay",
                        [](const rx::Observable<int>& o, rx::SchedulerPtr s) { return o | rx::delay(1.0, s); },
                        {1, 2, 3},
                        false},
        FailedStartCase{"Throttle",
                        [](const rx::Observable<int>& o, rx::SchedulerPtr s) {
                            return o | rx::throttle(1.0, true, s);
                        },
                        {1, 3},
                        false}),
    [](const ::testing::TestParamInfo<FailedStartCase>& info) { return info.param.name; });

TEST(DelayTest, ADelayThatIsNotAFiniteNumberEndsTheStream) {
    TestScheduler scheduler;
    // NaN compares false with every number, so a plain range check can let it through; infinity is
    // a delay that would never end.
    for (const double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        // Declared inside the loop so that each bad delay starts with no error stored.
        rx::Error failure;
        (rx::just(1) | rx::delay(bad)).subscribe([](int) { ADD_FAILURE() << "delivered"; },
                                                 [&](rx::Error e) { failure = e; });
        ASSERT_TRUE(failure);
        EXPECT_THROW(std::rethrow_exception(failure), std::invalid_argument);
    }
}

// A subscriber moving the clock while background work feeds the same
// subject: that work waits for the delivery in progress, so the pump cannot
// wait for it. The pump gives up on it, names it, and the value arrives
// once the subscriber has returned.
TEST(SubjectAndPumpTest, ASubscriberAdvancingWhileBackgroundFeedsTheSameSubjectEnds) {
    TestScheduler scheduler;
    auto& main = dispatch::MainQueue::shared();
    dispatch::testing::ShortBackgroundWait shortWait;
    auto feeder = dispatch::SerialQueue::make("feeds the subject");
    rx::PublishSubject<int> subject;
    std::mutex mutex;
    std::vector<int> got;
    rx::DisposeBag bag;
    bag.insert(subject.asObservable().subscribe([&](int v) {
        {
            // The block ends before the clock is moved, so the lock is not held while the pump
            // waits for the other thread.
            std::lock_guard lock(mutex);
            got.push_back(v);
        }
        // Just the first value posts work and moves the clock. The 2 arrives on the feeder's
        // thread and must do neither.
        if (v != 1) return;
        // Captures a copy, which feeds the same subject: its 2 is expected in the same vector.
        feeder->async([subject] { subject.onNext(2); });
        main.advance(1.0);
    }));
    // Started before the delivery, because the pump names the queue it gave up on in its stderr
    // output. The capture is closed before the checks.
    testing::internal::CaptureStderr();
    dispatch::testing::returnsOrAborts("advance in a subscriber", [&] { subject.onNext(1); });
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("feeds the subject"), std::string::npos) << report;
    // The clock has still moved the full second, although the background work was not finished.
    EXPECT_DOUBLE_EQ(main.now(), 1.0);
    dispatch::testing::returnsOrAborts("runUntilIdle", [&] { EXPECT_TRUE(main.runUntilIdle()); });
    // The pump no longer waits for the work it gave up on: 2 comes on the
    // feeder's thread whenever that thread gets to it, and letting the queue
    // go waits for it.
    feeder.reset();
    // The 2 was appended on the feeder's thread, so the final read takes the lock as well.
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

}  // namespace
