#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace foundation {

// Property lists in the forms the host platform writes (XML and binary),
// read and written with libplist. Errors throw foundation::Error with
// domain "foundation.PropertyList" (or "foundation.FileIO" for file access).
class PropertyList {
public:
    static constexpr const char* errorDomain = "foundation.PropertyList";
    enum class Format { xml, binary };

    // Parses XML or binary (told apart by content). Malformed input throws.
    static Value parse(std::string_view bytes);
    static Value read(const std::filesystem::path& path);

    // Null has no property-list form: a null anywhere in `value` throws.
    static std::string serialize(const Value& value, Format format = Format::xml);
    // Serialises first, then replaces the file atomically: a value that
    // cannot be written leaves the file untouched.
    static void write(const Value& value, const std::filesystem::path& path, Format format = Format::xml);
};

}  // namespace foundation
