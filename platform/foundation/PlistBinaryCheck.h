#pragma once

#include <cstdint>
#include <string_view>

namespace foundation::plist {

// Internal to PropertyList: the bounds a binary list is held to.
struct BinaryBounds {
    int depth;               // containers nested
    std::uint64_t objects;   // objects once shared references are expanded
    std::uint64_t bytes;     // bytes of text (as UTF-8) and data, expanded the same way
};

// Why libplist must not read `bytes` (a binary property list), or nullptr.
// Every object reachable from the top one is read whole, with the widths
// libplist would read it with; what cannot be (a trailer's offset or
// reference size outside 1-8 bytes, a length or integer wider than 8 bytes
// or than its value, an object or reference outside the file, a kind
// libplist would read otherwise) refuses the list, so that the bounds and
// the text checks hold for every object libplist reads.
const char* binaryRefusal(std::string_view bytes, const BinaryBounds& bounds);

}  // namespace foundation::plist
