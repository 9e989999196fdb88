// XML property lists built from the fuzzer's choices: nesting (one level at
// a time or runs of hundreds), numbers, reals and dates written exactly or
// in forms a reader could take for other values, strings with references
// and CDATA, and markup that hides nothing from an XML reader (processing
// instructions, comments, attribute values, the DOCTYPE writers write)
// around and between the elements, often holding what would be tags
// elsewhere, and repeated. Some choices write fragments that make the markup
// odd (an unclosed quote, a stray "?>", "<?>").
//
// What must hold: the reader reads the list or refuses it with
// foundation::Error; a value read survives the round trip. A list of known
// markup reads as the value it was built from, or is refused exactly when
// it holds a value that cannot be read exactly or nests too deeply; its top
// dictionary read entry by entry leaves out exactly the entries holding
// such a value, naming each once. And the reader, run again with a small
// depth bound of the fuzzer's choosing, lets through only lists whose value
// nests within it, so a way around the count shows up on a small list.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Harness.h"
#include "PlistFuzzing.h"
#include "foundation/Data.h"
#include "foundation/Date.h"
#include "foundation/Error.h"
#include "foundation/PlistXmlReader.h"
#include "foundation/PropertyList.h"

namespace plist_xml_fuzz {

using foundation::PropertyList;
using foundation::Value;
using fuzz::plist::Choices;

// Text whose reading is known inside a comment or a processing
// instruction; none of it may change what the list holds. The first ones
// hold no "?>", so they may sit inside a processing instruction too.
constexpr const char* kHiddenText[] = {
    "</array>", "</dict>", "<array>", "<dict>", "<key>a</key>", "</plist>", "x", " ", "<true/>", "\"?>\"",
};
constexpr std::size_t kUnquotedHiddenText = 9;
// Fragments that make the markup odd: what follows is read by rules the
// builder does not model.
constexpr const char* kOddFragments[] = {
    "\"",          "'",
    "?>",          "-->",
    "]]>",         "<!",
    "<![CDATA[",   "</array>",
    "<array>",     "</dict>",
    "<?",          "/>",
    "<array a=/>", "<!DOCTYPE x [",
    "<array/>",    "<!-- ",
    ">",           "<dict a=\"",
    "<key>",       "<array / >",
    "&",           "&#0;",
    "<plist>",     "<integer>",
    "<?>",         "<!ENTITY e \"x\">",
    "&e;",         "<array a=\"<\">",
    "\x01",        "&#1;",
    "<!--->",      "<? x?>",
};

class XmlWriter {
public:
    explicit XmlWriter(Choices& choices) : in_(choices) {}

    std::string out;
    bool plain = true;                 // only markup of known reading
    bool exact = true;                 // every number and date written exactly
    int levels = 0;                    // containers nested, as written
    std::set<std::string> badEntries;  // top entries holding a value not written exactly
    bool topIsDictionary = false;

    std::optional<Value> document() {
        switch (in_.below(4)) {
            case 0:
                out +=
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                    "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
                break;
            case 1:
                out += "<?xml version=\"1.0\"?>";
                break;
            default:
                break;
        }
        hidden();
        const bool wrapped = !in_.chance(8);
        if (wrapped) out += in_.chance(2) ? "<plist version=\"1.0\">" : "<plist>";
        hidden();
        topIsDictionary = in_.chance(2);
        std::optional<Value> value = topIsDictionary ? dictionary(1, true) : this->value(1);
        hidden();
        if (wrapped) out += "</plist>";
        hidden();
        return value;
    }

private:
    // Room for a list of a few hundred KB at most.
    bool full() const { return out.size() > (std::size_t{1} << 18); }

