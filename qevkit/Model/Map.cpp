#include "Model/Map.h"

#include <utility>

namespace qev {

Map::Map(nlohmann::json json) : json_(std::move(json)) {
    if (!json_.is_object()) throw MapError("expected a JSON object");
}

const nlohmann::json* Map::find(std::string_view key) const {
    const auto it = json_.find(key);
    return it == json_.end() ? nullptr : &*it;
}

}  // namespace qev
