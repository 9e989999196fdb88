// A server answer's body through the JSON serializer, then into the models.
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Harness.h"
#include "Manager/Communication/HTTPClientError.h"
#include "Manager/Communication/HTTPURLResponse.h"
#include "Model/DecodingError.h"
#include "Model/ErrorResponse.h"
#include "Model/Map.h"
#include "Model/User.h"
#include "Util/QEVJSONResponseSerializer/QEVJSONResponseSerializer.h"
#include "foundation/Data.h"

namespace {

// Whether `value` keeps within the serializer's bounds: at most
// maximumNesting open arrays and objects around any value, and at most
// maximumValues values. Walked without recursion.
bool withinAnswerBounds(const nlohmann::json& value) {
    std::size_t values = 0;
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [current, enclosing] = pending.back();
        pending.pop_back();
        if (++values > qev::QEVJSONResponseSerializer::maximumValues) return false;
        if (!current->is_structured()) continue;
        if (enclosing + 1 > qev::QEVJSONResponseSerializer::maximumNesting) return false;
        for (const auto& element : *current) pending.emplace_back(&element, enclosing + 1);
    }
    return true;
}

}  // namespace

QEV_FUZZ_HARNESS(json) {
    fuzz::silenceLogger();
    static const qev::QEVJSONResponseSerializer serializer;
    const std::string_view text = fuzz::text(data, size);
    nlohmann::json value;
    try {
        value = serializer.serialize(std::nullopt, qev::HTTPURLResponse("https://api.example/", 200),
                                     foundation::Data::fromString(text), nullptr);
    } catch (const qev::HTTPClientError& error) {
        // A body refused for its syntax is refused by the library's own
        // reader as well.
        if (std::string(error.what()).find("syntax error") != std::string::npos) {
            fuzz::check(!nlohmann::json::accept(text), "the serializer refused JSON the library accepts");
        }
        return;  // the client's serialization error is the only failure
    }
    // The value is built by the serializer itself, in one pass: it is what
    // the library's reader makes of the same bytes, and keeps the bounds.
    fuzz::check(withinAnswerBounds(value), "an answer past the nesting or value bound was accepted");
    fuzz::check(value == nlohmann::json::parse(text), "the serializer built another value than the library reads");
    auto decodes = [&value](auto make) {
        try {
            make(qev::Map(value));
        } catch (const qev::MapError&) {
        } catch (const qev::DecodingError&) {
        }
    };
    decodes([](const qev::Map& map) { return qev::User(map); });
    decodes([](const qev::Map& map) { return qev::ErrorResponse(map); });
    decodes([](const qev::Map& map) { return qev::OK(map); });
}
