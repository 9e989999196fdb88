#include "foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "foundation/FileIO.h"
#include "foundation/Text.h"

namespace foundation {

namespace {

struct PlistNodeDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistNodeDeleter>;

// Property lists nest; a hostile file must not exhaust the stack.
constexpr int kPlistMaxDepth = 256;

Error plistError(int code, const std::string& message) {
    return Error(PropertyList::errorDomain, code, message);
}

// libplist parses and frees nested containers recursively, so a hostile file
// could exhaust the stack inside it. These scans bound the nesting before
// libplist sees the bytes. They only ever refuse: what they cannot read is
// left for libplist to judge.
bool plistXmlDepthWithin(std::string_view xml, int limit) {
    int depth = 0;
    for (std::size_t pos = xml.find('<'); pos != std::string_view::npos; pos = xml.find('<', pos + 1)) {
        std::string_view rest = xml.substr(pos);
        if (rest.starts_with("<!--")) {
            std::size_t end = xml.find("-->", pos + 4);
            if (end == std::string_view::npos) return true;
            pos = end;
            continue;
        }
        bool closing = rest.starts_with("</");
        std::string_view name = rest.substr(closing ? 2 : 1);
        if (!name.starts_with("array") && !name.starts_with("dict")) continue;
        std::size_t end = rest.find('>');
        if (end == std::string_view::npos) return true;
        if (rest[end - 1] == '/') continue;  // <array/>
        depth += closing ? -1 : 1;
        if (depth > limit) return false;
    }
    return true;
}

std::uint64_t plistReadBigEndian(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

// The trailer and offset table of a binary property list, read without
// trusting them: every read is checked against the bytes.
struct PlistBinaryLayout {
    std::string_view bytes;
    std::size_t trailer = 0;
    std::size_t offsetSize = 0;
    std::size_t refSize = 0;
    std::uint64_t count = 0;
    std::uint64_t top = 0;
    std::uint64_t table = 0;

    // nullopt when the trailer cannot be trusted: libplist judges such a file.
    static std::optional<PlistBinaryLayout> of(std::string_view bytes) {
        if (bytes.size() < 40) return std::nullopt;
        PlistBinaryLayout layout;
        layout.bytes = bytes;
        layout.trailer = bytes.size() - 32;
        layout.offsetSize = static_cast<unsigned char>(bytes[layout.trailer + 6]);
        layout.refSize = static_cast<unsigned char>(bytes[layout.trailer + 7]);
        layout.count = plistReadBigEndian(bytes, layout.trailer + 8, 8);
        layout.top = plistReadBigEndian(bytes, layout.trailer + 16, 8);
        layout.table = plistReadBigEndian(bytes, layout.trailer + 24, 8);
        if (layout.offsetSize == 0 || layout.offsetSize > 8 || layout.refSize == 0 || layout.refSize > 8 ||
            layout.count == 0 || layout.count > bytes.size() || layout.top >= layout.count ||
            layout.table > layout.trailer || (layout.trailer - layout.table) / layout.offsetSize < layout.count) {
            return std::nullopt;
        }
        return layout;
    }

    // Where object `index` starts, or nullopt when that is outside the objects.
    std::optional<std::size_t> offsetOf(std::uint64_t index) const {
        if (index >= count) return std::nullopt;
        std::uint64_t offset =
            plistReadBigEndian(bytes, static_cast<std::size_t>(table + index * offsetSize), offsetSize);
        if (offset >= trailer) return std::nullopt;
        return static_cast<std::size_t>(offset);
    }

    // The marker's kind (high nibble) and the object's length, with the
    // position of its contents; nullopt when the length cannot be read.
    struct Header {
        unsigned kind;
        std::uint64_t length;
        std::size_t contents;
    };
    std::optional<Header> headerAt(std::size_t offset) const {
        auto marker = static_cast<unsigned char>(bytes[offset]);
        Header header{static_cast<unsigned>(marker >> 4), static_cast<std::uint64_t>(marker & 0x0F), offset + 1};
        if (header.length == 0x0F) {
            std::size_t pos = offset + 1;
            if (pos >= trailer) return std::nullopt;
            auto intMarker = static_cast<unsigned char>(bytes[pos]);
            std::size_t intSize = std::size_t{1} << (intMarker & 0x0F);
            if ((intMarker >> 4) != 0x1 || intSize > 8 || pos + 1 + intSize > trailer) return std::nullopt;
            header.length = plistReadBigEndian(bytes, pos + 1, intSize);
            header.contents = pos + 1 + intSize;
        }
        return header;
    }

    // The objects a container refers to (keys first for a dictionary); none
    // for scalars or what cannot be read.
    std::vector<std::uint64_t> children(std::uint64_t index) const {
        std::vector<std::uint64_t> refs;
        auto offset = offsetOf(index);
        if (!offset) return refs;
        auto header = headerAt(*offset);
        if (!header || (header->kind != 0xA && header->kind != 0xC && header->kind != 0xD)) return refs;
        std::uint64_t n = header->length;
        if (header->kind == 0xD) n *= 2;
        if (n > (trailer - header->contents) / refSize) return refs;
        refs.reserve(static_cast<std::size_t>(n));
        for (std::uint64_t i = 0; i < n; ++i) {
            refs.push_back(
                plistReadBigEndian(bytes, header->contents + static_cast<std::size_t>(i) * refSize, refSize));
        }
        return refs;
    }

    // Object `index` as text: its kind (0x5 ASCII, 0x6 big-endian UTF-16),
    // where its units start and how many of them the file holds.
    struct TextObject {
        unsigned kind;
        std::size_t contents;
        std::size_t units;
    };
    std::optional<TextObject> textAt(std::uint64_t index) const {
        auto offset = offsetOf(index);
        if (!offset) return std::nullopt;
        auto header = headerAt(*offset);
        if (!header || (header->kind != 0x5 && header->kind != 0x6)) return std::nullopt;
        const std::size_t available = (trailer - header->contents) / (header->kind == 0x6 ? 2 : 1);
        return TextObject{header->kind, header->contents,
                          static_cast<std::size_t>(std::min<std::uint64_t>(header->length, available))};
    }

    std::uint64_t utf16Unit(const TextObject& text, std::size_t i) const {
        return plistReadBigEndian(bytes, text.contents + 2 * i, 2);
    }

    // Whether object `key` is text holding U+0000 (ASCII or big-endian UTF-16).
    bool textHoldsNul(std::uint64_t key) const {
        auto text = textAt(key);
        if (!text) return false;
        if (text->kind == 0x5) return bytes.substr(text->contents, text->units).find('\0') != std::string_view::npos;
        for (std::size_t i = 0; i < text->units; ++i) {
            if (utf16Unit(*text, i) == 0) return true;
        }
        return false;
    }

    // Whether object `index` is text that libplist would read as other
    // text: it cuts ASCII text at U+0000 and drops an unpaired UTF-16
    // surrogate, without a word.
    bool textChangedWhenRead(std::uint64_t index) const {
        auto text = textAt(index);
        if (!text) return false;
        if (text->kind == 0x5) return bytes.substr(text->contents, text->units).find('\0') != std::string_view::npos;
        bool afterHigh = false;
        for (std::size_t i = 0; i < text->units; ++i) {
            const std::uint64_t unit = utf16Unit(*text, i);
            const bool high = unit >= 0xD800 && unit <= 0xDBFF;
            const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
            if (afterHigh != low) return true;
            afterHigh = high;
        }
        return afterHigh;
    }

    bool isDictionary(std::uint64_t index) const {
        auto offset = offsetOf(index);
        return offset && (static_cast<unsigned char>(bytes[*offset]) >> 4) == 0xD;
    }
};

// Why libplist must not see a binary list, or nullptr. libplist parses
// and frees nested containers recursively, so nesting is bounded; it parses
// an object once for every reference to it, so a few hundred bytes of
// shared references could expand to billions of objects, and the expanded
// count is bounded; it stops
// the process on a dictionary key holding U+0000 (and keys pass through its
// C-string interface, which would cut them there), so such keys are refused;
// it reads some text as other text (see textChangedWhenRead), so a list
// holding such text is refused as malformed rather than read changed.
// One walk from the top object, reading each object once.
const char* plistBinaryRefusal(std::string_view bytes, int limit) {
    static constexpr const char* tooDeep = "Property list nests too deeply";
    static constexpr const char* nulKey = "Property list has a key holding U+0000";
    static constexpr const char* tooLarge = "Property list expands to too many objects";
    static constexpr const char* changedText =
        "Property list holds text that cannot be read whole (ASCII holding U+0000 or a lone UTF-16 surrogate)";
    auto layout = PlistBinaryLayout::of(bytes);
    if (!layout) return nullptr;
    const std::uint64_t count = layout->count;
    // What a list may expand to. Without shared containers (writers share
    // only scalars) every object beyond the top one costs a reference of at
    // least a byte, so a list never needs more than its size; twice that,
    // and at least 65536, leaves room and still bounds the work to the bytes.
    const std::uint64_t expansionLimit = std::max<std::uint64_t>(std::uint64_t{1} << 16, 2 * bytes.size());
    const std::uint64_t top = layout->top;
    // The refs of an object opened for the first time; a dictionary's keys
    // (the first half) are checked then, and so is the object itself.
    const char* refusal = nullptr;
    auto children = [&](std::uint64_t index) {
        auto refs = layout->children(index);
        if (layout->isDictionary(index)) {
            for (std::size_t i = 0; i < refs.size() / 2 && !refusal; ++i) {
                if (layout->textHoldsNul(refs[i])) refusal = nulKey;
            }
        }
        if (!refusal && layout->textChangedWhenRead(index)) refusal = changedText;
        return refs;
    };
    // The longest chain of containers below the top object, found without
    // recursion and measuring each object once; a loop counts as too deep.
    enum : unsigned char { unvisited, open, done };
    std::vector<unsigned char> state(static_cast<std::size_t>(count), unvisited);
    std::vector<int> height(static_cast<std::size_t>(count), 0);
    // The objects each one expands to (itself included), capped past the limit.
    std::vector<std::uint64_t> expanded(static_cast<std::size_t>(count), 1);
    struct Frame {
        std::uint64_t index;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{top, children(top)});
    if (refusal) return refusal;
    state[static_cast<std::size_t>(top)] = open;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.refs.size()) {
            std::uint64_t child = frame.refs[frame.next++];
            if (child >= count) continue;
            auto& childState = state[static_cast<std::size_t>(child)];
            if (childState == open) return tooDeep;
            if (childState == unvisited) {
                if (static_cast<int>(stack.size()) > limit) return tooDeep;
                childState = open;
                auto refs = children(child);
                if (refusal) return refusal;
                stack.push_back(Frame{child, std::move(refs)});
            } else {
                auto& h = height[static_cast<std::size_t>(frame.index)];
                h = std::max(h, height[static_cast<std::size_t>(child)] + 1);
            }
            continue;
        }
        std::uint64_t finished = frame.index;
        std::uint64_t& size = expanded[static_cast<std::size_t>(finished)];
        for (std::uint64_t child : frame.refs) {
            if (child < count) size = std::min(size + expanded[static_cast<std::size_t>(child)], expansionLimit + 1);
        }
        if (size > expansionLimit) return tooLarge;
        int finishedHeight = height[static_cast<std::size_t>(finished)];
        state[static_cast<std::size_t>(finished)] = done;
        stack.pop_back();
        if (finishedHeight > limit) return tooDeep;
        if (!stack.empty()) {
            auto& h = height[static_cast<std::size_t>(stack.back().index)];
            h = std::max(h, finishedHeight + 1);
        }
    }
    return nullptr;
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

Value plistNodeToValue(plist_t node, int depth);

// A dictionary node. With `refused`, an entry whose key or value cannot be
// read is left out and listed there; without, it refuses the whole list.
Value plistDictionaryToValue(plist_t node, int depth, std::vector<PropertyList::RefusedEntry>* refused) {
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
            dict.insert_or_assign(std::move(name), plistNodeToValue(item, depth + 1));
        } catch (const Error& e) {
            if (!refused) throw;
            std::string_view name(key ? key : "", keyLength);
            refused->push_back({Text::isValidUTF8(name) ? std::string(name) : std::string(), e.localizedDescription()});
        }
    }
    return Value(std::move(dict));
}

