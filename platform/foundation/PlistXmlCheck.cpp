#include "foundation/PlistXmlCheck.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace foundation::plist {

namespace {

constexpr const char* kXmlMalformed = "Property list is malformed";
constexpr const char* kXmlTooDeep = "Property list nests too deeply";
constexpr const char* kBadInteger =
    "Property list holds an integer that cannot be read exactly (a decimal integer in the 64-bit range)";
constexpr const char* kBadReal = "Property list holds a real number that cannot be read exactly";
constexpr const char* kBadDate = "Property list holds a date that is not a valid date and time";
constexpr const char* kBadData = "Property list holds data that cannot be read whole";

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

// libplist reads integers as C does, in any base ("0100" is 64) and up to
// the first character it cannot take, wrapping what overflows; the reader
// takes what it reads exactly: decimal digits without leading zeros, after
// an optional sign, within 64-bit signed integers (what the writer writes).
bool exactInteger(std::string_view text) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!isDigit(c)) return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (limit - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// libplist reads reals as C's strtod does, up to the first character it
// cannot take. The whole text must be a decimal number (or nan, inf,
// infinity, as the writer writes them) a double holds: a number too large,
// or too small to be anything but zero, is not read as infinity or zero.
bool exactReal(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return false;
    for (char c : text) {
        if (c == 'x' || c == 'X') return false;  // hexadecimal
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    if (end != copy.c_str() + copy.size()) return false;
    if (errno == ERANGE) return value != 0 && std::isfinite(value);  // a subnormal number is exact enough
    return true;
}

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Two digits at `at`, or -1.
int twoDigits(std::string_view text, std::size_t at) {
    if (at + 2 > text.size() || !isDigit(text[at]) || !isDigit(text[at + 1])) return -1;
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// libplist reads a date's fields as numbers and lets them overflow into
// the next (2024-02-30 is 2024-03-01, garbage is 1970). A date is read when
// it is one: YYYY-MM-DDTHH:MM:SSZ, years 1 to 9999 (written with fewer
// digits below 1000, as the writer does), a day the month has, a time of
// day up to 23:59:59.
bool exactDate(std::string_view text) {
    text = trimmed(text);
    std::size_t yearDigits = 0;
    int year = 0;
    while (yearDigits < text.size() && yearDigits < 5 && isDigit(text[yearDigits])) {
        year = year * 10 + (text[yearDigits] - '0');
        ++yearDigits;
    }
    if (yearDigits == 0 || yearDigits > 4 || year < 1) return false;
    const std::string_view rest = text.substr(yearDigits);
    if (rest.size() != 16 || rest[0] != '-' || rest[3] != '-' || rest[6] != 'T' || rest[9] != ':' ||
        rest[12] != ':' || rest[15] != 'Z') {
        return false;
    }
    const int month = twoDigits(rest, 1), day = twoDigits(rest, 4);
    const int hour = twoDigits(rest, 7), minute = twoDigits(rest, 10), second = twoDigits(rest, 13);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const int days = kDays[month - 1] + (month == 2 && leapYear(year) ? 1 : 0);
    return day <= days && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

enum class Element { plist, array, dict, key, string, integer, real, date, data, boolean, unknown };

Element elementNamed(std::string_view name) {
    if (name == "plist") return Element::plist;
    if (name == "array") return Element::array;
    if (name == "dict") return Element::dict;
    if (name == "key") return Element::key;
    if (name == "string") return Element::string;
    if (name == "integer") return Element::integer;
    if (name == "real") return Element::real;
    if (name == "date") return Element::date;
    if (name == "data") return Element::data;
    if (name == "true" || name == "false") return Element::boolean;
    return Element::unknown;
}

// One pass from the start to the end: every position is looked at a
// bounded number of times, so the check costs time in proportion to the
// text, whatever it holds.
class XmlScanner {
public:
    XmlScanner(std::string_view xml, int depthLimit) : xml_(xml), depthLimit_(depthLimit) {}

    XmlCheck run() {
        while (!check_.refusal) {
            const std::size_t at = xml_.find('<', pos_);
            if (at == std::string_view::npos) break;
            pos_ = at;
            markup();
        }
        if (check_.refusal) check_.refusedEntries.clear();
        return std::move(check_);
    }

private:
    void refuse(const char* reason) {
        if (!check_.refusal) check_.refusal = reason;
    }

    bool startsWith(std::string_view prefix) const { return xml_.substr(pos_).starts_with(prefix); }

    // Moves past the next `end`; refuses the list when there is none.
    void skipPast(std::string_view end) {
        const std::size_t at = xml_.find(end, pos_);
        if (at == std::string_view::npos) {
            refuse(kXmlMalformed);
            pos_ = xml_.size();
            return;
        }
        pos_ = at + end.size();
    }

    // From inside a tag, moves past its '>'. libplist skips double-quoted
    // text there (a '>' or a tag inside is not markup); single quotes are
    // ordinary characters to it. Whether the tag ends with "/>".
    bool skipTag() {
        bool quoted = false;
        for (; pos_ < xml_.size(); ++pos_) {
            const char c = xml_[pos_];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '>' && !quoted) {
                const bool empty = xml_[pos_ - 1] == '/';
                ++pos_;
                return empty;
            }
        }
        refuse(kXmlMalformed);
        return false;
    }

    // A processing instruction ends at the first "?>" outside double quotes.
    void skipProcessingInstruction() {
        bool quoted = false;
        for (pos_ += 2; pos_ < xml_.size(); ++pos_) {
            const char c = xml_[pos_];
            if (c == '"') {
                quoted = !quoted;
            } else if (c == '?' && !quoted && pos_ + 1 < xml_.size() && xml_[pos_ + 1] == '>') {
                pos_ += 2;
                return;
            }
        }
        refuse(kXmlMalformed);
    }

    // A DOCTYPE ends at the first '>' outside double quotes. An internal
    // subset ('[' ... ']') is read by rules of its own, so a list holding
    // one is refused rather than guessed at; property lists have none.
    void skipDoctype() {
        bool quoted = false;
        for (pos_ += 9; pos_ < xml_.size(); ++pos_) {
            const char c = xml_[pos_];
            if (c == '"') {
                quoted = !quoted;
            } else if (!quoted && c == '[') {
                refuse(kXmlMalformed);
                return;
            } else if (!quoted && c == '>') {
                ++pos_;
                return;
            }
        }
        refuse(kXmlMalformed);
    }

    std::string_view tagName() {
        const std::size_t start = pos_;
        while (pos_ < xml_.size() && !isXmlSpace(xml_[pos_]) && xml_[pos_] != '/' && xml_[pos_] != '>') ++pos_;
        return xml_.substr(start, pos_ - start);
    }

    void markup() {
        if (startsWith("<?")) return skipProcessingInstruction();
        if (startsWith("<!--")) {
            pos_ += 4;
            return skipPast("-->");
        }
        if (startsWith("<![CDATA[")) {
            pos_ += 9;
            return skipPast("]]>");
        }
        if (startsWith("<!DOCTYPE")) return skipDoctype();
        if (startsWith("<!")) return refuse(kXmlMalformed);
        const bool closing = startsWith("</");
        pos_ += closing ? 2 : 1;
        const Element element = elementNamed(tagName());
        if (element == Element::unknown) return refuse(kXmlMalformed);
        const bool empty = skipTag();
        if (check_.refusal) return;
        if (closing) {
            if (element == Element::array || element == Element::dict) {
                if (depth_ == 0) return refuse(kXmlMalformed);
                --depth_;
            }
            return;
        }
        if (element == Element::plist) return;
        if (element == Element::key) return key(empty);
        startValue(element, empty);
        if (element == Element::array || element == Element::dict) {
            // An empty container still adds a level.
            if (depth_ + 1 > depthLimit_) return refuse(kXmlTooDeep);
            if (!empty) ++depth_;
            return;
        }
        if (empty) {
            if (element == Element::integer) badValue(kBadInteger);
            if (element == Element::real) badValue(kBadReal);
            if (element == Element::date) badValue(kBadDate);
            return;
        }
        const auto content = textContent(element);
        if (check_.refusal) return;
        switch (element) {
            case Element::integer:
                if (!content || !exactInteger(*content)) badValue(kBadInteger);
                break;
            case Element::real:
                if (!content || !exactReal(*content)) badValue(kBadReal);
                break;
            case Element::date:
                if (!content || !exactDate(*content)) badValue(kBadDate);
                break;
            case Element::data:
                // libplist drops data split by a comment.
                if (!content) badValue(kBadData);
                break;
            default:
                break;
        }
    }

    // The text of the element just opened, up to its closing tag: nullopt
    // when it holds anything but characters (comments, CDATA, references),
    // which libplist reads in some elements and not in others. Refuses
    // what libplist would refuse in any element: elements or processing
    // instructions inside, a closing tag of another element.
    std::optional<std::string_view> textContent(Element element) {
        const std::size_t start = pos_;
        bool plain = true;
        for (;;) {
            const std::size_t at = xml_.find('<', pos_);
            if (at == std::string_view::npos) {
                refuse(kXmlMalformed);
                return std::nullopt;
            }
            if (plain && xml_.substr(pos_, at - pos_).find('&') != std::string_view::npos) plain = false;
            pos_ = at;
            if (startsWith("<!--")) {
                pos_ += 4;
                skipPast("-->");
                plain = false;
            } else if (startsWith("<![CDATA[")) {
                pos_ += 9;
                skipPast("]]>");
                plain = false;
            } else if (startsWith("</")) {
                const std::size_t end = pos_;
                pos_ += 2;
                if (elementNamed(tagName()) != element) {
                    refuse(kXmlMalformed);
                    return std::nullopt;
                }
                skipTag();
                if (!plain) return std::nullopt;
                return xml_.substr(start, end - start);
            } else {
                refuse(kXmlMalformed);
                return std::nullopt;
            }
            if (check_.refusal) return std::nullopt;
        }
    }

    // Entries are told apart only in the top dictionary, where a key and
    // its value alternate; anything else there makes its entries ambiguous.
    bool inTopDictionary() const { return topIsDictionary_ && depth_ == 1; }

    void key(bool empty) {
        std::optional<std::string_view> content = std::string_view();
        if (!empty) content = textContent(Element::key);
        if (check_.refusal) return;
        // Outside a dictionary libplist reads a key as text.
        if (depth_ == 0) return topValue(Element::key, true);
        if (!inTopDictionary()) return;
        if (keyPending_) ambiguous_ = true;
        keyPending_ = true;
        pendingKey_ = content;
    }

    // libplist reads one value at the top and puts any later one inside the
    // first when that is a container (an empty one too), or drops it: a
    // list is one value, and a second one refuses it.
    void topValue(Element element, bool empty) {
        if (topSeen_) return refuse(kXmlMalformed);
        topSeen_ = true;
        topIsDictionary_ = element == Element::dict && !empty;
    }

    void startValue(Element element, bool empty) {
        if (depth_ == 0) return topValue(element, empty);
        if (!inTopDictionary()) return;
        if (!keyPending_) ambiguous_ = true;
        keyPending_ = false;
        entryKey_ = pendingKey_;
    }

    // A value libplist would read as another: its top entry is refused, or
    // the whole list when it belongs to no entry told apart for certain.
    void badValue(const char* reason) {
        const bool inEntry = topIsDictionary_ && depth_ >= 1 && !ambiguous_ && entryKey_;
        if (!inEntry) return refuse(reason);
        const std::string key(*entryKey_);
        for (const auto& entry : check_.refusedEntries) {
            if (entry.key == key) return;
        }
        check_.refusedEntries.push_back({key, reason});
    }

    std::string_view xml_;
    int depthLimit_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    bool topSeen_ = false;
    bool topIsDictionary_ = false;
    bool keyPending_ = false;
    bool ambiguous_ = false;
    // A key's text when it is plain characters (libplist reads such a key
    // as written), else nullopt.
    std::optional<std::string_view> pendingKey_;
    std::optional<std::string_view> entryKey_;
    XmlCheck check_;
};

}  // namespace

XmlCheck checkXml(std::string_view xml, int depthLimit) {
    return XmlScanner(xml, depthLimit).run();
}

}  // namespace foundation::plist
