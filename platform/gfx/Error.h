#pragma once

#include <stdexcept>
#include <string>

namespace gfx {

// What the graphics layer throws for bad input it cannot turn into a result:
// undecodable image data, an unknown font face, an unreadable file. The
// message names the offending input (file, face name) and the reason.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace gfx
