#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Manager/StoreCoding.h"

namespace qev {

// The key-value store's interface, in two forms over the same records:
//
// - the store-key form, by StoreKey: the value is handed to the store as an
//   object (kept as its JSON text); reading gives it back when it is a T;
//   writing an empty value removes the record;
// - the free form, by any text key: a text value is stored as its UTF-8
//   bytes (no quotes, terminator or length), any other value and an empty
//   value as JSON (an empty value as the four characters null, not a
//   removal), and an empty byte string when the value has no JSON form.
//   Reading: no record, or an empty one, gives none; else the bytes as JSON
//   of T; else, for text, the bytes themselves. So a text comes back as
//   written unless it is itself a JSON string literal, which comes back
//   decoded.
//
// The two forms address the same record when the texts are equal
// (StoreKey::isPushOn and "isPushOn"), each with its own value format.
// Reads never fail: anything that does not fit reads as none.
class StoreManagerProtocol {
public:
    enum class StoreKey { isPushOn };
    friend std::string rawValue(StoreKey key) {
        switch (key) {
            case StoreKey::isPushOn:
                return "isPushOn";
        }
        return "isPushOn";
    }
    static std::optional<StoreKey> StoreKey_fromRawValue(std::string_view rawValue) {
        if (rawValue == "isPushOn") return StoreKey::isPushOn;
        return std::nullopt;
    }
    static std::vector<StoreKey> StoreKey_allCases() { return {StoreKey::isPushOn}; }

    virtual ~StoreManagerProtocol() = default;

    // The store-key form.
    template <class T>
    std::optional<T> get(StoreKey key) const {
        const auto bytes = object(rawValue(key));
        if (!bytes) return std::nullopt;
        const nlohmann::json json = nlohmann::json::parse(*bytes, nullptr, false);
        if (json.is_discarded()) return std::nullopt;
        return StoreCoding::decodeJSON<T>(json);
    }
    template <class T>
    void set(StoreKey key, const std::optional<T>& value) {
        if (!value) {
            removeObject(rawValue(key));
            return;
        }
        if (auto json = StoreCoding::encodeJSON(value)) setObject(rawValue(key), *json);
    }

    // The free form.
    template <class T>
    std::optional<T> get(std::string_view key) const {
        return StoreCoding::freeFormValue<T>(object(key));
    }
    template <class T>
    void set(std::string_view key, const std::optional<T>& value) {
        setObject(key, StoreCoding::freeFormBytes(value));
    }
    // Shorthands for a present value.
    template <class T>
    requires(!StoreCoding::IsOptional<T>::value) void set(StoreKey key, const T& value) {
        set(key, std::optional<T>(value));
    }
    template <class T>
    requires(!StoreCoding::IsOptional<T>::value) void set(std::string_view key, const T& value) {
        set(key, std::optional<T>(value));
    }
    void set(std::string_view key, const char* text) { set(key, std::optional<std::string>(text)); }

    // Removes every record.
    virtual void wipeout() = 0;
    // Removes one record; a missing key changes nothing.
    void remove(std::string_view key) { removeObject(key); }
    void remove(StoreKey key) { removeObject(rawValue(key)); }

protected:
    // The record operations an implementation provides.
    virtual std::optional<std::string> object(std::string_view key) const = 0;
    virtual void setObject(std::string_view key, std::string_view bytes) = 0;
    virtual void removeObject(std::string_view key) = 0;
};

}  // namespace qev
