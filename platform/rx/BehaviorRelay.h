#pragma once

#include <memory>

#include "rx/SubjectCore.h"

namespace rx {

// A current value that can be observed: a new observer gets the value at
// once, then every accepted value. Every `accept` emits, even a value equal
// to the current one. It never errors and never completes. Copies share
// the relay. `accept` and `value()` are safe from any thread.
template <class T>
class BehaviorRelay {
public:
    explicit BehaviorRelay(const T& initial) : core_(detail::SubjectCore<T>::make(1, false)) {
        core_->setInitial(initial);
    }

    void accept(const T& value) const { core_->onNext(value); }
    T value() const { return *core_->latest(); }

    bool hasObservers() const { return core_->hasObservers(); }

    Observable<T> asObservable() const {
        return Observable<T>([core = core_](const Subscriber<T>& s) { core->subscribe(s); });
    }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
