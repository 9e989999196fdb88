#pragma once

#include <memory>

#include "rx/SubjectCore.h"

namespace rx {

// Holds a current value: a new observer gets it at once, then every later
// value. After the end a new observer gets only the error or completion.
// Copies share the subject; thread-safe like PublishSubject.
template <class T>
class BehaviorSubject {
public:
    explicit BehaviorSubject(const T& initial) : core_(std::make_shared<detail::SubjectCore<T>>(1, false)) {
        core_->setInitial(initial);
    }

    void onNext(const T& value) const {
        const auto keep = core_;
        keep->onNext(value);
    }
    void onError(Error error) const {
        const auto keep = core_;
        keep->onError(std::move(error));
    }
    void onCompleted() const {
        const auto keep = core_;
        keep->onCompleted();
    }

    // The latest value; readable from any thread.
    T value() const { return *core_->latest(); }
    bool hasObservers() const { return core_->hasObservers(); }

    Observable<T> asObservable() const {
        return Observable<T>([core = core_](const Subscriber<T>& s) { core->subscribe(s); });
    }
    Observer<T> asObserver() const { return Observer<T>(core_); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
