#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/Text.h"

// How the store turns values into record bytes and back.
namespace qev::StoreCoding {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Reads `json` as a T, as strictly as a typed JSON decoder does: a string
// only from a JSON string, a Boolean only from true/false, an integer only
// from a JSON integer that fits T, a floating-point value from any number;
// other types through their nlohmann from_json, whose failure counts as
// none.
template <class T>
std::optional<T> decodeJSON(const nlohmann::json& json) {
    static_assert(!IsOptional<T>::value, "read the value type, not an optional of it");
    if constexpr (std::is_same_v<T, std::string>) {
        if (json.is_string()) return json.get<std::string>();
        return std::nullopt;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (json.is_boolean()) return json.get<bool>();
        return std::nullopt;
    } else if constexpr (std::is_integral_v<T>) {
        if (!json.is_number_integer()) return std::nullopt;
        if (json.is_number_unsigned()) {
            const auto v = json.get<std::uint64_t>();
            if (std::in_range<T>(v)) return static_cast<T>(v);
            return std::nullopt;
        }
        const auto v = json.get<std::int64_t>();
        if (std::in_range<T>(v)) return static_cast<T>(v);
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (json.is_number()) return json.get<T>();
        return std::nullopt;
    } else {
        try {
            return json.get<T>();
        } catch (...) {
            return std::nullopt;
        }
    }
}

// True when the JSON value holds no NaN or infinity, which JSON cannot
// express.
inline bool isRepresentable(const nlohmann::json& json) {
    if (json.is_number_float()) return std::isfinite(json.get<double>());
    if (json.is_structured()) {
        for (const auto& element : json) {
            if (!isRepresentable(element)) return false;
        }
    }
    return true;
}

// The JSON text of a value (an empty value is null), or none when it has
// none: a non-finite number, text that is not UTF-8, a to_json that throws.
template <class T>
std::optional<std::string> encodeJSON(const std::optional<T>& value) {
    try {
        const nlohmann::json json = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
        if (!isRepresentable(json)) return std::nullopt;
        return json.dump();
    } catch (...) {
        return std::nullopt;
    }
}

// The free form's record bytes: a text as its own bytes; anything else, an
// empty value included, as JSON; an empty byte string when that fails.
template <class T>
std::string freeFormBytes(const std::optional<T>& value) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (value) return *value;
    }
    return encodeJSON(value).value_or(std::string());
}

// The free form's reading of record bytes: none for no record or an empty
// one; else the bytes read as JSON of T; else, for a text type, the bytes
// themselves when they are UTF-8.
template <class T>
std::optional<T> freeFormValue(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->empty()) return std::nullopt;
    const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
    if (!json.is_discarded()) {
        if (auto decoded = decodeJSON<T>(json)) return decoded;
    }
    if constexpr (std::is_same_v<T, std::string>) {
        if (foundation::Text::isValidUTF8(*bytes)) return *bytes;
    }
    return std::nullopt;
}

}  // namespace qev::StoreCoding
