#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qev {

class Map;

// The user record {"id": 42}; "id" may be absent.
//
// Through the mapper nothing fails: an absent, null or wrong-typed "id"
// gives a user without id. Through JSON decoding, an "id" that is present
// but not an integer throws DecodingError. Encoding writes "id" only when
// there is one.
class User {
public:
    explicit User(std::optional<std::int64_t> id = std::nullopt) : id_(id) {}
    explicit User(const Map& map);

    const std::optional<std::int64_t>& id() const { return id_; }

    friend bool operator==(const User&, const User&) = default;

private:
    std::optional<std::int64_t> id_;
};

void to_json(nlohmann::json& json, const User& user);
void from_json(const nlohmann::json& json, User& user);

}  // namespace qev
