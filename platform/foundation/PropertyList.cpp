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
#include "foundation/PlistBinaryReader.h"
#include "foundation/PlistReading.h"
#include "foundation/PlistRules.h"
#include "foundation/PlistXmlReader.h"

namespace foundation {

namespace {

struct PlistNodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistNodeDeleter>;

Error plistError(int code, const std::string& message) {
    return Error(PropertyList::errorDomain, code, message);
}

// libplist's date interface is 32-bit seconds with an unsigned fraction;
// its binary form keeps the exact double. A date is therefore made as a
// one-object binary list the reader of libplist is given (bytes made here,
// never outside ones): the object sits right after the 8-byte header, a
// 0x33 marker and the big-endian double.
constexpr std::size_t kPlistLoneObjectOffset = 8;

PlistNode plistDateNode(double seconds) {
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
        throw plistError(plist::Code::unwritable, "Date could not be written");
    }
    return PlistNode(node);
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

// `value` as libplist's nodes; plist::valueRefusal has found nothing in it
// that a list cannot hold, so that it nests within the bounds too.
PlistNode valueToPlistNode(const Value& value, PlistDateNodes& dates) {
    switch (value.type()) {
        case Value::Type::boolean:
            return PlistNode(plist_new_bool(*value.boolValue() ? 1 : 0));
        case Value::Type::integer:
            return PlistNode(plist_new_uint(static_cast<std::uint64_t>(*value.integerValue())));
        case Value::Type::real:
            return PlistNode(plist_new_real(*value.doubleValue()));
        case Value::Type::string:
            return PlistNode(plist_new_string(value.stringValue()->c_str()));
        case Value::Type::data: {
            const Data& data = *value.dataValue();
            return PlistNode(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
        }
        case Value::Type::date:
            return plistDateNodeOnce(value.dateValue()->timeIntervalSinceReferenceDate(), dates);
        case Value::Type::array: {
            PlistNode node(plist_new_array());
            for (const Value& item : *value.arrayValue()) {
                plist_array_append_item(node.get(), valueToPlistNode(item, dates).release());
            }
            return node;
        }
        case Value::Type::dictionary: {
            PlistNode node(plist_new_dict());
            for (const auto& [key, item] : *value.dictionaryValue()) {
                plist_dict_set_item(node.get(), key.c_str(), valueToPlistNode(item, dates).release());
            }
            return node;
        }
        case Value::Type::null:
            break;
    }
    throw plistError(plist::Code::unwritable, "A null value has no property-list form");
}

// libplist writes a carriage return in text as it is, and an XML reader
// reads it as a line feed; as a character reference it reads back as
// itself. The writer's own layout holds none, and it escapes '&', so every
// one in its output belongs to text.
std::string plistEscapedCarriageReturns(std::string xml) {
    if (xml.find('\r') == std::string::npos) return xml;
    std::string out;
    out.reserve(xml.size() + 64);
    for (char c : xml) {
        if (c == '\r') {
            out += "&#13;";
        } else {
            out += c;
        }
    }
    return out;
}

plist::Reading plistRead(std::string_view bytes, bool entryByEntry) {
    if (bytes.empty()) throw plistError(plist::Code::emptyOrTooLarge, "Property list is empty");
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw plistError(plist::Code::emptyOrTooLarge, "Property list is too large");
    }
    const plist::Bounds bounds = plist::boundsFor(bytes.size());
    if (bytes.starts_with("bplist")) return plist::readBinary(bytes, bounds, entryByEntry);
    return plist::readXml(bytes, bounds, entryByEntry);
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

std::uint64_t PropertyList::maxObjects(std::size_t listSize) {
    return std::max<std::uint64_t>(std::uint64_t{1} << 12, std::uint64_t{listSize});
}

std::uint64_t PropertyList::maxBytes(std::size_t listSize) {
    return std::max<std::uint64_t>(std::uint64_t{1} << 20, 2 * std::uint64_t{listSize});
}

Value PropertyList::parse(std::string_view bytes) {
    return std::move(plistRead(bytes, false).value);
}

Value PropertyList::parse(std::string_view bytes, std::vector<RefusedEntry>& refused) {
    plist::Reading reading = plistRead(bytes, true);
    for (auto& entry : reading.refused) refused.push_back(std::move(entry));
    return std::move(reading.value);
}

Value PropertyList::read(const std::filesystem::path& path) {
    return plistReadFile(path, [](std::string_view bytes) { return parse(bytes); });
}

Value PropertyList::read(const std::filesystem::path& path, std::vector<RefusedEntry>& refused) {
    return plistReadFile(path, [&refused](std::string_view bytes) { return parse(bytes, refused); });
}

std::optional<std::string> PropertyList::refusal(const Value& value) {
    if (const char* reason = plist::valueRefusal(value)) return std::string(reason);
    return std::nullopt;
}

std::string PropertyList::serialize(const Value& value, Format format) {
    if (const char* reason = plist::valueRefusal(value)) throw plistError(plist::Code::unwritable, reason);
    PlistDateNodes dates;
    PlistNode node = valueToPlistNode(value, dates);
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == Format::xml) {
        plist_to_xml(node.get(), &out, &length);
    } else {
        plist_to_bin(node.get(), &out, &length);
    }
    if (!out) throw plistError(plist::Code::unwritable, "Property list could not be serialised");
    std::string text(out, length);
    if (format == Format::xml) {
        plist_to_xml_free(out);
        text = plistEscapedCarriageReturns(std::move(text));
    } else {
        plist_to_bin_free(out);
    }
    // The binary writer shares equal text and data: a value repeating them
    // can expand past what a list of its written size may hold, and the
    // reader would refuse what was written.
    const plist::Bounds bounds = plist::boundsFor(text.size());
    const plist::Extent extent = plist::extentOf(value);
    if (extent.objects > bounds.objects || extent.bytes > bounds.bytes) {
        throw plistError(plist::Code::unwritable,
                         "Value repeats more text and data than a property list of its size may hold");
    }
    return text;
}

void PropertyList::write(const Value& value, const std::filesystem::path& path, Format format) {
    FileIO::writeAtomically(path, serialize(value, format));
}

}  // namespace foundation
