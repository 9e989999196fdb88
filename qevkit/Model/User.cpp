/*
 * Reads and writes the user record, leniently through Map and strictly through JSON decoding.
 */
#include "Model/User.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "Model/DecodingError.h"
#include "Model/Map.h"

namespace qev {

User::User(const Map& map) {
    try {
        id_ = map.optionalValue<std::int64_t>("id");
    } catch (const MapError&) {
        id_ = std::nullopt;
    }
}

void to_json(nlohmann::json& json, const User& user) {
    json = nlohmann::json::object();
    if (user.id()) json["id"] = *user.id();
}

void from_json(const nlohmann::json& json, User& user) {
    if (!json.is_object()) throw DecodingError("User: expected a JSON object");
    const auto it = json.find("id");
    if (it == json.end() || it->is_null()) {
        user = User();
        return;
    }
    if (it->is_number_integer()) {
        if (!it->is_number_unsigned()) {
            user = User(it->get<std::int64_t>());
            return;
        }
        // The parser holds non-negative integers as unsigned, so the range is checked before the
        // cast: 9223372036854775807 passes, while 9223372036854775808 would turn negative and goes
        // to the throw below instead.
        const auto value = it->get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            user = User(static_cast<std::int64_t>(value));
            return;
        }
    }
    throw DecodingError("User: key \"id\" is not an integer");
}

}  // namespace qev
