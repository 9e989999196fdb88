/*
 * Reads a tagged value back by type: the accessors probe the variant with std::get_if and answer
 * std::nullopt on a mismatch instead of throwing.
 */
#include "foundation/Value.h"

namespace foundation {

std::optional<bool> Value::boolValue() const {
    if (auto* v = std::get_if<bool>(&storage_)) return *v;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integerValue() const {
    if (auto* v = std::get_if<std::int64_t>(&storage_)) return *v;
    return std::nullopt;
}

std::optional<double> Value::doubleValue() const {
    if (auto* v = std::get_if<double>(&storage_)) return *v;
    return std::nullopt;
}

std::optional<double> Value::numberValue() const {
    if (auto* v = std::get_if<double>(&storage_)) return *v;
    // An integer beyond 2^53 in magnitude may be rounded here; integerValue keeps it exact.
    if (auto* v = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*v);
    return std::nullopt;
}

std::optional<Date> Value::dateValue() const {
    if (auto* v = std::get_if<Date>(&storage_)) return *v;
    return std::nullopt;
}

// The result points into this value's own map, so it dies with the entry.
const Value* Value::find(std::string_view key) const {
    auto* dict = dictionaryValue();
    if (!dict) return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &it->second;
}

}  // namespace foundation
