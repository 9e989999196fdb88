#pragma once

#include <memory>

#include "rx/SubjectBase.h"

namespace rx {

// Replays the last `bufferSize` values (or all of them) to each new
// observer, then continues live; after the end it replays and then ends the
// new observer the same way. Copies share the subject.
template <class T>
class ReplaySubject : public detail::SubjectBase<T> {
public:
    static ReplaySubject create(std::size_t bufferSize) { return ReplaySubject(bufferSize); }
    static ReplaySubject createUnbounded() { return ReplaySubject(detail::SubjectCore<T>::kUnbounded); }

private:
    explicit ReplaySubject(std::size_t bufferSize)
        : detail::SubjectBase<T>(detail::SubjectCore<T>::make(bufferSize, true)) {}
};

}  // namespace rx
