#pragma once

#include <cctype>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <vector>

#include "rx/Event.h"
#include "rx/Observable.h"
#include "rx/PublishSubject.h"
#include "rx/Scheduler.h"

namespace rx {

// Virtual time for tests, counted in ticks of `secondsPerTick` seconds on
// the main queue's clock (which this scheduler switches to virtual time and
// owns while it lives). Operators under test use their ordinary schedulers:
// main and background queues all run on that one timeline.
using TestTime = std::int64_t;
inline constexpr TestTime kTestNever = std::numeric_limits<TestTime>::max();

template <class T>
struct Recorded {
    TestTime time;
    Event<T> event;

    static Recorded next(TestTime time, T value) { return {time, Event<T>::next(std::move(value))}; }
    static Recorded completed(TestTime time) { return {time, Event<T>::completed()}; }
    static Recorded error(TestTime time, Error e) { return {time, Event<T>::error(std::move(e))}; }

    friend bool operator==(const Recorded& a, const Recorded& b) { return a.time == b.time && a.event == b.event; }
};

// When a test stream was subscribed and when that subscription ended.
struct SubscriptionLog {
    TestTime subscribed;
    TestTime disposed = kTestNever;
    friend bool operator==(const SubscriptionLog&, const SubscriptionLog&) = default;
};

template <class T>
std::ostream& operator<<(std::ostream& out, const Recorded<T>& r) {
    out << r.time << ":";
    switch (r.event.kind()) {
        case Event<T>::Kind::next:
            if constexpr (requires { out << *r.event.element(); }) {
                out << "next(" << *r.event.element() << ")";
            } else {
                out << "next";
            }
            break;
        case Event<T>::Kind::error:
            out << "error(" << errorMessage(r.event.error()) << ")";
            break;
        case Event<T>::Kind::completed:
            out << "completed";
            break;
    }
    return out;
}
std::ostream& operator<<(std::ostream& out, const SubscriptionLog& log);

// Records every event with the tick it arrived at.
template <class T>
class TestableObserver final : public ObserverBase<T> {
public:
    explicit TestableObserver(std::function<TestTime()> clock) : clock_(std::move(clock)) {}
    void onNext(const T& value) override { events_.push_back({clock_(), Event<T>::next(value)}); }
    void onError(Error e) override { events_.push_back({clock_(), Event<T>::error(std::move(e))}); }
    void onCompleted() override { events_.push_back({clock_(), Event<T>::completed()}); }
    const std::vector<Recorded<T>>& events() const { return events_; }

private:
    std::function<TestTime()> clock_;
    std::vector<Recorded<T>> events_;
};

// A scripted source that logs its subscriptions. Hot: events at absolute
// ticks, whoever listens. Cold: each subscription replays the script
// relative to its own start.
template <class T>
class TestableObservable {
public:
    Observable<T> asObservable() const { return observable_; }
    const std::vector<SubscriptionLog>& subscriptions() const { return *logs_; }

private:
    friend class TestScheduler;
    Observable<T> observable_;
    std::shared_ptr<std::vector<SubscriptionLog>> logs_ = std::make_shared<std::vector<SubscriptionLog>>();
};

class TestScheduler {
public:
    // Resets the main queue (dropping pending work) and starts virtual time
    // at tick 0.
    explicit TestScheduler(double secondsPerTick = 1.0);

    TestTime clock() const;
    double seconds(TestTime ticks) const { return static_cast<double>(ticks) * secondsPerTick_; }

    // Runs `work` on the main queue at the absolute tick `time`.
    void scheduleAt(TestTime time, std::function<void()> work);
    void advanceTo(TestTime time);
    void advanceBy(TestTime ticks) { advanceTo(clock() + ticks); }
    // Runs until nothing is left to do.
    void start();

    template <class T>
    std::shared_ptr<TestableObserver<T>> createObserver() {
        return std::make_shared<TestableObserver<T>>([this] { return clock(); });
    }

