#pragma once

#include <memory>

#include "rx/SubjectCore.h"

namespace rx {

// Replays the last `bufferSize` values (or all of them) to each new
// observer, then continues live; after the end it replays and then ends the
// new observer the same way. Copies share the subject.
template <class T>
class ReplaySubject {
public:
    static ReplaySubject create(std::size_t bufferSize) { return ReplaySubject(bufferSize); }
    static ReplaySubject createUnbounded() { return ReplaySubject(detail::SubjectCore<T>::kUnbounded); }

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

private:
    explicit ReplaySubject(std::size_t bufferSize)
        : core_(std::make_shared<detail::SubjectCore<T>>(bufferSize, true)) {}

    std::shared_ptr<detail::SubjectCore<T>> core_;
};

}  // namespace rx
