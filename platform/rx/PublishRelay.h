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
    PublishRelay() : core_(std::make_shared<detail::SubjectCore<T>>(0, false)) {}

    void accept(const T& value) const {
        const auto keep = core_;  // a callback may drop the last handle
        keep->onNext(value);
    }

    bool hasObservers() const { return core_->hasObservers(); }

    Observable<T> asObservable() const {
        return Observable<T>([core = core_](const Subscriber<T>& s) { core->subscribe(s); });
    }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
