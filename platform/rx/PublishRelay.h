#pragma once

#include <memory>

#include "rx/SubjectCore.h"

namespace rx {

// A publish subject that only takes values: it never errors and never
// completes. Every `accept` emits. Copies share the relay, so whoever holds
// it can both read and feed it. Feeding it from any thread is safe.
template <class T>
class PublishRelay {
public:
    PublishRelay() : core_(detail::SubjectCore<T>::make(0, false)) {}

    // A callback may drop the last handle: the core then outlives the
    // delivery on its own (see SubjectCore), so none is kept here.
    void accept(const T& value) const { core_->onNext(value); }

    bool hasObservers() const { return core_->hasObservers(); }

    Observable<T> asObservable() const {
        return Observable<T>([core = core_](const Subscriber<T>& s) { core->subscribe(s); });
    }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
