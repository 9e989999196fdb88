#pragma once

#include <memory>
#include <utility>

#include "rx/SubjectCore.h"

namespace rx::detail {

// What every subject offers over its shared core: feeding it, and its two
// faces. Copies share the core. Each feed keeps the core alive for its own
// duration, since a callback may drop the last handle.
template <class T>
class SubjectBase {
public:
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

    bool hasObservers() const { return core_->hasObservers(); }

    Observable<T> asObservable() const {
        return Observable<T>([core = core_](const Subscriber<T>& s) { core->subscribe(s); });
    }
    Observer<T> asObserver() const { return Observer<T>(core_); }

protected:
    explicit SubjectBase(std::shared_ptr<SubjectCore<T>> core) : core_(std::move(core)) {}

    std::shared_ptr<SubjectCore<T>> core_;
};

}  // namespace rx::detail