    // Hidden markup, or now and then an odd fragment, between elements.
    void hidden() {
        const unsigned kind = in_.below(16);
        if (kind >= 7) return;
        const int times = in_.chance(4) ? 1 + static_cast<int>(in_.below(2000)) : 1 + static_cast<int>(in_.below(3));
        const std::string inner = kHiddenText[in_.below(kind == 0 ? std::size(kHiddenText) : kUnquotedHiddenText)];
        std::string run;
        for (int i = 0; i < times && run.size() < 65536; ++i) run += inner;
        switch (kind) {
            case 0:
                // XML ends an instruction at the first "?>", quoted or not.
                if (run.find("?>") != std::string::npos) plain = false;
                out += "<?p " + run + "?>";
                break;
            case 1:
                out += "<!-- " + run + " -->";
                break;
            case 2:
                out += " \n\t";
                break;
            case 3:
                out += "<!--" + std::string(in_.below(2), '-') + ">-->";
                break;
            case 4:
                out += "<?q \"" + run + "\"?>";
                break;
            default:
                odd();
                break;
        }
    }

    void odd() {
        plain = false;
        const std::string fragment = in_.pick(kOddFragments);
        const int times = in_.chance(4) ? 1 + static_cast<int>(in_.below(1000)) : 1;
        for (int i = 0; i < times; ++i) out += fragment;
    }

    // An open tag, with attributes that hold markup now and then.
    void open(const char* name) {
        out += '<';
        out += name;
        if (in_.chance(6))
            out += std::string(" a=\"") + escapedLessThan(kHiddenText[in_.below(kUnquotedHiddenText)]) + "\"";
        if (in_.chance(16)) out += " b=\"x>y\" c=\"\"";
        out += '>';
    }

    // XML allows no '<' in an attribute value.
    static std::string escapedLessThan(std::string_view text) {
        std::string out;
        for (char c : text) {
            if (c == '<') {
                out += "&lt;";
            } else {
                out += c;
            }
        }
        return out;
    }

    void close(const char* name) {
        out += "</";
        out += name;
        out += '>';
    }

    std::optional<Value> scalar() {
        switch (in_.below(8)) {
            case 0:
                return integer();
            case 1:
                return real();
            case 2:
                return date();
            case 3:
                return data();
            case 4: {
                const bool yes = in_.chance(2);
                out += in_.chance(4) ? (yes ? "<true></true>" : "<false></false>") : (yes ? "<true/>" : "<false/>");
                return Value(yes);
            }
            default:
                return string();
        }
    }

    // A number's element: text the builder knows the value of, or one a
    // reader could take for another number (none then).
    std::optional<Value> numberElement(const char* name, const std::string& text, std::optional<Value> meant) {
        const bool empty = text.empty() && in_.chance(2);
        if (empty) {
            out += "<" + std::string(name) + "/>";
        } else {
            open(name);
            out += text;
            close(name);
        }
        if (!meant) exact = false;
        return meant;
    }

    std::string spaced(std::string text) {
        if (in_.chance(8)) text = " \n" + text + "\t ";
        return text;
    }

    std::optional<Value> integer() {
        static constexpr const char* kInexact[] = {
            "abc",
            "12abc",
            "0100",
            "0x10",
            "99999999999999999999",
            "-99999999999999999999",
            "9223372036854775808",
            "-9223372036854775809",
            "18446744073709551615",
            "",
            "1e3",
            "1 2",
            "-",
            "+-1",
            "&#48;1",
            "00",
            "1.0",
            "--1",
            "&#x20;0x1",
        };
        if (in_.chance(4)) return numberElement("integer", in_.pick(kInexact), std::nullopt);
        std::int64_t value = static_cast<std::int64_t>(in_.below(~std::uint64_t{0}));
        if (in_.chance(2)) value = static_cast<std::int8_t>(value);
        std::string text = std::to_string(value);
        if (value >= 0 && in_.chance(8)) text = "+" + text;
        return numberElement("integer", spaced(text), Value(value));
    }

    std::optional<Value> real() {
        static constexpr const char* kInexact[] = {
            "abc", "1.5x", "1e400", "-1e400", "1e-400", "", "0x1p3", "1,5", "1.5.2", "nanx", "1e", "nan(1)",
        };
        if (in_.chance(4)) return numberElement("real", in_.pick(kInexact), std::nullopt);
        std::uint64_t bits = in_.below(~std::uint64_t{0});
        double value = 0;
        if (in_.chance(2)) {
            value = static_cast<double>(static_cast<std::int16_t>(bits)) / 8;
        } else {
            std::memcpy(&value, &bits, sizeof value);
        }
        char text[64];
        if (std::isnan(value)) {
            std::snprintf(text, sizeof text, "%s", in_.chance(2) ? "nan" : "NaN");
        } else if (std::isinf(value)) {
            std::snprintf(text, sizeof text, "%s", value > 0 ? "+infinity" : "-infinity");
        } else {
            std::snprintf(text, sizeof text, in_.chance(2) ? "%.17g" : "%.17e", value);
        }
        return numberElement("real", spaced(text), Value(value));
    }

