/*
 * Sets up a Map over an owned or a borrowed JSON object and looks up its keys.
 */
#include "Model/Map.h"

#include <utility>

namespace qev {

Map::Map(nlohmann::json json) : Map(std::make_shared<const nlohmann::json>(std::move(json)), nullptr) {}

Map Map::borrowing(const nlohmann::json& json) {
    return Map(nullptr, &json);
}

// A null json selects the owned object; json_ can read owned_ because owned_ is declared, and so
// initialized, first.
Map::Map(std::shared_ptr<const nlohmann::json> owned, const nlohmann::json* json)
    : owned_(std::move(owned)), json_(json ? json : owned_.get()) {
    if (!json_->is_object()) throw MapError("expected a JSON object");
}

const nlohmann::json* Map::find(std::string_view key) const {
    const auto it = json_->find(key);
    return it == json_->end() ? nullptr : &*it;
}

}  // namespace qev