    template <class T>
    TestableObservable<T> createHotObservable(std::vector<Recorded<T>> events) {
        TestableObservable<T> result;
        PublishSubject<T> subject;
        for (const auto& r : events) {
            scheduleAt(r.time, [subject, event = r.event] { subject.asObserver().on(event); });
        }
        auto logs = result.logs_;
        result.observable_ = Observable<T>([this, subject, logs](const Subscriber<T>& s) {
            const std::size_t index = logs->size();
            logs->push_back({clock(), kTestNever});
            s.add(Disposable::create([this, logs, index] { (*logs)[index].disposed = clock(); }));
            subject.asObservable().subscribe(s);
        });
        return result;
    }

    template <class T>
    TestableObservable<T> createColdObservable(std::vector<Recorded<T>> events) {
        TestableObservable<T> result;
        auto logs = result.logs_;
        result.observable_ = Observable<T>([this, events, logs](const Subscriber<T>& s) {
            const std::size_t index = logs->size();
            logs->push_back({clock(), kTestNever});
            s.add(Disposable::create([this, logs, index] { (*logs)[index].disposed = clock(); }));
            const auto observer = s.asObserver();
            for (const auto& r : events) {
                s.add(MainScheduler::asyncInstance()->scheduleAfter(
                    seconds(r.time), [observer, event = r.event] { observer.on(event); }));
            }
        });
        return result;
    }

    // Creates the stream at `created`, subscribes at `subscribed`, disposes
    // at `disposed`, runs the clock to `disposed`, and returns the events.
    template <class T>
    std::shared_ptr<TestableObserver<T>> start(std::function<Observable<T>()> create, TestTime created = 0,
                                               TestTime subscribed = 0, TestTime disposed = 1000) {
        auto observer = createObserver<T>();
        auto source = std::make_shared<Observable<T>>();
        auto subscription = std::make_shared<Disposable>();
        scheduleAt(created, [source, create] { *source = create(); });
        scheduleAt(subscribed,
                   [source, subscription, observer] { *subscription = source->subscribe(Observer<T>(observer)); });
        scheduleAt(disposed, [subscription] { subscription->dispose(); });
        advanceTo(disposed);
        return observer;
    }

    // Parses a marble diagram, one tick per character:
    //   '-' nothing, '|' completion, '#' the error `error`, '(' ... ')' events
    //   at the same tick (the group still takes its characters' width), any
    //   other character a value: `values[c]`, or for arithmetic types a
    //   digit's own value.
    template <class T>
    static std::vector<Recorded<T>> marbles(std::string_view diagram, const std::map<char, T>& values = {},
                                            Error error = makeError(std::runtime_error("marble error"))) {
        std::vector<Recorded<T>> out;
        TestTime groupStart = -1;
        for (std::size_t i = 0; i < diagram.size(); ++i) {
            const char c = diagram[i];
            const TestTime time = groupStart >= 0 ? groupStart : static_cast<TestTime>(i);
            if (c == '-' || c == ' ') continue;
            if (c == '(') {
                groupStart = static_cast<TestTime>(i);
            } else if (c == ')') {
                groupStart = -1;
            } else if (c == '|') {
                out.push_back({time, Event<T>::completed()});
            } else if (c == '#') {
                out.push_back({time, Event<T>::error(error)});
            } else if (auto it = values.find(c); it != values.end()) {
                out.push_back({time, Event<T>::next(it->second)});
            } else if constexpr (std::is_arithmetic_v<T>) {
                if (!std::isdigit(static_cast<unsigned char>(c))) {
                    throw std::invalid_argument(std::string("marbles: no value for '") + c + "'");
                }
                out.push_back({time, Event<T>::next(static_cast<T>(c - '0'))});
            } else {
                throw std::invalid_argument(std::string("marbles: no value for '") + c + "'");
            }
        }
        return out;
    }

private:
    double secondsPerTick_;
};

}  // namespace rx