Value plistNodeToValue(plist_t node, int depth) {
    if (depth > kPlistMaxDepth) throw plistError(3, "Property list nests too deeply");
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
            return Value(Date::fromTimeIntervalSinceReferenceDate(plistDateSeconds(node)));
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
                array.push_back(plistNodeToValue(plist_array_get_item(node, i), depth + 1));
            }
            return Value(std::move(array));
        }
        case PLIST_DICT:
            return plistDictionaryToValue(node, depth, nullptr);
        case PLIST_NONE:
        default:
            throw plistError(3, "Property list holds a node of unknown type");
    }
}

PlistNode valueToPlistNode(const Value& value, int depth) {
    if (depth > kPlistMaxDepth) throw plistError(4, "Value nests too deeply for a property list");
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
            return plistDateNode(value.dateValue()->timeIntervalSinceReferenceDate());
        case Value::Type::array: {
            PlistNode node(plist_new_array());
            for (const Value& item : *value.arrayValue()) {
                plist_array_append_item(node.get(), valueToPlistNode(item, depth + 1).release());
            }
            return node;
        }
        case Value::Type::dictionary: {
            PlistNode node(plist_new_dict());
            for (const auto& [key, item] : *value.dictionaryValue()) {
                const char* name = plistWritableText(key);
                plist_dict_set_item(node.get(), name, valueToPlistNode(item, depth + 1).release());
            }
            return node;
        }
    }
    throw plistError(4, "Value has no property-list form");
}

