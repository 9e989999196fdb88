#include "foundation/PropertyList.h"

#include <plist/plist.h>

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
