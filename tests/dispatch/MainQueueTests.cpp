#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/DispatchTestSupport.h"
#include "dispatch/MainQueue.h"
#include "dispatch/WorkerQueue.h"

using dispatch::MainQueue;
using dispatch::testing::returnsOrAborts;

namespace {

class MainQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainQueue::shared().reset();
        MainQueue::shared().useVirtualClock();
    }
    MainQueue& main = MainQueue::shared();
};

TEST_F(MainQueueTest, RunsWorkFirstInFirstOutIncludingNestedPosts) {
    std::string order;
    main.async([&] {
        order += "a";
        main.async([&] { order += "d"; });
        main.asyncAfter(0, [&] { order += "e"; });
    });
    main.async([&] { order += "b"; });
    main.asyncAfter(0, [&] { order += "c"; });
    EXPECT_EQ(main.drain(), 5u);
    EXPECT_EQ(order, "abcde");
}

TEST_F(MainQueueTest, TimersFireInTimeOrderOnlyWhenTimeReachesThem) {
    std::vector<std::string> fired;
    main.asyncAfter(2.0, [&] { fired.push_back("2s@" + std::to_string(main.now())); });
    main.asyncAfter(0.5, [&] {
        fired.push_back("0.5s");
        main.asyncAfter(0.5, [&] { fired.push_back("nested 1s"); });
    });
    auto cancelled = main.asyncAfter(1.0, [&] { fired.push_back("cancelled"); });
    cancelled.cancel();

    main.advance(0.4);
    EXPECT_TRUE(fired.empty());
    main.advance(1.0);
    EXPECT_EQ(fired, (std::vector<std::string>{"0.5s", "nested 1s"}));
    EXPECT_DOUBLE_EQ(main.now(), 1.4);
    main.advance(1.0);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2], "2s@" + std::to_string(2.0));
}

TEST_F(MainQueueTest, RepeatingTimerTicksUntilCancelledAndLongCountdownIsInstant) {
    int ticks = 0;
    dispatch::Cancellable timer;
    timer = main.scheduleRepeating(1.0, [&] {
        if (++ticks == 180) timer.cancel();
    });
    EXPECT_TRUE(main.runUntilIdle());
    EXPECT_EQ(ticks, 180);
    EXPECT_DOUBLE_EQ(main.now(), 180.0);
    EXPECT_EQ(main.pendingTimers(), 0u);
}

// Work put off for a moment is told from a repeating tick and from a
// longer timer, whenever they are due.
TEST_F(MainQueueTest, TellsWhenWorkPutOffForAMomentIsDue) {
    EXPECT_FALSE(main.nextShortTimerDue(0.25).has_value());
    auto tick = main.scheduleRepeating(0.1, [] {});
    auto timeout = main.asyncAfter(1.0, [] {});
    main.advance(0.9);
    EXPECT_FALSE(main.nextShortTimerDue(0.25).has_value()) << "a tick, and a timeout due in 0.1 s";
    auto cancelled = main.asyncAfter(0.05, [] {});
    cancelled.cancel();
    EXPECT_FALSE(main.nextShortTimerDue(0.25).has_value());
    main.asyncAfter(0.1, [] {});
    ASSERT_TRUE(main.nextShortTimerDue(0.25).has_value());
    EXPECT_DOUBLE_EQ(*main.nextShortTimerDue(0.25), 1.0);
    EXPECT_FALSE(main.nextShortTimerDue(0.05).has_value());
    main.advance(0.1);
    EXPECT_FALSE(main.nextShortTimerDue(0.25).has_value()) << "fired";
    tick.cancel();
    timeout.cancel();
}

TEST_F(MainQueueTest, RunUntilIdleStopsAtItsLimitWhenWorkNeverEnds) {
    int ticks = 0;
    auto timer = main.scheduleRepeating(1.0, [&] { ++ticks; });
    EXPECT_FALSE(main.runUntilIdle(10.0));
    EXPECT_EQ(ticks, 10);
    timer.cancel();
}

TEST_F(MainQueueTest, WorkPostedFromOtherThreadsRunsOnTheMainThread) {
    std::atomic<int> onMain{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            EXPECT_FALSE(main.isMainThread());
            for (int k = 0; k < 50; ++k) main.async([&] { onMain += main.isMainThread() ? 1 : 0; });
        });
    }
    for (auto& t : threads) t.join();
    main.drain();
    EXPECT_EQ(onMain.load(), 200);
}

