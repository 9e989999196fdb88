// A server answer's body through the JSON serializer, then into the models.
#include <exception>
#include <optional>

#include "Harness.h"
#include "Manager/Communication/HTTPClientError.h"
#include "Manager/Communication/HTTPURLResponse.h"
#include "Model/DecodingError.h"
#include "Model/ErrorResponse.h"
#include "Model/Map.h"
#include "Model/User.h"
#include "Util/QEVJSONResponseSerializer/QEVJSONResponseSerializer.h"
#include "foundation/Data.h"

QEV_FUZZ_HARNESS(json) {
    fuzz::silenceLogger();
    static const qev::QEVJSONResponseSerializer serializer;
    nlohmann::json value;
    try {
        value = serializer.serialize(std::nullopt, qev::HTTPURLResponse("https://api.example/", 200),
                                     foundation::Data::fromString(fuzz::text(data, size)), nullptr);
    } catch (const qev::HTTPClientError&) {
        return;  // the client's serialization error is the only failure
    }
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
