#pragma once

#include <memory>

#include "rx/SubjectBase.h"

namespace rx {

// Emits to its current observers only. An observer that arrives after the
// end gets the error or completion. Copies share the subject. Feeding it
// from several threads is safe; deliveries to one observer never overlap.
template <class T>
class PublishSubject : public detail::SubjectBase<T> {
public:
    PublishSubject() : detail::SubjectBase<T>(detail::SubjectCore<T>::make(0, false)) {}
};

}  // namespace rx
