#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "rx/BehaviorRelay.h"
#include "rx/Disposable.h"
#include "rx/Driver.h"
#include "rx/Observable.h"
#include "rx/Using.h"

namespace qev {

// A tracked stream and the action that ends its count: the action runs on
// the first dispose only.
template <class T>
class ActivityToken {
public:
    ActivityToken(::rx::Observable<T> source, std::function<void()> disposeAction)
        : _source(std::move(source)), _dispose(::rx::Disposable::create(std::move(disposeAction))) {}

    void dispose() const { _dispose.dispose(); }
    ::rx::Observable<T> asObservable() const { return _source; }

private:
    ::rx::Observable<T> _source;
    ::rx::Disposable _dispose;
};

// Counts the tracked streams that are running (subscribed and not yet
// ended) and publishes whether any is, on the main queue: false while none
// runs, true while at least one does, each change once. A new subscriber
// gets the current value first.
//
// Made with std::make_shared: tracked streams keep their indicator alive.
// Tracked streams may start and end on any thread.
class ActivityIndicator : public std::enable_shared_from_this<ActivityIndicator> {
public:
    ActivityIndicator();
    virtual ~ActivityIndicator() = default;
    ActivityIndicator(const ActivityIndicator&) = delete;
    ActivityIndicator& operator=(const ActivityIndicator&) = delete;

    // The same events as `source`; each subscription counts as running
    // from its start until it completes, fails or is disposed, whichever
    // comes first, and stops counting exactly once.
    template <class T>
    ::rx::Observable<T> trackActivityOfObservable(const ::rx::Observable<T>& source) {
        std::shared_ptr<ActivityIndicator> self = shared_from_this();
        return ::rx::using_(
            [self, source] {
                self->increment();
                return ActivityToken<T>(source, [self] { self->decrement(); });
            },
            [](ActivityToken<T>& token) { return token.asObservable(); });
    }

    virtual void increment();
    virtual void decrement();

    // The loading stream.
    virtual ::rx::Driver<bool> asSharedSequence() const { return _loading; }

private:
    std::recursive_mutex _lock;
    ::rx::BehaviorRelay<int> _relay{0};
    ::rx::Driver<bool> _loading;
};

// source | trackActivity(indicator): counts the source's subscriptions in
// `indicator` (see trackActivityOfObservable).
inline auto trackActivity(std::shared_ptr<ActivityIndicator> indicator) {
    return [indicator = std::move(indicator)]<class T>(const ::rx::Observable<T>& source) {
        return indicator->trackActivityOfObservable(source);
    };
}

}  // namespace qev