    std::optional<Value> date() {
        static constexpr const char* kInexact[] = {
            "garbage",
            "",
            "2024-02-30T00:00:00Z",
            "2023-02-29T00:00:00Z",
            "2024-01-01T24:00:00Z",
            "2024-01-01T00:60:00Z",
            "2024-01-01T00:00:60Z",
            "2024-13-01T00:00:00Z",
            "2024-00-10T00:00:00Z",
            "0-01-01T00:00:00Z",
            "10000-01-01T00:00:00Z",
            "2024-01-01T00:00:00",
            "2024-1-01T00:00:00Z",
            "2024-01-01 00:00:00Z",
            "2024-04-31T00:00:00Z",
            "1900-02-29T00:00:00Z",
        };
        if (in_.chance(4)) return numberElement("date", in_.pick(kInexact), std::nullopt);
        using namespace std::chrono;
        const int y = 1 + static_cast<int>(in_.chance(2) ? in_.below(9999) : 1960 + in_.below(100));
        const unsigned m = 1 + in_.below(12), d = 1 + in_.below(31);
        const unsigned hh = in_.below(24), mm = in_.below(60), ss = in_.below(60);
        const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
        char text[64];
        std::snprintf(text, sizeof text,
                      in_.chance(2) ? "%04d-%02u-%02uT%02u:%02u:%02uZ" : "%d-%02u-%02uT%02u:%02u:%02uZ", y, m, d, hh,
                      mm, ss);
        if (!day.ok()) return numberElement("date", text, std::nullopt);
        const double since1970 =
            static_cast<double>(sys_days(day).time_since_epoch().count()) * 86400 + hh * 3600 + mm * 60 + ss;
        return numberElement("date", spaced(text), Value(foundation::Date::fromTimeIntervalSince1970(since1970)));
    }

    std::optional<Value> data() {
        std::vector<std::uint8_t> bytes(in_.below(40));
        for (auto& byte : bytes) byte = in_.byte();
        foundation::Data value(std::move(bytes));
        std::string text = value.base64EncodedString();
        if (in_.chance(4) && text.size() > 4) text = "\n\t" + text.substr(0, 4) + "\n\t" + text.substr(4) + "\n";
        open("data");
        out += text;
        close("data");
        return Value(std::move(value));
    }

