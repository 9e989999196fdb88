#pragma once

#include <string_view>

#include "foundation/PlistReading.h"
#include "foundation/PlistRules.h"

namespace foundation::plist {

// Internal to PropertyList: reads a binary property list ("bplist00").
// Every object reachable from the top one is found through the offset
// table and read whole, once; what cannot be read exactly (a trailer's
// offset or reference size outside 1-8 bytes, a length or integer wider
// than 8 bytes or than its value, an object or reference outside the file,
// a kind no property list value has, a loop) refuses the list. Objects may
// be shared: the bounds count a shared object at each reference, and a
// shared value is copied once for each reference but the last. Time and
// memory grow with the list and the values it expands to, which the
// bounds hold to one per byte of the list; a list past them is refused
// before any value is built. Throws foundation::Error.
Reading readBinary(std::string_view bytes, const Bounds& bounds, bool entryByEntry);

}  // namespace foundation::plist
