#pragma once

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

    // Parses XML or binary (told apart by content). Malformed input throws,
    // and so does a value the writer could not write back (a date outside
    // years 1-9999, text that is not UTF-8): what is read can be written.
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
    // be read as a whole (malformed, nesting too deeply) still throws.
    static Value parse(std::string_view bytes, std::vector<RefusedEntry>& refused);
    static Value read(const std::filesystem::path& path, std::vector<RefusedEntry>& refused);

    // Null has no property-list form: a null anywhere in `value` throws.
    static std::string serialize(const Value& value, Format format = Format::xml);
    // Serialises first, then replaces the file atomically: a value that
    // cannot be written leaves the file untouched.
    static void write(const Value& value, const std::filesystem::path& path, Format format = Format::xml);
};

}  // namespace foundation