    std::optional<Value> string() {
        static constexpr struct {
            const char* written;
            const char* read;
        } kPieces[] = {
            {"a", "a"},
            {"Kim", "Kim"},
            {" ", " "},
            {"\xC3\xA9", "\xC3\xA9"},
            {"&amp;", "&"},
            {"&lt;", "<"},
            {"&gt;", ">"},
            {"<![CDATA[a</string>]]>", "a</string>"},
            {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        };
        std::string read;
        const bool empty = in_.chance(8);
        if (empty) {
            out += "<string/>";
            return Value(read);
        }
        open("string");
        for (unsigned i = 0, n = in_.below(6); i < n; ++i) {
            const auto& piece = in_.pick(kPieces);
            out += piece.written;
            read += piece.read;
        }
        close("string");
        return Value(read);
    }

    // A run of `count` arrays, each holding the next, around one value.
    std::optional<Value> run(int depth) {
        const int count = 1 + static_cast<int>(in_.chance(16) ? in_.below(400) : in_.below(8));
        for (int i = 0; i < count; ++i) open("array");
        levels = std::max(levels, depth + count - 1);
        std::optional<Value> inner = value(depth + count);
        for (int i = 0; i < count; ++i) {
            close("array");
            if (inner) {
                Value::Array around;
                around.push_back(std::move(*inner));
                inner = Value(std::move(around));
            }
        }
        return inner;
    }

    std::optional<Value> array(int depth) {
        levels = std::max(levels, depth);
        if (in_.chance(8)) {
            out += in_.chance(2) ? "<array/>" : "<array></array>";
            return Value(Value::Array{});
        }
        open("array");
        Value::Array items;
        bool whole = true;
        for (unsigned i = 0, n = in_.below(5); i < n && !full(); ++i) {
            hidden();
            auto item = value(depth + 1);
            if (item) {
                items.push_back(std::move(*item));
            } else {
                whole = false;
            }
        }
        hidden();
        close("array");
        return whole ? std::optional<Value>(Value(std::move(items))) : std::nullopt;
    }

    std::optional<Value> dictionary(int depth, bool top = false) {
        levels = std::max(levels, depth);
        if (in_.chance(8)) {
            out += in_.chance(2) ? "<dict/>" : "<dict></dict>";
            return Value(Value::Dictionary{});
        }
        open("dict");
        Value::Dictionary entries;
        bool whole = true;
        for (unsigned i = 0, n = in_.below(6); i < n && !full(); ++i) {
            hidden();
            // Keys differ, so the value each names is known.
            const std::string key = "k" + std::to_string(i);
            open("key");
            out += key;
            close("key");
            hidden();
            auto item = value(depth + 1);
            if (item) {
                entries.emplace(key, std::move(*item));
            } else {
                whole = false;
                if (top) badEntries.insert(key);
            }
        }
        hidden();
        close("dict");
        if (top) topEntries = entries;
        return whole ? std::optional<Value>(Value(std::move(entries))) : std::nullopt;
    }

public:
    // The top dictionary's entries written exactly.
    Value::Dictionary topEntries;

    // A value: none when it holds a number or date not written exactly.
    std::optional<Value> value(int depth) {
        if (full()) return scalar();
        switch (in_.below(10)) {
            case 0:
                return run(depth);
            case 1:
            case 2:
                return array(depth);
            case 3:
                return dictionary(depth);
            default:
                return scalar();
        }
    }

private:
    Choices& in_;
};

}  // namespace plist_xml_fuzz

QEV_FUZZ_HARNESS(plist_xml) {
    using namespace plist_xml_fuzz;
    fuzz::silenceLogger();
    Choices choices(data, size);
    const int depthBound = 1 + static_cast<int>(choices.below(6));
    XmlWriter writer(choices);
    const std::optional<Value> meant = writer.document();
    const std::string& xml = writer.out;

    Value value;
    bool read = true;
    try {
        value = PropertyList::parse(xml);
    } catch (const foundation::Error&) {
        read = false;
    }
    if (read) {
        fuzz::plist::checkRoundTrip(value);
        const foundation::plist::Bounds small{depthBound, ~std::uint64_t{0}, ~std::uint64_t{0}};
        try {
            const Value bounded = foundation::plist::readXml(xml, small, false).value;
            fuzz::check(fuzz::plist::extentOf(bounded).levels <= depthBound,
                        "a list the reader's depth bound lets through nests within it");
        } catch (const foundation::Error&) {
        }
    }
    if (!writer.plain) return;

    const bool tooDeep = writer.levels > PropertyList::maxDepth;
    if (meant && !tooDeep) {
        fuzz::check(read && fuzz::plist::sameValue(value, *meant, false), "a list of known markup reads as written");
    } else {
        fuzz::check(!read, "a list nesting too deeply or holding an inexact value is refused");
    }

    if (!writer.topIsDictionary || tooDeep) return;
    std::vector<PropertyList::RefusedEntry> left;
    Value entries;
    try {
        entries = PropertyList::parse(xml, left);
    } catch (const foundation::Error&) {
        fuzz::check(false, "a top dictionary of known markup reads entry by entry");
    }
    fuzz::check(fuzz::plist::sameValue(entries, Value(writer.topEntries), false),
                "entry by entry, the entries written exactly are read");
    std::set<std::string> named;
    for (const auto& entry : left) {
        fuzz::check(named.insert(entry.key).second, "an entry left out is named once");
    }
    fuzz::check(named == writer.badEntries, "exactly the entries holding an inexact value are left out");
}