TEST_F(MainQueueTest, BackgroundDelaysSitOnTheVirtualTimeline) {
    auto serial = dispatch::SerialQueue::make("session Queue");
    std::vector<std::string> events;
    serial->asyncAfter(3.0, [&] {
        EXPECT_TRUE(serial->isCurrent());
        main.async([&] { events.push_back("back on main at " + std::to_string(int(main.now()))); });
    });
    main.asyncAfter(2.0, [&] { events.push_back("main at 2"); });
    main.advance(2.5);
    EXPECT_EQ(events, std::vector<std::string>{"main at 2"});
    main.advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"main at 2", "back on main at 3"}));
}

TEST_F(MainQueueTest, SerialQueueKeepsOrderAndRunUntilIdleWaitsForIt) {
    auto serial = dispatch::SerialQueue::make("serial");
    std::vector<int> seen;
    for (int i = 0; i < 100; ++i) serial->async([&, i] { seen.push_back(i); });
    std::atomic<int> pooled{0};
    for (int i = 0; i < 100; ++i) dispatch::ConcurrentQueue::background()->async([&] { ++pooled; });
    main.runUntilIdle();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_EQ(pooled.load(), 100);
}

TEST_F(MainQueueTest, EndedThreadsFinishTheirWorkAndAForkedCopyGetsThreadsOfItsOwn) {
    auto serial = dispatch::SerialQueue::make("ending");
    std::vector<int> seen;
    std::atomic<pid_t> servedBy{0};
    for (int i = 0; i < 50; ++i) {
        serial->async([&, i] {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            seen.push_back(i);
            servedBy = static_cast<pid_t>(::syscall(SYS_gettid));
        });
    }
    dispatch::ConcurrentQueue::background()->async([] {});
    dispatch::WorkerQueue::endThreads();
    // The queued work ran first, and the thread that ran it is gone.
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(std::filesystem::exists("/proc/self/task/" + std::to_string(servedBy.load())));
    main.runUntilIdle();

    // A copy made now serves both queues with threads of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> ran{0};
        serial->async([&] { ++ran; });
        dispatch::ConcurrentQueue::background()->async([&] { ++ran; });
        main.runUntilIdle();
        ::_exit(ran.load() == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Here too, the next work starts a thread again.
    serial->async([&] { seen.push_back(50); });
    main.runUntilIdle();
    EXPECT_EQ(seen.size(), 51u);
}

TEST_F(MainQueueTest, DrainWithBackgroundRunsWhatBackgroundWorkHandsBackWithoutMovingTheClock) {
    auto serial = dispatch::SerialQueue::make("settle");
    std::vector<std::string> events;
    // Work that takes a while on another thread, then hands its result to
    // the main queue, which hands one more step to the serial queue.
    serial->async([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        main.async([&] {
            events.push_back("first on main");
            serial->async([&] { main.async([&] { events.push_back("second on main"); }); });
        });
    });
    // Due later on the virtual clock: not run.
    main.asyncAfter(1.0, [&] { events.push_back("later"); });
    main.drainWithBackground();
    EXPECT_EQ(events, (std::vector<std::string>{"first on main", "second on main"}));
    EXPECT_DOUBLE_EQ(main.now(), 0.0);
}

// On the virtual clock, what background work hands back lands at the moment
// it was started, however long its thread takes: time does not move on to
// the next timer while the work is out. Otherwise where it lands among the
// timers depends on how the threads were scheduled.
TEST_F(MainQueueTest, AdvanceWaitsForBackgroundWorkBeforeMovingTheClock) {
    auto serial = dispatch::SerialQueue::make("slow");
    std::vector<std::string> events;
    main.asyncAfter(0.5, [&] {
        serial->async([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            main.async([&] { events.push_back("handed back at " + std::to_string(main.now())); });
        });
    });
    main.asyncAfter(1.0, [&] { events.push_back("timer at 1"); });
    main.advance(2.0);
    EXPECT_EQ(events, (std::vector<std::string>{"handed back at " + std::to_string(0.5), "timer at 1"}));
    EXPECT_DOUBLE_EQ(main.now(), 2.0);
}

TEST_F(MainQueueTest, TimerOfADestroyedQueueIsDropped) {
    bool ran = false;
    {
        auto serial = dispatch::SerialQueue::make("short-lived");
        serial->asyncAfter(1.0, [&] { ran = true; });
    }
    main.advance(2.0);
    EXPECT_FALSE(ran);
}

// A background timer whose work throws, after queueing `behind` items on
// its own queue: the queue prints the exception once and time moves on.
class ThrowingTimerTest : public MainQueueTest, public ::testing::WithParamInterface<int> {};

TEST_P(ThrowingTimerTest, PrintsTheExceptionOnceAndTheClockMovesOn) {
    const int behind = GetParam();
    auto serial = dispatch::SerialQueue::make("throwing timer");
    std::vector<int> ran;
    serial->asyncAfter(1.0, [&serial, &ran, behind] {
        for (int i = 0; i < behind; ++i) serial->async([&ran, i] { ran.push_back(i); });
        throw std::runtime_error("the timer's work failed");
    });
    bool later = false;
    main.asyncAfter(1.5, [&] { later = true; });

    testing::internal::CaptureStderr();
    returnsOrAborts("advance", [&] { main.advance(2.0); });
    EXPECT_TRUE(main.runUntilIdle());
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_DOUBLE_EQ(main.now(), 2.0);
    EXPECT_TRUE(later);
    std::vector<int> expected;
    for (int i = 0; i < behind; ++i) expected.push_back(i);
    EXPECT_EQ(ran, expected);
    const std::string message = "dispatch: uncaught exception on queue throwing timer: the timer's work failed\n";
    ASSERT_NE(printed.find(message), std::string::npos) << printed;
    EXPECT_EQ(printed.find(message, printed.find(message) + 1), std::string::npos) << "printed once: " << printed;
}

INSTANTIATE_TEST_SUITE_P(Behind, ThrowingTimerTest, ::testing::Values(0, 1, 3));

// Dies posting to the main queue and reading it, as the captures of a
// screen's or a binding's timer may.
class PostsWhenDestroyed {
public:
    explicit PostsWhenDestroyed(std::shared_ptr<std::atomic<int>> posted) : posted_(std::move(posted)) {}
    PostsWhenDestroyed(const PostsWhenDestroyed&) = delete;
    PostsWhenDestroyed& operator=(const PostsWhenDestroyed&) = delete;
    ~PostsWhenDestroyed() {
        auto& main = MainQueue::shared();
        static_cast<void>(main.isMainThread());
        static_cast<void>(main.now());
        main.async([posted = posted_] { ++*posted; });
    }

private:
    std::shared_ptr<std::atomic<int>> posted_;
};

// What a case lets the main queue let go of, and what it saw.
struct LetGo {
    std::shared_ptr<std::atomic<int>> posted = std::make_shared<std::atomic<int>>(0);
    // The case's worker queue while something holds it.
    std::shared_ptr<dispatch::SerialQueue> queue;
    std::weak_ptr<dispatch::SerialQueue> queueSeen;

    // Work whose only capture posts to the main queue as it dies.
    dispatch::Work dying() const {
        return [capture = std::make_shared<PostsWhenDestroyed>(posted)] {};
    }

    // Timer work that lets go of its own queue's last other owner, after
    // queueing work that posts to the main queue once the queue is gone:
    // the queue's destructor waits for that work.
    dispatch::Work lettingGoOfItsQueue() {
        return [this] {
            if (!queue) return;
            queue->async([gone = queueSeen, posted = posted] {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (!gone.expired() && std::chrono::steady_clock::now() < giveUp) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                MainQueue::shared().async([posted] { ++*posted; });
            });
            queue.reset();
        };
    }

    void makeQueue(const char* label) {
        queue = dispatch::SerialQueue::make(label);
        queueSeen = queue;
    }
};

struct LetGoCase {
    const char* name;
    void (*arrange)(LetGo&);
    void (*step)(MainQueue&);
};

void PrintTo(const LetGoCase& c, std::ostream* os) {
    *os << c.name;
}

void advanceTwoSeconds(MainQueue& main) {
    main.advance(2.0);
}

const LetGoCase letGoCases[] = {
    {"CancelledTimerSweptByAdvance", [](LetGo& g) { MainQueue::shared().asyncAfter(1.0, g.dying()).cancel(); },
     advanceTwoSeconds},
    {"CancelledTimerSweptByRunUntilIdle", [](LetGo& g) { MainQueue::shared().asyncAfter(1.0, g.dying()).cancel(); },
     [](MainQueue& main) { EXPECT_TRUE(main.runUntilIdle()); }},
    {"CancelledTimerSkippedBehindOneDueWithIt",
     [](LetGo& g) {
         MainQueue::shared().asyncAfter(1.0, [] {});
         MainQueue::shared().asyncAfter(1.0, g.dying()).cancel();
     },
     advanceTwoSeconds},
    {"TimerOfAQueueGone",
     [](LetGo& g) {
         g.makeQueue("gone before its timer");
         g.queue->asyncAfter(1.0, g.dying());
         g.queue.reset();
     },
     advanceTwoSeconds},
    {"BackgroundTimerFiredOnTheVirtualClock",
     [](LetGo& g) {
         g.makeQueue("fired on the virtual clock");
         g.queue->asyncAfter(1.0, g.dying());
     },
     advanceTwoSeconds},
    {"QueueLetGoByItsOwnTimer",
     [](LetGo& g) {
         g.makeQueue("let go by its own timer");
         g.queue->asyncAfter(1.0, g.lettingGoOfItsQueue());
     },
     advanceTwoSeconds},
    {"QueueLetGoByItsOwnRepeatingTimer",
     [](LetGo& g) {
         g.makeQueue("let go by its own repeating timer");
         g.queue->scheduleRepeating(1.0, g.lettingGoOfItsQueue());
     },
     advanceTwoSeconds},
};

// The main queue's lock is not recursive, and a queue's destructor waits
// for its work: whatever a step lets go of dies once the lock is released.
class MainQueueLetsGo : public MainQueueTest, public ::testing::WithParamInterface<LetGoCase> {};

TEST_P(MainQueueLetsGo, OutsideItsLock) {
    const LetGoCase& c = GetParam();
    LetGo g;
    c.arrange(g);
    returnsOrAborts(c.name, [&] { c.step(main); });
    returnsOrAborts("runUntilIdle", [&] { EXPECT_TRUE(main.runUntilIdle()); });
    EXPECT_EQ(g.posted->load(), 1) << "what the dying capture or the work behind posted ran once";
    EXPECT_EQ(main.pendingTimers(), 0u) << "a repeating timer of a queue gone is dropped";
    g.queue.reset();
    EXPECT_TRUE(g.queueSeen.expired());
}

INSTANTIATE_TEST_SUITE_P(Cases, MainQueueLetsGo, ::testing::ValuesIn(letGoCases),
                         [](const ::testing::TestParamInfo<LetGoCase>& info) { return info.param.name; });

TEST_F(MainQueueTest, RejectsNonsenseArguments) {
    EXPECT_THROW(main.advance(-1), std::invalid_argument);
    EXPECT_THROW(main.scheduleRepeating(0, [] {}), std::invalid_argument);
}

// What background work blocks on in the cases below, and whether it ended.
struct Blocked {
    Blocked() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, socket), 0); }
    ~Blocked() {
        ::close(socket[0]);
        ::close(socket[1]);
    }
    std::shared_ptr<dispatch::SerialQueue> serial = dispatch::SerialQueue::make("waits for the pump");
    std::atomic<bool> ended{false};
    int socket[2] = {-1, -1};
    std::mutex mutex;
    std::atomic<bool> stop{false};
    std::function<void()> poll;
};

