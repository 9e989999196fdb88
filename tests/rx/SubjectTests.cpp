/*
 * Checks what subjects, relays and hand-written observables deliver when subscribers come late,
 * when a stream ends, and when a callback disposes, emits, subscribes or drops the owner in the
 * middle of a delivery. What observers see is recorded in order and compared whole, so a missing,
 * extra or misplaced event fails the test. Everything happens on one thread with no scheduler, and
 * the checks rely on a delivery being finished when the outermost onNext or accept returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "rx/BehaviorRelay.h"
#include "rx/BehaviorSubject.h"
#include "rx/DisposeBag.h"
#include "rx/Just.h"
#include "rx/PublishRelay.h"
#include "rx/PublishSubject.h"
#include "rx/ReplaySubject.h"
#include "rx/TestScheduler.h"

namespace {

// Collects events as text: "1", "E:<message>", "C".
template <class T>
struct Log {
    std::vector<std::string> events;
    // The callbacks keep a pointer to this object, so it must neither move nor die while
    // subscribed. The tests declare their logs before the bag, which therefore ends the
    // subscriptions first.
    rx::Observer<T> observer() {
        return rx::Observer<T>::make([this](const T& v) { events.push_back(std::to_string(v)); },
                                     [this](rx::Error e) { events.push_back("E:" + rx::errorMessage(e)); },
                                     [this] { events.push_back("C"); });
    }
};

using Strings = std::vector<std::string>;

TEST(SubjectTest, PublishDeliversOnlyLaterValuesAndEndsLateObservers) {
    rx::PublishSubject<int> subject;
    Log<int> early, late;
    rx::DisposeBag bag;
    // Sent before anyone subscribes, so nobody gets 1.
    subject.onNext(1);
    subject.asObservable().subscribe(early.observer()).disposed(bag);
    subject.onNext(2);
    subject.onCompleted();
    // The subject has already completed, so 3 is dropped, and the late observer below gets just
    // the completion.
    subject.onNext(3);
    subject.asObservable().subscribe(late.observer()).disposed(bag);
    EXPECT_EQ(early.events, (Strings{"2", "C"}));
    EXPECT_EQ(late.events, (Strings{"C"}));
}

TEST(SubjectTest, BehaviorReplaysCurrentThenAfterErrorOnlyTheError) {
    rx::BehaviorSubject<int> subject(1);
    Log<int> first, afterError;
    rx::DisposeBag bag;
    subject.asObservable().subscribe(first.observer()).disposed(bag);
    subject.onNext(2);
    EXPECT_EQ(subject.value(), 2);
    subject.onError(rx::makeError(std::runtime_error("boom")));
    // The error takes the place of the stored value: 2 is not replayed to this observer, which
    // gets the error alone.
    subject.asObservable().subscribe(afterError.observer()).disposed(bag);
    EXPECT_EQ(first.events, (Strings{"1", "2", "E:boom"}));
    EXPECT_EQ(afterError.events, (Strings{"E:boom"}));
}

TEST(SubjectTest, ReplayKeepsTheLastNAndReplaysThemAfterTheEnd) {
    auto subject = rx::ReplaySubject<int>::create(2);
    // With room for two values, 1 and 2 are pushed out and the buffer holds 3 and 4 when the live
    // observer arrives.
    for (int i = 1; i <= 4; ++i) subject.onNext(i);
    Log<int> live, late;
    rx::DisposeBag bag;
    subject.asObservable().subscribe(live.observer()).disposed(bag);
    // Pushes out 3, so the late observer replays 4 and 5, then gets the completion.
    subject.onNext(5);
    subject.onCompleted();
    subject.asObservable().subscribe(late.observer()).disposed(bag);
    EXPECT_EQ(live.events, (Strings{"3", "4", "5", "C"}));
    EXPECT_EQ(late.events, (Strings{"4", "5", "C"}));
}

TEST(RelayTest, BehaviorRelayEmitsEveryAcceptEvenAnEqualValue) {
    rx::BehaviorRelay<int> relay(0);
    Log<int> log;
    rx::DisposeBag bag;
    relay.asObservable().subscribe(log.observer()).disposed(bag);
    // Equal to the current value and still delivered, so the log has 0 twice: once on subscribing
    // and once for this call.
    relay.accept(0);
    relay.accept(5);
    relay.accept(5);
    EXPECT_EQ(log.events, (Strings{"0", "0", "5", "5"}));
    EXPECT_EQ(relay.value(), 5);
}

TEST(RelayTest, CopiesShareTheRelay) {
    rx::BehaviorRelay<std::optional<std::string>> relay(std::nullopt);
    // The copy refers to the same state, so what is accepted through it can be read through the
    // original.
    auto holder = relay;
    holder.accept(std::string("kr"));
    EXPECT_EQ(relay.value(), std::optional<std::string>("kr"));
}

TEST(RelayTest, ObserverMayDisposeItselfInsideItsCallback) {
    rx::PublishRelay<int> relay;
    rx::DisposeBag bag;
    std::vector<int> self, other;
    // Declared ahead of the subscription so that the callback can refer to it. A publish relay
    // sends nothing on subscribing, so the handle is assigned before the callback first runs.
    rx::Disposable mine;
    mine = relay.asObservable().subscribe([&](int v) {
        self.push_back(v);
        if (v == 2) mine.dispose();
    });
    relay.asObservable().subscribe([&](int v) { other.push_back(v); }).disposed(bag);
    // At 2 the first observer removes itself during the delivery; the second must still get 2, and
    // then 3.
    for (int i = 1; i <= 3; ++i) relay.accept(i);
    EXPECT_EQ(self, (std::vector<int>{1, 2}));
    EXPECT_EQ(other, (std::vector<int>{1, 2, 3}));
}

TEST(RelayTest, DisposingAnotherObserverDuringDeliveryStopsItsDeliveryAtOnce) {
    rx::PublishRelay<int> relay;
    rx::DisposeBag bag;
    rx::Disposable second;
    std::vector<int> got;
    relay.asObservable()
        .subscribe([&](int v) {
            // This observer subscribed first and so is served first: at 2 it disposes the other
            // before its turn comes, which leaves the other with 1 alone.
            if (v == 2) second.dispose();
        })
        .disposed(bag);
    second = relay.asObservable().subscribe([&](int v) { got.push_back(v); });
    relay.accept(1);
    relay.accept(2);
    relay.accept(3);
    EXPECT_EQ(got, (std::vector<int>{1}));
}

TEST(RelayTest, ReentrantAcceptIsDeliveredNestedOnTheSameThread) {
    rx::BehaviorRelay<int> relay(0);
    rx::DisposeBag bag;
    std::vector<std::string> trace;
    // Clamps values above 10, as a view model normalising its input would.
    relay.asObservable()
        .subscribe([&](int v) {
            trace.push_back("a" + std::to_string(v));
            // Accepting 10 does not pass this test again, so the nesting stops at one level.
            if (v > 10) relay.accept(10);
        })
        .disposed(bag);
    relay.asObservable().subscribe([&](int v) { trace.push_back("b" + std::to_string(v)); }).disposed(bag);
    relay.accept(42);
    // The nested 10 reaches both observers before the outer 42 gets to b. So b sees 42 last,
    // although the relay's value is already 10.
    EXPECT_EQ(trace, (Strings{"a0", "b0", "a42", "a10", "b10", "b42"}));
    EXPECT_EQ(relay.value(), 10);
}

TEST(RelayTest, SubscribingDuringDeliveryGetsTheCurrentValueOnce) {
    rx::BehaviorRelay<int> relay(0);
    rx::DisposeBag bag;
    std::vector<int> late;
    bool added = false;
    relay.asObservable()
        .subscribe([&](int v) {
            if (v == 1 && !added) {
                // Set before subscribing, so that the observer is added just once.
                added = true;
                // The new observer gets 1 as the current value. The delivery of 1 still in
                // progress must not hand it over again, so the list is 1, 2 and not 1, 1, 2.
                relay.asObservable().subscribe([&](int x) { late.push_back(x); }).disposed(bag);
            }
        })
        .disposed(bag);
    relay.accept(1);
    relay.accept(2);
    EXPECT_EQ(late, (std::vector<int>{1, 2}));
}

TEST(RelayTest, DroppingTheLastHandleInsideACallbackIsSafe) {
    auto relay = std::make_shared<rx::PublishRelay<int>>();
    int got = 0;
    auto d = relay->asObservable().subscribe([&](int) {
        ++got;
        // Drops the last handle while accept() is still on the stack, so the delivery must itself
        // keep what it needs. The handle d is then disposed with its relay gone.
        relay.reset();
    });
    relay->accept(1);
    EXPECT_EQ(got, 1);
    EXPECT_EQ(relay, nullptr);
    d.dispose();
}

// The last owner of a subject goes in the middle of a delivery, at several
// depths and after other reentrant calls: the delivery finishes (later
// observers still get the value, nested values first, a subscription
// disposed meanwhile gets nothing more), and the subject with its observers
// is freed once the outermost delivery is over.
TEST(SubjectTest, LastOwnerDroppedDuringDeliveryFinishesTheDeliveryThenFreesEverything) {
    struct Case {
        const char* name;
        int dropAt;     // the value whose delivery to the first observer drops the owner
        bool complete;  // the first observer also completes the subject before dropping
        Strings trace;  // what the observers saw, in order
    };
    // In the first case 1 reaches a, which sends 2 to a, b and c, then drops the owner and
    // disposes c, so just b gets 1. In the second, a does this while handling 2, so c gets neither
    // value. In the third, completing comes after the nested 2, so b gets the completion and no
    // longer gets 1.
    const std::vector<Case> cases = {
        {"in the outer delivery, after a nested value", 1, false, {"a1", "a2", "b2", "c2", "b1"}},
        {"in the nested delivery", 2, false, {"a1", "a2", "b2", "b1"}},
        {"after completing the subject", 1, true, {"a1", "a2", "b2", "c2", "bC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto owner = std::make_shared<rx::PublishSubject<int>>();
        Strings trace;
        rx::Disposable third;
        // Each callback holds a copy, so the weak pointer expires only when the callbacks have
        // been destroyed.
        auto sentinel = std::make_shared<int>(0);
        const std::weak_ptr<int> alive = sentinel;
        // The subscriptions' handles are dropped (but the third's): only the
        // subject keeps the observers, so they go when it goes.
        owner->asObservable().subscribe([&, sentinel](int v) {
            trace.push_back("a" + std::to_string(v));
            // Runs before the check against dropAt, so the nested delivery is over by the time the
            // owner is dropped at 1.
            if (v == 1) owner->onNext(2);
            if (v != c.dropAt) return;
            if (c.complete) owner->onCompleted();
            owner.reset();
            third.dispose();  // its subject is already orphaned
            // Lets go of the handle as well, so that it cannot keep the third observer alive.
            third = rx::Disposable();
        });
        owner->asObservable().subscribe([&, sentinel](int v) { trace.push_back("b" + std::to_string(v)); }, {},
                                        [&, sentinel] { trace.push_back("bC"); });
        third = owner->asObservable().subscribe([&, sentinel](int v) { trace.push_back("c" + std::to_string(v)); });
        // From here on the copies inside the callbacks are the last ones.
        sentinel.reset();
        owner->onNext(1);
        EXPECT_EQ(owner, nullptr);
        EXPECT_EQ(trace, c.trace);
        EXPECT_TRUE(alive.expired());
    }
}

TEST(ObservableTest, NothingArrivesAfterTheEndEvenFromAMisbehavingSource) {
    Log<int> log;
    // Breaks the rule that nothing follows the end, on purpose: the subscriber it is given has to
    // drop the 2 and the error.
    rx::Observable<int> source([](const rx::Subscriber<int>& s) {
        s.onNext(1);
        s.onCompleted();
        s.onNext(2);
        s.onError(rx::makeError(std::runtime_error("late")));
    });
    source.subscribe(log.observer());
    EXPECT_EQ(log.events, (Strings{"1", "C"}));
}

TEST(ObservableTest, DisposingInsideACallbackStopsASynchronousSource) {
    std::vector<int> got;
    auto subscription = std::make_shared<rx::Disposable>();
    // The subscriber is built by hand to have its disposable before subscribing. The source sends
    // its values inside subscribe(), so a handle returned from there would come too late to stop
    // it at 2.
    rx::Subscriber<int> subscriber(rx::Observer<int>::make([&](int v) {
        got.push_back(v);
        if (v == 2) subscription->dispose();
    }));
    *subscription = subscriber.disposable();
    rx::from({1, 2, 3, 4}).subscribe(subscriber);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST(ObservableTest, WeakOwnerSubscriptionDropsEventsOnceTheOwnerIsGone) {
    struct Screen {
        std::vector<int> shown;
    };
    auto screen = std::make_shared<Screen>();
    rx::PublishRelay<int> relay;
    rx::DisposeBag bag;
    // Lets the test read the values without another owner; valid until screen is reset.
    std::vector<int>* shown = &screen->shown;
    // The callback gets the screen as an argument. Capturing the shared pointer instead would keep
    // the screen alive and fail the expiry check.
    relay.asObservable().subscribe(screen, [](Screen& s, int v) { s.shown.push_back(v); }).disposed(bag);
    relay.accept(1);
    EXPECT_EQ(*shown, (std::vector<int>{1}));
    std::weak_ptr<Screen> watch = screen;
    screen.reset();
    EXPECT_TRUE(watch.expired());  // the subscription did not keep it
    // The screen is gone, so there is nothing left to compare: the callback must simply not run.
    relay.accept(2);
}

}  // namespace
