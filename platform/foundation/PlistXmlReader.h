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
// each number, date and data exactly. A list is read in the one encoding
// its first bytes announce (UTF-8 or UTF-16), so that libxml2 and the count
// of attributes before it read the same characters. A document that
// declares another encoding, entities, element types, attributes or
// namespaces, refers to an entity, holds a prefixed name or anything but a
// property list's elements, or nests past the bounds is refused whole.
// Throws foundation::Error.
Reading readXml(std::string_view xml, const Bounds& bounds, bool entryByEntry);

}  // namespace foundation::plist
