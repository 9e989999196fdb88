#pragma once

#include <utility>

#include "Util/FatalError.h"

namespace qev {

// What a screen says when a value that the factory always sets (a view
// model, its service bundle, a loaded view) is missing: a programmer error,
// reported as qev::FatalError instead of undefined behaviour.
inline constexpr char unexpectedlyFoundNil[] = "Unexpectedly found nil while implicitly unwrapping an Optional value";

// The value behind `pointerOrOptional` (a smart pointer or std::optional),
// or FatalError(unexpectedlyFoundNil) when it is empty.
template <class P>
decltype(auto) unwrap(P&& pointerOrOptional) {
    if (!pointerOrOptional) throw FatalError(unexpectedlyFoundNil);
    return *std::forward<P>(pointerOrOptional);
}

}  // namespace qev
