#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace foundation {

// Property lists in the forms the host platform writes (XML and binary),
// read and written with libplist. Errors throw foundation::Error with
// domain "foundation.PropertyList" (or "foundation.FileIO" for file access).
class PropertyList {
public:
    static constexpr const char* errorDomain = "foundation.PropertyList";
    enum class Format { xml, binary };

    // Bounds a list is held to, applied before it is parsed: at most
    // `maxDepth` nested containers, and for a binary list, whose objects may
    // be shared, at most maxObjects(size) objects and maxBytes(size) bytes of
    // text (as UTF-8) and data once every shared object is counted at each
    // reference. Past them the list is refused.
    static constexpr int maxDepth = 256;
    static std::uint64_t maxObjects(std::size_t listSize);
    static std::uint64_t maxBytes(std::size_t listSize);

    // Parses XML or binary (told apart by content). Malformed input throws,
    // and so does a value the writer could not write back (a date outside
    // years 1-9999, text that is not UTF-8): what is read can be written.
    // Values are read exactly or refused: a binary list's widths as they are
    // written; an XML integer as a decimal in the 64-bit range, a real as a
    // whole number, a date as a valid date and time.
    static Value parse(std::string_view bytes);
    static Value read(const std::filesystem::path& path);

    // An entry of a top-level dictionary that could not be read, and why.
    // `key` is empty when the key itself is not UTF-8.
    struct RefusedEntry {
        std::string key;
        std::string reason;
    };
    // As above, except that a top-level dictionary is read entry by entry:
    // an entry whose key or value would make the whole list refused is left
    // out and added to `refused`, and the rest is read. A list that cannot
    // be read as a whole (malformed, nesting too deeply, too large once
    // expanded) still throws.
    static Value parse(std::string_view bytes, std::vector<RefusedEntry>& refused);
    static Value read(const std::filesystem::path& path, std::vector<RefusedEntry>& refused);

    // Null has no property-list form: a null anywhere in `value` throws.
    static std::string serialize(const Value& value, Format format = Format::xml);
    // Serialises first, then replaces the file atomically: a value that
    // cannot be written leaves the file untouched.
    static void write(const Value& value, const std::filesystem::path& path, Format format = Format::xml);
};

}  // namespace foundation
