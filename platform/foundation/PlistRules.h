#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Data.h"
#include "foundation/Value.h"

// Internal to PropertyList: what a property list may hold, in one place.
// Both readers apply these rules as they read, and the writer (and so every
// setter of UserDefaults) applies the same ones before it writes, so that
// whatever is written reads back and whatever is read can be written.
namespace foundation::plist {

// The bounds one reading is held to.
struct Bounds {
    int depth;              // containers nested on any path, an empty one counted
    std::uint64_t objects;  // values and dictionary keys, a shared one at each reference
    std::uint64_t bytes;    // bytes of text (as UTF-8), keys and data, counted the same way
};

// The bounds of a list of `listSize` bytes (PropertyList::maxDepth,
// maxObjects, maxBytes).
Bounds boundsFor(std::size_t listSize);

// Refusals: structural ones refuse the whole list; a value's refusal leaves
// out its top entry where a dictionary is read entry by entry.
[[noreturn]] void refuseList(int code, const std::string& reason);

// The error codes of PropertyList's errors.
enum Code : int { emptyOrTooLarge = 1, malformed = 2, refused = 3, unwritable = 4 };

// Why `text` (a string or a key) cannot be held, or nullptr: it must be
// UTF-8 of characters an XML list can carry, so no U+0000, no other C0
// control but tab, line feed and carriage return, and no U+FFFE or U+FFFF.
// The binary form could carry more, but the same text must survive both.
const char* textRefusal(std::string_view text);

// Dates from year 1 to year 9999, seconds since 2001-01-01: what both forms
// hold (the XML form writes a four-digit year).
bool dateWithinRange(double secondsSince2001);
extern const char* const kDateOutOfRange;

// The scalars of the XML form, read exactly or not at all. Blanks around
// the text are allowed; inside, nothing but the value.
// A decimal integer without leading zeros, optionally signed, in 64 bits.
std::optional<std::int64_t> xmlInteger(std::string_view text);
// A whole decimal number a double holds (or nan, inf, infinity): no
// hexadecimal, nothing past the number, nothing too large or so small it
// would be read as zero.
std::optional<double> xmlReal(std::string_view text);
// YYYY-MM-DDTHH:MM:SSZ (fewer year digits below 1000), a day the month has,
// a time of day up to 23:59:59: seconds since 2001-01-01.
std::optional<double> xmlDate(std::string_view text);
// Strict Base64 in groups of four, padded, with blanks (space, tab, line
// breaks) anywhere between the characters.
std::optional<Data> xmlData(std::string_view text);

extern const char* const kBadInteger;
extern const char* const kBadReal;
extern const char* const kBadDate;
extern const char* const kBadData;
extern const char* const kTooDeep;
extern const char* const kTooManyObjects;
extern const char* const kTooManyBytes;
extern const char* const kDuplicateKey;

// Why `value` cannot be written as a list, or nullptr: a null, nesting past
// the depth bound, text or a key `textRefusal` refuses, a date out of range.
const char* valueRefusal(const Value& value);

// Containers nested in `value` (a scalar 0, an empty container 1), objects
// and bytes as Bounds counts them.
struct Extent {
    int depth = 0;
    std::uint64_t objects = 0;
    std::uint64_t bytes = 0;
};
Extent extentOf(const Value& value);

}  // namespace foundation::plist
