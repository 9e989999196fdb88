#include "foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Error.h"
#include "foundation/FileIO.h"
#include "foundation/PlistBinaryCheck.h"
#include "foundation/PlistXmlCheck.h"
#include "foundation/Text.h"

namespace foundation {

namespace {

struct PlistNodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistNodeDeleter>;

Error plistError(int code, const std::string& message) {
    return Error(PropertyList::errorDomain, code, message);
}

std::uint64_t plistReadBigEndian(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// Text read from a file must be what the writer takes (plistWritableText):
// UTF-8 without U+0000. Anything else could not be written back, and once
// stored would make every later write of the whole list fail.
std::string plistCheckedText(const char* text, std::size_t length) {
    std::string_view view(text ? text : "", text ? length : 0);
    if (view.find('\0') != std::string_view::npos) {
        throw plistError(3, "Property list holds text with U+0000, which cannot be written back");
    }
    if (!Text::isValidUTF8(view)) throw plistError(3, "Property list holds text that is not valid UTF-8");
    return std::string(view);
}

// libplist takes text as C strings: U+0000 would cut it, and invalid UTF-8
// would be cut by its binary writer. Such text is refused, never cut.
const char* plistWritableText(const std::string& text) {
    if (text.find('\0') != std::string::npos) throw plistError(4, "Text holding U+0000 has no property-list form");
    if (!Text::isValidUTF8(text)) throw plistError(4, "Text that is not valid UTF-8 has no property-list form");
    return text.c_str();
}

// Dates from year 1 to year 9999: what both forms can hold (the XML form
// writes a four-digit year). Seconds since 2001-01-01. The reader and the
// writer take the same dates, so whatever is read can be written back.
constexpr double kPlistEarliestDate = -63113904000.0;
constexpr double kPlistLatestDate = 252423993599.0;

bool plistDateWithinRange(double seconds) {
    return std::isfinite(seconds) && seconds >= kPlistEarliestDate && seconds <= kPlistLatestDate;
}

// libplist's date interface is 32-bit seconds with an unsigned fraction;
// its binary form keeps the exact double, both ways. Dates therefore travel
// through a one-object binary list: the object sits right after the 8-byte
// header, a 0x33 marker and the big-endian double.
constexpr std::size_t kPlistLoneObjectOffset = 8;

double plistDateSeconds(plist_t node) {
    PlistNode copy(plist_copy(node));
    char* out = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(copy.get(), &out, &length);
    std::unique_ptr<char, void (*)(char*)> owner(out, [](char* p) { plist_to_bin_free(p); });
    std::string_view bytes(out ? out : "", out ? length : 0);
    if (bytes.size() < kPlistLoneObjectOffset + 9 ||
        static_cast<unsigned char>(bytes[kPlistLoneObjectOffset]) != 0x33) {
        throw plistError(3, "Property list holds a date that cannot be read");
    }
    const std::uint64_t bits = plistReadBigEndian(bytes, kPlistLoneObjectOffset + 1, 8);
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    if (!plistDateWithinRange(seconds)) {
        throw plistError(3, "Property list holds a date out of the property-list range");
    }
    return seconds;
}

// The dates of one list, converted once each: a binary list may refer to
// one date thousands of times, and libplist reads each reference as a node
// of its own, while a conversion costs a binary list written and read.
// libplist compares two date nodes bit for bit (0 and -0 differ), so a node
// equal to one converted before holds the same seconds. Nodes are looked up
// by their whole seconds and microseconds; a few of them per such pair.
class PlistDates {
public:
    double seconds(plist_t node) {
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(node, &sec, &usec);
        auto& known = converted_[{sec, usec}];
        for (const auto& [copy, value] : known) {
            if (plist_compare_node_value(copy.get(), node)) return value;
        }
        const double value = plistDateSeconds(node);
        if (known.size() < 8) known.push_back({PlistNode(plist_copy(node)), value});
        return value;
    }

private:
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::pair<PlistNode, double>>> converted_;
};

PlistNode plistDateNode(double seconds) {
    if (!plistDateWithinRange(seconds)) throw plistError(4, "Date out of the property-list range");
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    std::string bytes = "bplist00";
    bytes += static_cast<char>(0x33);
    for (int shift = 56; shift >= 0; shift -= 8) bytes += static_cast<char>((bits >> shift) & 0xFF);
    const auto offsetTable = bytes.size();
    bytes += static_cast<char>(kPlistLoneObjectOffset);
    std::string trailer(32, '\0');
    trailer[6] = 1;   // offset size
    trailer[7] = 1;   // reference size
    trailer[15] = 1;  // one object; the top one is object 0
    trailer[31] = static_cast<char>(offsetTable);
    bytes += trailer;
    plist_t node = nullptr;
    plist_from_bin(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &node);
    if (!node || plist_get_node_type(node) != PLIST_DATE) {
        plist_free(node);
        throw plistError(4, "Date could not be written");
    }
    return PlistNode(node);
}

Value plistNodeToValue(plist_t node, int depth, PlistDates& dates);

// A dictionary node. With `refused`, an entry whose key or value cannot be
// read is left out and listed there; without, it refuses the whole list.
Value plistDictionaryToValue(plist_t node, int depth, PlistDates& dates,
                             std::vector<PropertyList::RefusedEntry>* refused) {
    Value::Dictionary dict;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(node, &it);
    // A refused key or item throws out of the loop: nothing may leak then.
    std::unique_ptr<void, void (*)(void*)> iterOwner(it, std::free);
    for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
            std::free(key);
            break;
        }
        std::unique_ptr<char, void (*)(void*)> keyOwner(key, std::free);
        const std::size_t keyLength = key ? std::strlen(key) : 0;
        try {
            std::string name = plistCheckedText(key, keyLength);
            dict.insert_or_assign(std::move(name), plistNodeToValue(item, depth + 1, dates));
        } catch (const Error& e) {
            if (!refused) throw;
            std::string_view name(key ? key : "", keyLength);
            refused->push_back({Text::isValidUTF8(name) ? std::string(name) : std::string(), e.localizedDescription()});
        }
    }
    return Value(std::move(dict));
}

Value plistNodeToValue(plist_t node, int depth, PlistDates& dates) {
    if (depth > PropertyList::maxDepth) throw plistError(3, "Property list nests too deeply");
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            std::uint8_t v = 0;
            plist_get_bool_val(node, &v);
            return Value(v != 0);
        }
        case PLIST_UINT: {
            std::uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // libplist keeps negative integers as their two's-complement bits.
            return Value(static_cast<std::int64_t>(v));
        }
        case PLIST_REAL: {
            double v = 0;
            plist_get_real_val(node, &v);
            return Value(v);
        }
        case PLIST_STRING:
        case PLIST_KEY: {
            std::uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return Value(plistCheckedText(text, static_cast<std::size_t>(length)));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            std::vector<std::uint8_t> out;
            if (bytes) out.assign(bytes, bytes + length);
            return Value(Data(std::move(out)));
        }
        case PLIST_DATE: {
            return Value(Date::fromTimeIntervalSinceReferenceDate(dates.seconds(node)));
        }
        case PLIST_UID: {
            std::uint64_t v = 0;
            plist_get_uid_val(node, &v);
            return Value(static_cast<std::int64_t>(v));
        }
        case PLIST_ARRAY: {
            Value::Array array;
            std::uint32_t count = plist_array_get_size(node);
            array.reserve(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                array.push_back(plistNodeToValue(plist_array_get_item(node, i), depth + 1, dates));
            }
            return Value(std::move(array));
        }
        case PLIST_DICT:
            return plistDictionaryToValue(node, depth, dates, nullptr);
        case PLIST_NONE:
        default:
            throw plistError(3, "Property list holds a node of unknown type");
    }
}

