#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "Define/KChoiceTable.h"
#include "Model/DecodingError.h"

// JSON form of a choice table: the bare raw-value string. Decoding a string
// that names no case, or a value that is not a string, throws
// qev::DecodingError.
//
// Kept apart from the tables themselves: the JSON library is among the
// heaviest headers to compile, every screen reaches the tables through the
// design tokens, and only decoding needs their JSON form. A source that
// converts a table without this header does not compile (the library finds
// no conversion), so it cannot silently get another form.
namespace nlohmann {
template <class T>
requires qev::K::ChoiceTable<T>
struct adl_serializer<T, void> {
    static void to_json(json& j, const T& value) { j = value.rawValue(); }
    static T from_json(const json& j) {
        if (!j.is_string()) throw qev::DecodingError(std::string(T::typeName) + ": expected a string");
        if (auto found = T::fromRawValue(j.template get_ref<const std::string&>())) return *found;
        throw qev::DecodingError(std::string(T::typeName) + ": the string names no case");
    }
};
}  // namespace nlohmann
