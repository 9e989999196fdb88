#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "foundation/Error.h"

namespace foundation {

// A malformed strings table. The message names the line and what was wrong.
class StringsFileError : public Error {
public:
    static constexpr const char* errorDomain = "foundation.StringsFile";
    StringsFileError(std::size_t line, std::string message)
        : Error(errorDomain, static_cast<std::int64_t>(line), std::move(message)) {}
    // 1-based; 0 when the error concerns the file as a whole.
    std::size_t line() const { return static_cast<std::size_t>(code()); }
};

// The platform's `.strings` tables:
//     /* comment */  // comment
//     "key" = "value";
//     "key";            (the value is the key)
//     key = value;      (unquoted: letters, digits and _ $ + / : . -)
// Quoted strings take the escapes \" \' \\ \n \t \r \a \b \f \v, \UXXXX
// (one to four hex digits; a surrogate pair combines), and \NNN (octal). A
// key given twice keeps its last value. The text may be UTF-8 (with or
// without a byte-order mark) or UTF-16 with a byte-order mark; a compiled
// table (an XML or binary property list of text values) is read as well.
//
// A table is all or nothing, as on the platform: any malformed entry makes
// the whole table fail with StringsFileError.
class StringsFile {
public:
    using Table = std::map<std::string, std::string, std::less<>>;

    static Table parse(std::string_view bytes);
    // File errors throw foundation::Error (domain "foundation.FileIO").
    static Table read(const std::filesystem::path& path);
};

}  // namespace foundation
