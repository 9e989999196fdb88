#pragma once

#include <memory>

#include "rx/SubjectCore.h"

namespace rx {

// Emits to its current observers only. An observer that arrives after the
// end gets the error or completion. Copies share the subject. Feeding it
// from several threads is safe; deliveries to one observer never overlap.
template <class T>
class PublishSubject {
public:
    PublishSubject() : core_(std::make_shared<detail::SubjectCore<T>>(0, false)) {}

    void onNext(const T& value) const {
        const auto keep = core_;  // a callback may drop the last handle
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

    bool hasObservers() const { return core_->hasObservers(); }

    Observable<T> asObservable() const {
        return Observable<T>([core = core_](const Subscriber<T>& s) { core->subscribe(s); });
    }
    Observer<T> asObserver() const { return Observer<T>(core_); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
