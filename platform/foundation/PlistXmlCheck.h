#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace foundation::plist {

// Internal to PropertyList: what an XML property list holds that libplist
// must not read, found in one pass over the text before libplist sees it.
struct XmlCheck {
    // Why the whole list is refused, or nullptr.
    const char* refusal = nullptr;
    // Entries of a top-level dictionary holding a value that libplist would
    // read as another value (an integer, real, date or data it cannot read
    // exactly), by key, with why; each key once. A list whose bad value
    // belongs to no such entry is refused whole instead.
    struct Entry {
        std::string key;
        const char* reason;
    };
    std::vector<Entry> refusedEntries;
};

// Reads the markup as libplist does: processing instructions, comments,
// CDATA sections, a DOCTYPE and double-quoted attribute values hide what
// they hold, and so nesting is counted only outside them. Nesting deeper
// than `depthLimit` containers is refused, and so is a second value at the
// top, which libplist would put inside the first or drop. One pass: the
// check costs time in proportion to the text.
XmlCheck checkXml(std::string_view xml, int depthLimit);

}  // namespace foundation::plist
