#pragma once

#include <stdexcept>
#include <string>

namespace qev {

// A programmer error that the module treats as fatal (a missing image or
// font face, a pattern that does not compile). It carries the module's own
// text unchanged, so tests can assert on it and the host can report it and
// exit; nothing is aborted inside the module.
class FatalError : public std::logic_error {
public:
    explicit FatalError(const std::string& message) : std::logic_error(message) {}
    explicit FatalError(const char* message) : std::logic_error(message) {}
};

}  // namespace qev