// Background work that asks main-queue work for an answer and waits for it.
void awaitTheMainQueue(MainQueue& main) {
    auto answer = std::make_shared<std::promise<void>>();
    main.async([answer] { answer->set_value(); });
    answer->get_future().wait();
}

struct PumpWaitCase {
    const char* name;
    // Starts the work and pumps until the clock reaches 1.
    void (*pump)(MainQueue&, Blocked&);
    // Frees the work once the pump has returned, where the pump cannot.
    void (*release)(Blocked&);
    const char* reported;  // why the report says the pump stopped waiting
    // Whether work is sure to be out when the pump stops waiting (a poll may
    // have just handed back).
    bool namesTheWork = true;
};

void PrintTo(const PumpWaitCase& c, std::ostream* os) {
    *os << c.name;
}

const PumpWaitCase pumpWaitCases[] = {
    {"SerialWorkWaitsForTheMainQueuesAnswer",
     [](MainQueue& main, Blocked& b) {
         b.serial->async([&main, &b] {
             awaitTheMainQueue(main);
             b.ended = true;
         });
         main.advance(1.0);
     },
     nullptr, "none has ended"},
    {"WorkReadsASocketWrittenAfterThePump",
     [](MainQueue& main, Blocked& b) {
         b.serial->async([&b] {
             char c;
             EXPECT_EQ(::read(b.socket[1], &c, 1), 1);
             b.ended = true;
         });
         main.advance(1.0);
     },
     [](Blocked& b) { EXPECT_EQ(::write(b.socket[0], "x", 1), 1); }, "none has ended"},
    {"APollBouncesBetweenMainAndBackgroundWithoutDelay",
     [](MainQueue& main, Blocked& b) {
         b.poll = [&main, &b] {
             if (b.stop) {
                 b.ended = true;
                 return;
             }
             b.serial->async([&main, &b] { main.async(b.poll); });
         };
         main.asyncAfter(0.5, [&b] { b.stop = true; });
         main.async(b.poll);
         main.advance(1.0);
     },
     nullptr, "back and forth", false},
    {"MainWorkHoldsALockBackgroundWorkTakesAndAdvances",
     [](MainQueue& main, Blocked& b) {
         main.async([&main, &b] {
             std::lock_guard lock(b.mutex);
             b.serial->async([&b] {
                 std::lock_guard lock(b.mutex);
                 b.ended = true;
             });
             main.advance(1.0);
         });
         main.drain();
     },
     nullptr, "none has ended"},
    {"WorkFiredByATimerWaitsForTheMainQueue",
     [](MainQueue& main, Blocked& b) {
         b.serial->asyncAfter(0.5, [&main, &b] {
             awaitTheMainQueue(main);
             b.ended = true;
         });
         main.advance(1.0);
     },
     nullptr, "fired by a timer"},
};

