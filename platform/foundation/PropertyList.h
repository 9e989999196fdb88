#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace foundation {

// Property lists in the forms the host platform writes (XML and binary).
// The project reads both itself, building the values as it reads and
// applying the bounds and exactness rules in that one reading (libxml2
// reads the XML markup); libplist writes them. Errors throw
// foundation::Error with domain "foundation.PropertyList" (or
// "foundation.FileIO" for file access), whose text says why.
class PropertyList {
public:
    static constexpr const char* errorDomain = "foundation.PropertyList";
    enum class Format { xml, binary };

    // Bounds a list is held to while it is read: at most `maxDepth` nested
    // containers on any path (an empty one counted), at most
    // maxObjects(size) values and dictionary keys (one per byte of the
    // list) and maxBytes(size) bytes of text (as UTF-8), keys and data, a
    // binary list's shared objects counted at each reference, so that the
    // memory a reading holds grows with the list's bytes. Past them the
    // list is refused. The writer refuses a value past them too.
    static constexpr int maxDepth = 255;
    static std::uint64_t maxObjects(std::size_t listSize);
    static std::uint64_t maxBytes(std::size_t listSize);

    // Parses XML or binary (told apart by content). Malformed input throws,
    // and so does a value the writer could not write back (a date outside
    // years 1-9999, text that is not UTF-8 or holds a character an XML list
    // cannot carry): what is read can be written. Values are read exactly
    // or refused: a binary list's widths as they are written; an XML
    // integer as a decimal in the 64-bit range, a real as a whole number, a
    // date as a valid date and time, data as whole Base64. A dictionary
    // key written twice refuses the list. An XML list that declares
    // entities or refers to one is refused; nothing is loaded from outside.
    static Value parse(std::string_view bytes);
    static Value read(const std::filesystem::path& path);

    // An entry of a top-level dictionary that could not be read, and why.
    // `key` is empty when the key itself is not UTF-8.
    struct RefusedEntry {
        std::string key;
        std::string reason;
    };
    // As above, except that a top-level dictionary is read entry by entry:
    // an entry whose key or value cannot be held (not read exactly, text or
    // a date the writer refuses, a key written twice) is left out and added
    // to `refused`, once, and the rest is read. A list that cannot be read
    // as a whole (malformed, nesting too deeply, too large once expanded)
    // still throws.
    static Value parse(std::string_view bytes, std::vector<RefusedEntry>& refused);
    static Value read(const std::filesystem::path& path, std::vector<RefusedEntry>& refused);

    // Why `value` cannot be written as a list, or nullopt: a null anywhere,
    // nesting past maxDepth, text or keys the reader would refuse, a date
    // outside years 1-9999. What a setter of UserDefaults may store.
    static std::optional<std::string> refusal(const Value& value);

    // Throws for what `refusal` names, and for a value whose binary form
    // shares so much that it expands past the bounds of its own size.
    static std::string serialize(const Value& value, Format format = Format::xml);
    // Serialises first, then replaces the file atomically: a value that
    // cannot be written leaves the file untouched.
    static void write(const Value& value, const std::filesystem::path& path, Format format = Format::xml);
};

}  // namespace foundation
