#pragma once

#include <string_view>

#include "foundation/PlistReading.h"
#include "foundation/PlistRules.h"

namespace foundation::plist {

// Internal to PropertyList: reads an XML property list. libxml2 reads the
// markup (encodings, character references, comments, processing
// instructions, CDATA sections) with its own limits on, loading nothing
// from outside and expanding no entity; the values are built here from
// what it reports, in the same reading that applies `bounds` and reads
// each number, date and data exactly. A document that declares entities,
// element types or attributes, refers to an entity, holds anything but a
// property list's elements, or nests past the bounds is refused whole.
// Throws foundation::Error.
Reading readXml(std::string_view xml, const Bounds& bounds, bool entryByEntry);

}  // namespace foundation::plist