class PumpWaitsForWorkThatWaitsForIt : public MainQueueTest, public ::testing::WithParamInterface<PumpWaitCase> {};

// Such work cannot hand back while the pump waits for it: the pump stops
// waiting once none of it has ended for the wait limit (or after rounds of
// handing work back and forth), names what is still out, and moves the
// clock on; the work ends once the pump has returned.
TEST_P(PumpWaitsForWorkThatWaitsForIt, ThePumpEndsNamingTheWorkAndTheWorkEnds) {
    const PumpWaitCase& c = GetParam();
    dispatch::testing::ShortBackgroundWait shortWait;
    Blocked blocked;
    testing::internal::CaptureStderr();
    returnsOrAborts(c.name, [&] { c.pump(main, blocked); });
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_DOUBLE_EQ(main.now(), 1.0);
    EXPECT_NE(report.find("dispatch: stopped waiting for background work"), std::string::npos) << report;
    EXPECT_NE(report.find(c.reported), std::string::npos) << report;
    if (c.namesTheWork) {
        EXPECT_NE(report.find("waits for the pump"), std::string::npos) << report;
    }

    if (c.release) c.release(blocked);
    returnsOrAborts("the work after the pump", [&] {
        while (!blocked.ended) {
            main.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(main.runUntilIdle());
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, PumpWaitsForWorkThatWaitsForIt, ::testing::ValuesIn(pumpWaitCases),
                         [](const ::testing::TestParamInfo<PumpWaitCase>& info) { return info.param.name; });

// A wait for background work from a thread that serves it would wait for
// the work it is part of: refused.
TEST_F(MainQueueTest, WaitsFromAQueuesThreadAreRefused) {
    const std::vector<std::pair<const char*, std::function<void()>>> waits = {
        {"advance", [this] { main.advance(1.0); }},
        {"runUntilIdle", [this] { main.runUntilIdle(); }},
        {"drainWithBackground", [this] { main.drainWithBackground(); }},
    };
    auto serial = dispatch::SerialQueue::make("waits for itself");
    std::vector<std::string> refused;
    for (const auto& [name, wait] : waits) {
        serial->async([&refused, name = std::string(name), wait = wait] {
            try {
                wait();
            } catch (const std::logic_error&) {
                refused.push_back(name);
            }
        });
    }
    returnsOrAborts("runUntilIdle", [&] { EXPECT_TRUE(main.runUntilIdle()); });
    EXPECT_EQ(refused, (std::vector<std::string>{"advance", "runUntilIdle", "drainWithBackground"}));
    EXPECT_DOUBLE_EQ(main.now(), 0.0);
}

struct NonFiniteTimeCase {
    const char* name;
    void (*call)(MainQueue&);
};

void PrintTo(const NonFiniteTimeCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const NonFiniteTimeCase nonFiniteTimeCases[] = {
    {"AsyncAfterNaN", [](MainQueue& main) { main.asyncAfter(kNaN, [] {}); }},
    {"AsyncAfterInfinity", [](MainQueue& main) { main.asyncAfter(kInfinity, [] {}); }},
    {"AsyncAfterMinusInfinity", [](MainQueue& main) { main.asyncAfter(-kInfinity, [] {}); }},
    {"SerialAsyncAfterNaN",
     [](MainQueue&) { dispatch::SerialQueue::make("a timer that never comes")->asyncAfter(kNaN, [] {}); }},
    {"RepeatingEveryInfinity", [](MainQueue& main) { main.scheduleRepeating(kInfinity, [] {}); }},
    {"AdvanceByNaN", [](MainQueue& main) { main.advance(kNaN); }},
    {"AdvanceByInfinity", [](MainQueue& main) { main.advance(kInfinity); }},
    {"RunUntilIdleForNaN", [](MainQueue& main) { main.runUntilIdle(kNaN); }},
    {"VirtualClockAtNaN", [](MainQueue& main) { main.useVirtualClock(kNaN); }},
};

class NonFiniteTime : public MainQueueTest, public ::testing::WithParamInterface<NonFiniteTimeCase> {};

// A time that is not a number is refused and leaves the timeline as it
// was: timers scheduled before and after fire in order, and time moves on.
TEST_P(NonFiniteTime, IsRefusedAndTheTimersStayInOrder) {
    std::vector<std::string> fired;
    int ticks = 0;
    auto repeating = main.scheduleRepeating(1.0, [&] { ++ticks; });
    main.asyncAfter(0.5, [&] { fired.push_back("0.5"); });
    EXPECT_THROW(GetParam().call(main), std::invalid_argument);
    main.asyncAfter(1.5, [&] { fired.push_back("1.5"); });
    main.asyncAfter(0.25, [&] { fired.push_back("0.25"); });
    main.asyncAfter(3.0, [&] { fired.push_back("3"); });
    EXPECT_EQ(main.pendingTimers(), 5u);
    returnsOrAborts("advance", [&] { main.advance(2.0); });
    EXPECT_EQ(fired, (std::vector<std::string>{"0.25", "0.5", "1.5"}));
    EXPECT_EQ(ticks, 2);
    EXPECT_DOUBLE_EQ(main.now(), 2.0);
    repeating.cancel();
}

INSTANTIATE_TEST_SUITE_P(Cases, NonFiniteTime, ::testing::ValuesIn(nonFiniteTimeCases),
                         [](const ::testing::TestParamInfo<NonFiniteTimeCase>& info) { return info.param.name; });

// An interval below the clock's resolution at its time still moves each
// tick strictly after the one before, so time reaches its target.
TEST_F(MainQueueTest, ARepeatingTimerBelowTheClocksResolutionReArmsStrictlyLater) {
    main.useVirtualClock(1e8);
    std::vector<double> at;
    dispatch::Cancellable timer;
    timer = main.scheduleRepeating(1e-9, [&] {
        at.push_back(main.now());
        if (at.size() == 5) timer.cancel();
    });
    returnsOrAborts("advance", [&] { main.advance(1e-6); });
    ASSERT_EQ(at.size(), 5u);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]);
    EXPECT_EQ(main.pendingTimers(), 0u);
}

}  // namespace