// The date nodes of one list being written, made once for each date.
using PlistDateNodes = std::map<std::uint64_t, PlistNode>;

PlistNode plistDateNodeOnce(double seconds, PlistDateNodes& made) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &seconds, sizeof bits);
    auto it = made.find(bits);
    if (it == made.end()) it = made.emplace(bits, plistDateNode(seconds)).first;
    return PlistNode(plist_copy(it->second.get()));
}

PlistNode valueToPlistNode(const Value& value, int depth, PlistDateNodes& dates) {
    if (depth > PropertyList::maxDepth) throw plistError(4, "Value nests too deeply for a property list");
    switch (value.type()) {
        case Value::Type::null:
            throw plistError(4, "A null value has no property-list form");
        case Value::Type::boolean:
            return PlistNode(plist_new_bool(*value.boolValue() ? 1 : 0));
        case Value::Type::integer:
            return PlistNode(plist_new_uint(static_cast<std::uint64_t>(*value.integerValue())));
        case Value::Type::real:
            return PlistNode(plist_new_real(*value.doubleValue()));
        case Value::Type::string:
            return PlistNode(plist_new_string(plistWritableText(*value.stringValue())));
        case Value::Type::data: {
            const Data& data = *value.dataValue();
            return PlistNode(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
        }
        case Value::Type::date:
            return plistDateNodeOnce(value.dateValue()->timeIntervalSinceReferenceDate(), dates);
        case Value::Type::array: {
            PlistNode node(plist_new_array());
            for (const Value& item : *value.arrayValue()) {
                plist_array_append_item(node.get(), valueToPlistNode(item, depth + 1, dates).release());
            }
            return node;
        }
        case Value::Type::dictionary: {
            PlistNode node(plist_new_dict());
            for (const auto& [key, item] : *value.dictionaryValue()) {
                const char* name = plistWritableText(key);
                plist_dict_set_item(node.get(), name, valueToPlistNode(item, depth + 1, dates).release());
            }
            return node;
        }
    }
    throw plistError(4, "Value has no property-list form");
}

// libplist's reading of `bytes`, after the checks that keep a hostile list
// from it, with the entries of an XML list's top dictionary that libplist
// would read as other values.
struct PlistReading {
    PlistNode root;
    std::vector<plist::XmlCheck::Entry> refusedEntries;
};

PlistReading plistRead(std::string_view bytes) {
    if (bytes.empty()) throw plistError(1, "Property list is empty");
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) throw plistError(1, "Property list is too large");
    PlistReading reading;
    if (bytes.starts_with("bplist")) {
        const plist::BinaryBounds bounds{PropertyList::maxDepth, PropertyList::maxObjects(bytes.size()),
                                         PropertyList::maxBytes(bytes.size())};
        if (const char* refusal = plist::binaryRefusal(bytes, bounds)) throw plistError(3, refusal);
    } else if (bytes.find('\0') != std::string_view::npos) {
        // XML allows no U+0000, and libplist keeps nothing after a raw NUL in
        // text (it zeroes the rest) or a key (cut there).
        throw plistError(2, "Property list is malformed: XML holding a NUL byte");
    } else {
        plist::XmlCheck check = plist::checkXml(bytes, PropertyList::maxDepth);
        if (check.refusal) throw plistError(3, check.refusal);
        reading.refusedEntries = std::move(check.refusedEntries);
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) throw plistError(2, "Property list is malformed");
    reading.root = PlistNode(root);
    return reading;
}

