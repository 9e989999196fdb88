#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace qev {

// Why a model could not be read from a JSON object: the key and what was
// wrong with it. Never carries the value.
class MapError : public std::runtime_error {
public:
    explicit MapError(const std::string& message) : std::runtime_error(message) {}
};

// The JSON object a mappable model reads itself from (`T(const Map&)`).
//
// Reads are strict about JSON types: a text is a JSON string, a Boolean a
// JSON true or false, an integer a JSON integer that fits the type, a
// number any JSON number, a nested model a JSON object read with its own
// `T(const Map&)`. No conversions between them (a numeric string is no
// integer).
//
// A Map never copies the JSON: it owns what it is given, or refers to a
// value that outlives it (a nested model's Map refers into its parent's),
// so reading a model costs no walk over the whole value.
class Map {
public:
    // Throws MapError when `json` is not an object.
    explicit Map(nlohmann::json json);
    // Refers to `json`, which must outlive the Map and every copy of it.
    // Throws MapError when `json` is not an object.
    static Map borrowing(const nlohmann::json& json);

    const nlohmann::json& JSON() const { return *json_; }

    // A required key: absent, null or of the wrong type throws MapError.
    template <class T>
    T value(std::string_view key) const {
        const nlohmann::json* found = find(key);
        if (!found || found->is_null()) throw MapError("key \"" + std::string(key) + "\" is missing");
        return read<T>(*found, key);
    }

    // An optional key: absent or null gives none; present with the wrong
    // type throws MapError.
    template <class T>
    std::optional<T> optionalValue(std::string_view key) const {
        const nlohmann::json* found = find(key);
        if (!found || found->is_null()) return std::nullopt;
        return read<T>(*found, key);
    }

private:
    const nlohmann::json* find(std::string_view key) const;

    template <class T>
    static T read(const nlohmann::json& json, std::string_view key) {
        if constexpr (std::is_same_v<T, std::string>) {
            if (json.is_string()) return json.get<std::string>();
        } else if constexpr (std::is_same_v<T, bool>) {
            if (json.is_boolean()) return json.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (json.is_number_integer()) {
                if (json.is_number_unsigned()) {
                    const auto v = json.get<std::uint64_t>();
                    if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
                } else {
                    const auto v = json.get<std::int64_t>();
                    if (std::in_range<T>(v)) return static_cast<T>(v);
                }
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (json.is_number()) return json.get<T>();
        } else if constexpr (std::is_constructible_v<T, const Map&>) {
            if (json.is_object()) return T(Map::borrowing(json));
        } else {
            static_assert(sizeof(T) == 0, "Map cannot read this type");
        }
        throw MapError("key \"" + std::string(key) + "\" has the wrong type");
    }

    Map(std::shared_ptr<const nlohmann::json> owned, const nlohmann::json* json);

    std::shared_ptr<const nlohmann::json> owned_;
    const nlohmann::json* json_;
};

}  // namespace qev
