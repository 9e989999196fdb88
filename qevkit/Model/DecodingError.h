#pragma once

#include <stdexcept>
#include <string>

namespace qev {

// A value read from JSON did not have the shape its type needs (a missing
// required key, a value of another JSON type, a text that names no case).
// The message says which key or type and why; it never carries the value.
class DecodingError : public std::runtime_error {
public:
    explicit DecodingError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace qev
