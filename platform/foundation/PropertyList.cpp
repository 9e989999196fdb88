#include "foundation/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include "foundation/Error.h"
#include "foundation/FileIO.h"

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

bool plistBinaryDepthWithin(std::string_view bytes, int limit) {
    if (bytes.size() < 40) return true;
    std::size_t trailer = bytes.size() - 32;
    auto offsetSize = static_cast<std::size_t>(static_cast<unsigned char>(bytes[trailer + 6]));
    auto refSize = static_cast<std::size_t>(static_cast<unsigned char>(bytes[trailer + 7]));
    std::uint64_t count = plistReadBigEndian(bytes, trailer + 8, 8);
    std::uint64_t top = plistReadBigEndian(bytes, trailer + 16, 8);
    std::uint64_t table = plistReadBigEndian(bytes, trailer + 24, 8);
    if (offsetSize == 0 || offsetSize > 8 || refSize == 0 || refSize > 8 || count == 0 || count > bytes.size() ||
        top >= count || table > trailer || (trailer - table) / offsetSize < count) {
        return true;
    }
    // The objects a container refers to (none for scalars or what cannot be read).
    auto children = [&](std::uint64_t index) {
        std::vector<std::uint64_t> refs;
        std::uint64_t offset =
            plistReadBigEndian(bytes, static_cast<std::size_t>(table + index * offsetSize), offsetSize);
        if (offset >= trailer) return refs;
        auto marker = static_cast<unsigned char>(bytes[static_cast<std::size_t>(offset)]);
        unsigned kind = marker >> 4;
        if (kind != 0xA && kind != 0xC && kind != 0xD) return refs;
        std::uint64_t n = marker & 0x0F;
        std::size_t pos = static_cast<std::size_t>(offset) + 1;
        if (n == 0x0F) {
            if (pos >= trailer) return refs;
            auto intMarker = static_cast<unsigned char>(bytes[pos]);
            std::size_t intSize = std::size_t{1} << (intMarker & 0x0F);
            if ((intMarker >> 4) != 0x1 || intSize > 8 || pos + 1 + intSize > trailer) return refs;
            n = plistReadBigEndian(bytes, pos + 1, intSize);
            pos += 1 + intSize;
        }
        if (kind == 0xD) n *= 2;
        if (n > (trailer - pos) / refSize) return refs;
        refs.reserve(static_cast<std::size_t>(n));
        for (std::uint64_t i = 0; i < n; ++i) {
            refs.push_back(plistReadBigEndian(bytes, pos + static_cast<std::size_t>(i) * refSize, refSize));
        }
        return refs;
    };
    // The longest chain of containers below the top object, found without
    // recursion and measuring each object once; a loop counts as too deep.
    enum : unsigned char { unvisited, open, done };
    std::vector<unsigned char> state(static_cast<std::size_t>(count), unvisited);
    std::vector<int> height(static_cast<std::size_t>(count), 0);
    struct Frame {
        std::uint64_t index;
        std::vector<std::uint64_t> refs;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    stack.push_back(Frame{top, children(top)});
    state[static_cast<std::size_t>(top)] = open;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.refs.size()) {
            std::uint64_t child = frame.refs[frame.next++];
            if (child >= count) continue;
            auto& childState = state[static_cast<std::size_t>(child)];
            if (childState == open) return false;
            if (childState == unvisited) {
                if (static_cast<int>(stack.size()) > limit) return false;
                childState = open;
                auto refs = children(child);
                stack.push_back(Frame{child, std::move(refs)});
            } else {
                auto& h = height[static_cast<std::size_t>(frame.index)];
                h = std::max(h, height[static_cast<std::size_t>(child)] + 1);
            }
            continue;
        }
        std::uint64_t finished = frame.index;
        int finishedHeight = height[static_cast<std::size_t>(finished)];
        state[static_cast<std::size_t>(finished)] = done;
        stack.pop_back();
        if (finishedHeight > limit) return false;
        if (!stack.empty()) {
            auto& h = height[static_cast<std::size_t>(stack.back().index)];
            h = std::max(h, finishedHeight + 1);
        }
    }
    return true;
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
            return Value(std::string(text ? text : "", text ? length : 0));
        }
        case PLIST_DATA: {
            std::uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            std::vector<std::uint8_t> out;
            if (bytes) out.assign(bytes, bytes + length);
            return Value(Data(std::move(out)));
        }
        case PLIST_DATE: {
            std::int32_t sec = 0, usec = 0;
            plist_get_date_val(node, &sec, &usec);
            return Value(Date::fromTimeIntervalSinceReferenceDate(sec + usec / 1e6));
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
        case PLIST_DICT: {
            Value::Dictionary dict;
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                if (!item) {
                    std::free(key);
                    break;
                }
                std::string name = key ? key : "";
                std::free(key);
                dict.insert_or_assign(std::move(name), plistNodeToValue(item, depth + 1));
            }
            std::free(it);
            return Value(std::move(dict));
        }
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
            return PlistNode(plist_new_string(value.stringValue()->c_str()));
        case Value::Type::data: {
            const Data& data = *value.dataValue();
            return PlistNode(plist_new_data(reinterpret_cast<const char*>(data.data()), data.size()));
        }
        case Value::Type::date: {
            double seconds = value.dateValue()->timeIntervalSinceReferenceDate();
            if (!std::isfinite(seconds) || std::abs(seconds) > std::numeric_limits<std::int32_t>::max()) {
                throw plistError(4, "Date out of the property-list range");
            }
            double whole = std::floor(seconds);
            auto usec = std::lround((seconds - whole) * 1e6);
            if (usec >= 1000000) {
                whole += 1;
                usec = 0;
            }
            return PlistNode(plist_new_date(static_cast<std::int32_t>(whole), static_cast<std::int32_t>(usec)));
        }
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
                plist_dict_set_item(node.get(), key.c_str(), valueToPlistNode(item, depth + 1).release());
            }
            return node;
        }
    }
    throw plistError(4, "Value has no property-list form");
}

}  // namespace

Value PropertyList::parse(std::string_view bytes) {
    if (bytes.empty()) throw plistError(1, "Property list is empty");
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) throw plistError(1, "Property list is too large");
    bool shallow = bytes.starts_with("bplist") ? plistBinaryDepthWithin(bytes, kPlistMaxDepth)
                                               : plistXmlDepthWithin(bytes, kPlistMaxDepth);
    if (!shallow) throw plistError(3, "Property list nests too deeply");
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &root);
    if (!root) throw plistError(2, "Property list is malformed");
    PlistNode owner(root);
    return plistNodeToValue(root, 0);
}

Value PropertyList::read(const std::filesystem::path& path) {
    std::string bytes = FileIO::read(path);
    try {
        return parse(bytes);
    } catch (const Error& e) {
        throw Error(e.domain(), e.code(), e.localizedDescription() + ": " + path.string());
    }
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