// libplist's reading of `bytes`, after the checks that keep a hostile list
// from it.
PlistNode plistRead(std::string_view bytes) {
    if (bytes.empty()) throw plistError(1, "Property list is empty");
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) throw plistError(1, "Property list is too large");
    const bool binary = bytes.starts_with("bplist");
    if (binary) {
        if (const char* refusal = plistBinaryRefusal(bytes, kPlistMaxDepth)) throw plistError(3, refusal);
    } else if (bytes.find('\0') != std::string_view::npos) {
        // XML allows no U+0000, and libplist keeps nothing after a raw NUL in
        // text (it zeroes the rest) or a key (cut there).
        throw plistError(2, "Property list is malformed: XML holding a NUL byte");
    } else if (!plistXmlDepthWithin(bytes, kPlistMaxDepth)) {
        throw plistError(3, "Property list nests too deeply");
    }
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) throw plistError(2, "Property list is malformed");
    return PlistNode(root);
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

Value PropertyList::parse(std::string_view bytes) {
    PlistNode root = plistRead(bytes);
    return plistNodeToValue(root.get(), 0);
}

Value PropertyList::parse(std::string_view bytes, std::vector<RefusedEntry>& refused) {
    PlistNode root = plistRead(bytes);
    if (plist_get_node_type(root.get()) != PLIST_DICT) return plistNodeToValue(root.get(), 0);
    return plistDictionaryToValue(root.get(), 0, &refused);
}

Value PropertyList::read(const std::filesystem::path& path) {
    return plistReadFile(path, [](std::string_view bytes) { return parse(bytes); });
}

Value PropertyList::read(const std::filesystem::path& path, std::vector<RefusedEntry>& refused) {
    return plistReadFile(path, [&refused](std::string_view bytes) { return parse(bytes, refused); });
}

std::string PropertyList::serialize(const Value& value, Format format) {
    PlistNode node = valueToPlistNode(value, 0);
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
