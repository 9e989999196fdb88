#pragma once

#include <memory>
#include <utility>

#include "rx/SubjectCore.h"

namespace rx::detail {

// What every subject offers over its shared core: feeding it, and its two
// faces. Copies share the core. A callback may drop the last handle while
// a feed delivers: the core then outlives the delivery on its own (see
// SubjectCore).
template <class T>
class SubjectBase {
public:
    void onNext(const T& value) const { core_->onNext(value); }
    void onError(Error error) const { core_->onError(std::move(error)); }
    void onCompleted() const { core_->onCompleted(); }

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