template <class Parse>
Value plistReadFile(const std::filesystem::path& path, Parse parse) {
    std::string bytes = FileIO::read(path);
    try {
        return parse(bytes);
    } catch (const Error& e) {
        throw Error(e.domain(), e.code(), e.localizedDescription() + ": " + path.string());
    }
}

}  // namespace

// A list is held to its bounds before libplist sees it; the bounds follow
// what the module stores (an Info.plist, compiled string tables and user
// defaults, a few KB each). Without shared containers (writers share only
// equal scalars) every object beyond the top one costs a reference of at
// least a byte, so a list never needs more objects than its size: twice
// that leaves room (4,096 at least), and a few hundred bytes of shared
// containers can no longer ask for tens of thousands of objects, megabytes
// of XML when written back and seconds of work. A shared scalar costs its
// bytes only once in the file but at each reference once read: the floor
// of 1 MiB of text and data leaves room for the sharing writers do, twice
// the size for the text a larger list holds (UTF-16 text grows by half as
// UTF-8).
std::uint64_t PropertyList::maxObjects(std::size_t listSize) {
    return std::max<std::uint64_t>(std::uint64_t{1} << 12, 2 * std::uint64_t{listSize});
}

std::uint64_t PropertyList::maxBytes(std::size_t listSize) {
    return std::max<std::uint64_t>(std::uint64_t{1} << 20, 2 * std::uint64_t{listSize});
}

Value PropertyList::parse(std::string_view bytes) {
    PlistReading reading = plistRead(bytes);
    if (!reading.refusedEntries.empty()) throw plistError(3, reading.refusedEntries.front().reason);
    PlistDates dates;
    return plistNodeToValue(reading.root.get(), 0, dates);
}

Value PropertyList::parse(std::string_view bytes, std::vector<RefusedEntry>& refused) {
    PlistReading reading = plistRead(bytes);
    PlistDates dates;
    if (plist_get_node_type(reading.root.get()) != PLIST_DICT) {
        if (!reading.refusedEntries.empty()) throw plistError(3, reading.refusedEntries.front().reason);
        return plistNodeToValue(reading.root.get(), 0, dates);
    }
    Value::Dictionary dictionary = *plistDictionaryToValue(reading.root.get(), 0, dates, &refused).dictionaryValue();
    // An entry libplist read as another value is left out like one it could
    // not read; a key the check named but libplist did not read as such
    // leaves the entry unaccounted for, and the list is refused.
    for (const auto& entry : reading.refusedEntries) {
        if (auto it = dictionary.find(entry.key); it != dictionary.end()) {
            dictionary.erase(it);
            refused.push_back({entry.key, entry.reason});
        } else if (std::none_of(refused.begin(), refused.end(),
                                [&](const RefusedEntry& other) { return other.key == entry.key; })) {
            throw plistError(3, entry.reason);
        }
    }
    return Value(std::move(dictionary));
}

Value PropertyList::read(const std::filesystem::path& path) {
    return plistReadFile(path, [](std::string_view bytes) { return parse(bytes); });
}

Value PropertyList::read(const std::filesystem::path& path, std::vector<RefusedEntry>& refused) {
    return plistReadFile(path, [&refused](std::string_view bytes) { return parse(bytes, refused); });
}

std::string PropertyList::serialize(const Value& value, Format format) {
    PlistDateNodes dates;
    PlistNode node = valueToPlistNode(value, 0, dates);
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == Format::xml) {
        plist_to_xml(node.get(), &out, &length);
    } else {
        plist_to_bin(node.get(), &out, &length);
    }
    if (!out) throw plistError(4, "Property list could not be serialised");
    std::string text(out, length);
    if (format == Format::xml) {
        plist_to_xml_free(out);
    } else {
        plist_to_bin_free(out);
    }
    return text;
}

void PropertyList::write(const Value& value, const std::filesystem::path& path, Format format) {
    FileIO::writeAtomically(path, serialize(value, format));
}

}  // namespace foundation
