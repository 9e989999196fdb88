#pragma once

#include <memory>

#include "rx/SubjectBase.h"

namespace rx {

// Holds a current value: a new observer gets it at once, then every later
// value. After the end a new observer gets only the error or completion.
// Copies share the subject; thread-safe like PublishSubject.
template <class T>
class BehaviorSubject : public detail::SubjectBase<T> {
public:
    explicit BehaviorSubject(const T& initial)
        : detail::SubjectBase<T>(detail::SubjectCore<T>::make(1, false)) {
        this->core_->setInitial(initial);
    }

    // The latest value; readable from any thread.
    T value() const { return *this->core_->latest(); }
};

}  // namespace rx
