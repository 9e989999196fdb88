/*
 * Checks how streams are shared, handed to the main thread, traced and torn down. Each test pushes
 * values through a relay, a subject or a short finite source into local containers, then compares
 * these with the exact sequence expected. The test bodies run on the main thread, so what another
 * thread sends shows up after the shared main queue has been drained. That queue and the logger
 * are process-wide, so a test that installs a log sink takes it out again before its checks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "rx/BehaviorRelay.h"
#include "rx/Binder.h"
#include "rx/Create.h"
#include "rx/Debug.h"
#include "rx/DisposeBag.h"
#include "rx/Do.h"
#include "rx/Driver.h"
#include "rx/Just.h"
#include "rx/Map.h"
#include "rx/PublishRelay.h"
#include "rx/PublishSubject.h"
#include "rx/Share.h"
#include "rx/Signal.h"
#include "rx/TestScheduler.h"
#include "rx/Using.h"

namespace {

using Strings = std::vector<std::string>;

// A test body's locals are destroyed before the fixture's members, so callbacks put in the bag
// outlive the vectors they capture by reference. Nothing may emit between the end of a body and
// the bag's destruction.
class SharingTest : public ::testing::Test {
protected:
    // No test here names it: it is present for its effect on the shared main queue, which it
    // resets and puts on the virtual clock.
    rx::TestScheduler scheduler;
    // Declared after the scheduler and so destroyed before it, which ends the subscriptions while
    // the scheduler still exists.
    rx::DisposeBag bag;
};

TEST_F(SharingTest, ShareConnectsOnceAndReconnectsAfterEveryoneLeft) {
    int subscriptions = 0;
    rx::PublishSubject<int> subject;
    // The factory runs when share connects to its source, so the counter counts connections, not
    // subscribers.
    auto shared = rx::deferred([&] {
                      ++subscriptions;
                      return subject.asObservable();
                  }) |
                  rx::share();
    std::vector<int> a, b;
    auto da = shared.subscribe([&](int v) { a.push_back(v); });
    subject.onNext(1);
    auto db = shared.subscribe([&](int v) { b.push_back(v); });
    subject.onNext(2);
    EXPECT_EQ(subscriptions, 1);
    EXPECT_EQ(a, (std::vector<int>{1, 2}));
    EXPECT_EQ(b, (std::vector<int>{2}));  // no replay
    // The source is let go when the last subscriber leaves, so both must be disposed before
    // hasObservers() can be false.
    da.dispose();
    db.dispose();
    EXPECT_FALSE(subject.hasObservers());
    // The count of subscribers had dropped to zero, so this one makes share run the factory again
    // and the counter goes from 1 to 2.
    shared.subscribe([](int) {}).disposed(bag);
    EXPECT_EQ(subscriptions, 2);
}

TEST_F(SharingTest, ShareWithReplayGivesLateSubscribersTheLatest) {
    rx::PublishSubject<int> subject;
    auto shared = subject.asObservable() | rx::share(1);
    std::vector<int> a, b;
    shared.subscribe([&](int v) { a.push_back(v); }).disposed(bag);
    subject.onNext(1);
    subject.onNext(2);
    // The first subscriber is still connected, so the buffer of one holds 2, having replaced 1,
    // and b starts with that.
    shared.subscribe([&](int v) { b.push_back(v); }).disposed(bag);
    EXPECT_EQ(b, (std::vector<int>{2}));
}

TEST_F(SharingTest, DriverIsSynchronousOnMainReplaysAndNeverErrors) {
    rx::BehaviorRelay<int> progress(0);
    auto driver = progress | rx::asDriver();
    std::vector<int> bar, late;
    // The relay already holds 0 and the call is made on the main thread, so the value arrives
    // inside drive() and needs no drain.
    driver.drive([&](int v) { bar.push_back(v); }).disposed(bag);
    EXPECT_EQ(bar, (std::vector<int>{0}));  // right after creation
    progress.accept(5);
    driver.drive([&](int v) { late.push_back(v); }).disposed(bag);
    EXPECT_EQ(bar, (std::vector<int>{0, 5}));
    EXPECT_EQ(late, (std::vector<int>{5}));
}

TEST_F(SharingTest, DriverErrorPolicies) {
    rx::PublishSubject<int> source;
    std::vector<int> returned, drivenWith;
    bool completed = false;
    (source.asObservable() | rx::asDriver(rx::onErrorJustReturn(-1)))
        .drive([&](int v) { returned.push_back(v); }, [&] { completed = true; })
        .disposed(bag);
    (source.asObservable() | rx::asDriver(rx::onErrorDriveWith(rx::Driver<int>::just(42))))
        .drive([&](int v) { drivenWith.push_back(v); })
        .disposed(bag);
    source.onNext(1);
    // One error takes two paths: the first driver turns it into the value -1 and then completes,
    // the second carries on with the replacement driver and its 42.
    source.onError(rx::makeError(std::runtime_error("network")));
    EXPECT_EQ(returned, (std::vector<int>{1, -1}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(drivenWith, (std::vector<int>{1, 42}));
}

TEST_F(SharingTest, DriverFromABackgroundThreadArrivesOnMain) {
    rx::PublishRelay<int> relay;
    auto driver = relay | rx::asDriver() | rx::map([](int v) { return v * 10; });
    std::vector<int> got;
    bool onMain = false;
    driver
        .drive([&](int v) {
            got.push_back(v);
            onMain = dispatch::MainQueue::shared().isMainThread();
        })
        .disposed(bag);
    // Joining first means accept() has returned, so an empty vector shows that the value was
    // queued and not merely late.
    std::thread([&] { relay.accept(4); }).join();
    EXPECT_TRUE(got.empty());
    // Runs the queued delivery on this thread, where map has made 40 out of 4.
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(got, (std::vector<int>{40}));
    EXPECT_TRUE(onMain);
}

TEST_F(SharingTest, SignalDoesNotReplay) {
    rx::PublishRelay<std::string> taps;
    auto signal = taps | rx::asSignal();
    rx::PublishRelay<std::string> steps;
    std::vector<std::string> first, late, forwarded;
    signal.emit([&](const std::string& v) { first.push_back(v); }).disposed(bag);
    // A publish relay keeps nothing for latecomers, so this observer must be in place before
    // "close" is forwarded to steps.
    steps.asObservable().subscribe([&](const std::string& v) { forwarded.push_back(v); }).disposed(bag);
    signal.emit(steps).disposed(bag);
    taps.accept("close");
    // Subscribed after "close" went by, so it stays empty; a driver would have handed it the
    // latest value.
    signal.emit([&](const std::string& v) { late.push_back(v); }).disposed(bag);
    EXPECT_EQ(first, Strings{"close"});
    EXPECT_EQ(forwarded, Strings{"close"});
    EXPECT_TRUE(late.empty());
}

TEST_F(SharingTest, BinderAppliesOnMainAndHoldsItsTargetWeakly) {
    struct Label {
        std::string text;
    };
    auto label = std::make_shared<Label>();
    // The setter gets the label as an argument and captures nothing, so the closure cannot keep
    // the target alive.
    rx::Binder<std::string> text(label, [](Label& l, const std::string& t) { l.text = t; });
    rx::PublishRelay<std::string> title;
    title.asObservable().bind(text).disposed(bag);
    title.accept("Transfer");
    EXPECT_EQ(label->text, "Transfer");
    // Off the main thread the assignment is queued, and the text stays "Transfer" until the drain.
    std::thread([&] { title.accept("Settings"); }).join();
    EXPECT_EQ(label->text, "Transfer");
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(label->text, "Settings");
    std::weak_ptr<Label> watch = label;
    label.reset();
    // Shows that label was the sole strong owner, although the binder is still bound to the relay.
    EXPECT_TRUE(watch.expired());
    title.accept("gone");  // nothing to apply to, nothing happens
}

TEST_F(SharingTest, BindFeedsRelaysAndObserversDriveFeedsRelays) {
    rx::BehaviorRelay<int> target(0);
    rx::PublishRelay<int> also;
    rx::PublishSubject<int> subject;
    std::vector<std::string> subjectEvents;
    subject.asObservable()
        .subscribe([&](int v) { subjectEvents.push_back(std::to_string(v)); }, nullptr,
                   [&] { subjectEvents.push_back("C"); })
        .disposed(bag);
    // Both relays take the values, and target ends on the last one, 2. The source's completion
    // does not end target, which still passes on the 9 accepted below.
    rx::from({1, 2}).bind(target, also).disposed(bag);
    // A subject, unlike a relay, takes the completion too, hence the "C" after "3".
    rx::from({3}).bind(subject).disposed(bag);
    EXPECT_EQ(target.value(), 2);
    EXPECT_EQ(subjectEvents, (Strings{"3", "C"}));

    rx::BehaviorRelay<int> mirror(0);
    (target | rx::asDriver()).drive(mirror).disposed(bag);
    target.accept(9);
    EXPECT_EQ(mirror.value(), 9);
}

TEST_F(SharingTest, DebugTracesEventsAndPrintsValuesOnlyThroughAFormatter) {
    Strings lines;
    // The message comes as a view, so it is copied into a string that can be kept after the call.
    foundation::Logger::shared().setSink([&](foundation::Logger::Level, std::string_view m) { lines.emplace_back(m); });
    rx::PublishRelay<std::string> token;
    auto d1 = (token | rx::debug("token")).subscribe([](const std::string&) {});
    // This form builds its label from file, line and function, and prints what the formatter
    // returns: "secret-token" has 12 characters, so the line says "len 12". Without a formatter
    // the value is printed as "...".
    auto d2 = (token | rx::debug("CommunicationManager.swift", 42, "request(_:)", [](const std::string& v) {
                   return "len " + std::to_string(v.size());
               })).subscribe([](const std::string&) {});
    token.accept("secret-token");
    d1.dispose();
    (rx::error<int>(rx::makeError(std::runtime_error("offline"))) | rx::debug("request"))
        .subscribe([](int) {}, [](rx::Error) {});
    (rx::just(1) | rx::debug("done")).subscribe([](int) {});
    d2.dispose();
    // The sink refers to the local vector, so it must go before the vector does, but after
    // d2.dispose(), whose line is the last one expected.
    foundation::Logger::shared().setSink(nullptr);
    EXPECT_EQ(
        lines,
        (Strings{"token -> subscribed", "CommunicationManager.swift:42 (request(_:)) -> subscribed",
                 "token -> Event next(...)", "CommunicationManager.swift:42 (request(_:)) -> Event next(len 12)",
                 "token -> isDisposed", "request -> subscribed", "request -> Event error(offline)",
                 "request -> isDisposed", "done -> subscribed", "done -> Event next(...)", "done -> Event completed",
                 "done -> isDisposed", "CommunicationManager.swift:42 (request(_:)) -> isDisposed"}));
    for (const auto& line : lines) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(SharingTest, CreateEndsItsResourceWithTheSubscription) {
    Strings log;
    auto source = rx::create<int>([&](const rx::Observer<int>& o) {
        log.push_back("start");
        o.onNext(1);
        // The returned disposable is the cleanup of this one subscription and runs when it is
        // disposed.
        return rx::Disposable::create([&] { log.push_back("stop"); });
    });
    auto d = (source | rx::do_([&](int v) { log.push_back("next " + std::to_string(v)); }, nullptr, nullptr,
                               [&] { log.push_back("subscribe"); }, [&] { log.push_back("dispose"); }))
                 .subscribe([](int) {});
    d.dispose();
    // The second call must add nothing: "dispose" and "stop" are each expected once.
    d.dispose();
    EXPECT_EQ(log, (Strings{"subscribe", "start", "next 1", "dispose", "stop"}));
}

TEST_F(SharingTest, UsingDisposesTheResourceWhenTheStreamEnds) {
    struct Connection {
        // A pointer, because the connection is returned by value: whichever copy is closed writes
        // to the same log.
        Strings* log;
        void dispose() const { log->push_back("closed"); }
    };
    Strings log;
    rx::using_([&] { return Connection{&log}; },
               [&](Connection&) {
                   return rx::from({1, 2});
               })
        .subscribe([&](int v) { log.push_back(std::to_string(v)); }, nullptr, [&] { log.push_back("C"); });
    // The resource outlasts the stream: the subscriber sees the completion first, and then the
    // connection is closed.
    EXPECT_EQ(log, (Strings{"1", "2", "C", "closed"}));
}

TEST_F(SharingTest, DeferredFactoryErrorBecomesTheStreamsError) {
    std::string message;
    // The return type is spelled out because a body that just throws would be deduced as void.
    rx::deferred([]() -> rx::Observable<int> {
        throw std::runtime_error("no token");
    }).subscribe([](int) {}, [&](rx::Error e) { message = rx::errorMessage(e); });
    EXPECT_EQ(message, "no token");
}

TEST_F(SharingTest, UnhandledErrorsAreReportedNotDropped) {
    Strings lines;
    foundation::Logger::shared().setSink([&](foundation::Logger::Level, std::string_view m) { lines.emplace_back(m); });
    // There is no error handler here, so the error has nowhere to go but the log, with its message
    // after a fixed prefix.
    rx::error<int>(rx::makeError(std::runtime_error("lost"))).subscribe([](int) {});
    foundation::Logger::shared().setSink(nullptr);
    EXPECT_EQ(lines, Strings{"rx: unhandled error: lost"});
}

}  // namespace
