/*
 * Holds the non-template half of the response steps: it sets up the JSON serializer for a request
 * and words the trace and log lines. The templates in the header call down here for the status
 * check and for the message about a swallowed failure. The trace texts are made from a request
 * number, a status and a JSON kind and size, so they carry nothing of the body.
 */
#include "Util/ResponseOperators/ResponseOperators.h"

#include "Manager/Communication/HTTPStatusCode.h"
#include "foundation/Logger.h"

namespace qev {

namespace {

// The size is given for containers alone: an array with one entry reads "JSON array of 1 element",
// an empty object "JSON object of 0 members".
std::string jsonKindDescription(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::object:
            return "JSON object of " + std::to_string(json.size()) + (json.size() == 1 ? " member" : " members");
        case nlohmann::json::value_t::array:
            return "JSON array of " + std::to_string(json.size()) + (json.size() == 1 ? " element" : " elements");
        case nlohmann::json::value_t::string:
            return "JSON text";
        case nlohmann::json::value_t::boolean:
            return "JSON Boolean";
        case nlohmann::json::value_t::null:
            return "JSON null";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            return "JSON number";
        // Catches the kinds not listed above, such as a discarded parse result.
        default:
            return "JSON value";
    }
}

}  // namespace

foundation::Error notAvailableStructureError() {
    return foundation::Error(notAvailableStructureDomain, -1);
}

std::string traceDescription(const DataRequest& request) {
    return "request #" + std::to_string(request.id());
}

std::string traceDescription(const ResponsePair& pair) {
    return "status " + std::to_string(pair.first.statusCode()) + ", " + jsonKindDescription(pair.second);
}

::rx::Observable<ResponsePair> responseQEVJSON(const std::shared_ptr<DataRequest>& request,
                                               JSONReadingOptions options) {
    // Only the reading options vary here; the other serializer settings are the defaults.
    return responseOperators::serializedResponse(
        request, std::make_shared<const QEVJSONResponseSerializer>(
                     ResponseSerializerDefaults::defaultDataPreprocessor(),
                     ResponseSerializerDefaults::defaultEmptyResponseCodes(),
                     ResponseSerializerDefaults::defaultEmptyRequestMethods(), options));
}

namespace responseOperators {

void printSwallowedError(const ::rx::Error& error) {
    foundation::Logger::shared().error("responsQEVJSON: " + ::rx::errorMessage(error));
}

bool validateStatus(int statusCode) {
    // Exactly 200 passes, so a 204 is dropped and logged just as a 404 is.
    if (statusCode == rawValue(HTTPStatusCode::ok)) return true;
    // Empty for a number the enum does not know; the warning then shows the bare number.
    const auto status = HTTPStatusCode_fromRawValue(statusCode);
    foundation::Logger::shared().warning("QEVValidate: dropped a response with status " + std::to_string(statusCode) +
                                         (status ? " (" + caseName(*status) + ")" : std::string()));
    return false;
}

}  // namespace responseOperators

}  // namespace qev
