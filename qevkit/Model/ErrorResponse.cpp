/*
 * Builds the error envelope and the acknowledgement from a Map, and converts the acknowledgement
 * to and from JSON directly. The envelope hands its "error" object to Error's own Map constructor,
 * so a failure in a nested key leaves as the same MapError.
 */
#include "Model/ErrorResponse.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "Model/DecodingError.h"

namespace qev {

ErrorResponse::Error::Error(std::int64_t status, std::optional<std::string> name, std::optional<std::string> message,
                            std::optional<Details> details)
    : status(status), name(std::move(name)), message(std::move(message)), details(details) {}

// Members initialize in declaration order, so a missing status is reported before a wrong-typed
// name.
ErrorResponse::Error::Error(const Map& map)
    : status(map.value<std::int64_t>("status")),
      name(map.optionalValue<std::string>("name")),
      message(map.optionalValue<std::string>("message")),
      details(map.optionalValue<Details>("details")) {}

ErrorResponse::ErrorResponse(std::optional<std::string> data, Error error)
    : data_(std::move(data)), error_(std::move(error)) {}

ErrorResponse::ErrorResponse(const Map& map)
    : data_(map.optionalValue<std::string>("data")), error_(map.value<Error>("error")) {}

OK::OK(const Map& map) : ok_(map.value<bool>("ok")) {}

void to_json(nlohmann::json& json, const OK& ok) {
    json = nlohmann::json{{"ok", ok.ok()}};
}

void from_json(const nlohmann::json& json, OK& ok) {
    if (!json.is_object()) throw DecodingError("OK: expected a JSON object");
    const auto it = json.find("ok");
    if (it == json.end()) throw DecodingError("OK: key \"ok\" is missing");
    if (!it->is_boolean()) throw DecodingError("OK: key \"ok\" is not a Boolean");
    // Assigned only after the three checks pass, so a throw leaves the caller's value as it was.
    ok = OK(it->get<bool>());
}

}  // namespace qev
