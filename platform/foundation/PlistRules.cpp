#include "foundation/PlistRules.h"

#include <locale.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/Error.h"
#include "foundation/PropertyList.h"
#include "foundation/Text.h"

namespace foundation::plist {

const char* const kDateOutOfRange = "Property list holds a date out of the property-list range (years 1 to 9999)";
const char* const kBadInteger =
    "Property list holds an integer that cannot be read exactly (a decimal integer in the 64-bit range)";
const char* const kBadReal = "Property list holds a real number that cannot be read exactly";
const char* const kBadDate = "Property list holds a date that is not a valid date and time";
const char* const kBadData = "Property list holds data that is not whole Base64";
const char* const kTooDeep = "Property list nests too deeply";
const char* const kTooManyObjects = "Property list expands to too many objects";
const char* const kTooManyBytes = "Property list expands to too many bytes of text and data";
const char* const kDuplicateKey = "Property list holds a dictionary key twice";

namespace {

// 0001-01-01 and 9999-12-31T23:59:59 in seconds since 2001-01-01.
constexpr double kEarliestDate = -63113904000.0;
constexpr double kLatestDate = 252423993599.0;

bool isXmlSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Two digits at `at`, or -1.
int twoDigits(std::string_view text, std::size_t at) {
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

const char* refusalWithin(const Value& value, int levels) {
    switch (value.type()) {
        case Value::Type::null:
            return "A null value has no property-list form";
        case Value::Type::string:
            return textRefusal(*value.stringValue());
        case Value::Type::date:
            return dateWithinRange(value.dateValue()->timeIntervalSinceReferenceDate()) ? nullptr : kDateOutOfRange;
        case Value::Type::array:
            if (levels + 1 > PropertyList::maxDepth) return kTooDeep;
            for (const Value& item : *value.arrayValue()) {
                if (const char* reason = refusalWithin(item, levels + 1)) return reason;
            }
            return nullptr;
        case Value::Type::dictionary:
            if (levels + 1 > PropertyList::maxDepth) return kTooDeep;
            for (const auto& [key, item] : *value.dictionaryValue()) {
                if (const char* reason = textRefusal(key)) return reason;
                if (const char* reason = refusalWithin(item, levels + 1)) return reason;
            }
            return nullptr;
        default:
            return nullptr;
    }
}

}  // namespace

// The bounds follow what the module stores (an Info.plist, compiled string
// tables and user defaults, a few KB each). Without shared containers
// (writers share only equal scalars) every object beyond the top one costs
// a reference of at least a byte, so a list never needs more objects than
// its size (4,096 at least), and that is the bound: each value built holds
// memory (some 60 bytes, a container more) whatever it is, so past one per
// byte a few MB of references to one small shared array would hold
// hundreds of MB, and a few hundred bytes of shared containers could ask
// for tens of thousands of objects. A shared scalar costs its bytes only once in the file but at
// each reference once read: the floor of 1 MiB of text and data leaves room
// for the sharing writers do, twice the size for the text a larger list
// holds (UTF-16 text grows by half as UTF-8). The depth keeps an XML list,
// its <plist> element and a scalar at the bottom within the 257 elements
// libxml2 nests without being told to lift its limits.
Bounds boundsFor(std::size_t listSize) {
    return Bounds{PropertyList::maxDepth, PropertyList::maxObjects(listSize), PropertyList::maxBytes(listSize)};
}

void refuseList(int code, const std::string& reason) {
    throw Error(PropertyList::errorDomain, code, reason);
}

const char* textRefusal(std::string_view text) {
    if (!Text::isValidUTF8(text)) return "Property list holds text that is not valid UTF-8";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == 0) return "Property list holds text with U+0000, which no property list can carry";
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            return "Property list holds text with a control character an XML property list cannot carry";
        }
        // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            return "Property list holds text with U+FFFE or U+FFFF, which an XML property list cannot carry";
        }
    }
    return nullptr;
}

bool dateWithinRange(double secondsSince2001) {
    return std::isfinite(secondsSince2001) && secondsSince2001 >= kEarliestDate && secondsSince2001 <= kLatestDate;
}

std::optional<std::int64_t> xmlInteger(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (!negative) return static_cast<std::int64_t>(value);
    return value == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                             : -static_cast<std::int64_t>(value);
}

std::optional<double> xmlReal(std::string_view text) {
    text = trimmed(text);
    // strtod would skip other blanks (a vertical tab, a form feed) first.
    if (text.empty() || text.front() == '\v' || text.front() == '\f') return std::nullopt;
    for (char c : text) {
        // Hexadecimal, and anything strtod reads that no writer writes.
        if (c == 'x' || c == 'X' || c == '(' || c == ')') return std::nullopt;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    // A subnormal number is exact enough; an overflow or one read as zero is not.
    if (errno == ERANGE && (value == 0 || !std::isfinite(value))) return std::nullopt;
    return value;
}

std::optional<double> xmlDate(std::string_view text) {
    text = trimmed(text);
    std::size_t yearDigits = 0;
    int year = 0;
    while (yearDigits < text.size() && yearDigits < 5 && isDigit(text[yearDigits])) {
        year = year * 10 + (text[yearDigits] - '0');
        ++yearDigits;
    }
    if (yearDigits == 0 || yearDigits > 4 || year < 1) return std::nullopt;
    const std::string_view rest = text.substr(yearDigits);
    if (rest.size() != 16 || rest[0] != '-' || rest[3] != '-' || rest[6] != 'T' || rest[9] != ':' || rest[12] != ':' ||
        rest[15] != 'Z') {
        return std::nullopt;
    }
    const int month = twoDigits(rest, 1), day = twoDigits(rest, 4);
    const int hour = twoDigits(rest, 7), minute = twoDigits(rest, 10), second = twoDigits(rest, 13);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return std::nullopt;
    const int days = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
    if (day > days || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        return std::nullopt;
    }
    const std::int64_t since1970 =
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600 +
        minute * 60 + second;
    return static_cast<double>(since1970) - 978307200.0;
}

std::optional<Data> xmlData(std::string_view text) {
    // Blanks are the only characters outside the alphabet taken; with that
    // known, the decoder skips them and is strict about all else.
    static const auto taken = [] {
        std::array<bool, 256> table{};
        for (unsigned char c :
             std::string_view("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= \t\r\n")) {
            table[c] = true;
        }
        return table;
    }();
    for (char c : text) {
        if (!taken[static_cast<unsigned char>(c)]) return std::nullopt;
    }
    return Data::fromBase64(text, Data::Base64Decoding::ignoreUnknownCharacters);
}

const char* valueRefusal(const Value& value) {
    return refusalWithin(value, 0);
}

Extent extentOf(const Value& value) {
    Extent extent;
    extent.objects = 1;
    if (const auto* text = value.stringValue()) {
        extent.bytes = text->size();
    } else if (const auto* data = value.dataValue()) {
        extent.bytes = data->size();
    } else if (const auto* array = value.arrayValue()) {
        for (const Value& item : *array) {
            const Extent inner = extentOf(item);
            extent.depth = std::max(extent.depth, inner.depth);
            extent.objects += inner.objects;
            extent.bytes += inner.bytes;
        }
        extent.depth += 1;
    } else if (const auto* dictionary = value.dictionaryValue()) {
        for (const auto& [key, item] : *dictionary) {
            const Extent inner = extentOf(item);
            extent.depth = std::max(extent.depth, inner.depth);
            extent.objects += inner.objects + 1;
            extent.bytes += inner.bytes + key.size();
        }
        extent.depth += 1;
    }
    return extent;
}

}  // namespace foundation::plist
