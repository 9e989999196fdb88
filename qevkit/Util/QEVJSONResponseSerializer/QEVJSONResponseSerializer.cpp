#include "Util/QEVJSONResponseSerializer/QEVJSONResponseSerializer.h"

#include "Manager/Communication/HTTPClientError.h"

namespace qev {

namespace {

// Answers nest no deeper than this. Code that walks a value recursively
// (copies, comparisons, the models) then stays far from the stack's end.
constexpr int kMaximumNesting = 512;

// Thrown from inside the parser when an answer nests too deeply.
struct NestingTooDeep {};

std::string serializedStatusText(const std::optional<HTTPURLResponse>& response) {
    return response ? "status " + std::to_string(response->statusCode()) : std::string("no response");
}

}  // namespace

QEVJSONResponseSerializer::QEVJSONResponseSerializer(std::shared_ptr<const DataPreprocessor> dataPreprocessor,
                                                     std::set<int> emptyResponseCodes,
                                                     std::set<HTTPMethod> emptyRequestMethods,
                                                     JSONReadingOptions options)
    : dataPreprocessor_(dataPreprocessor ? std::move(dataPreprocessor)
                                         : ResponseSerializerDefaults::defaultDataPreprocessor()),
      emptyResponseCodes_(std::move(emptyResponseCodes)),
      emptyRequestMethods_(std::move(emptyRequestMethods)),
      options_(options) {}

bool QEVJSONResponseSerializer::emptyResponseAllowed(const std::optional<URLRequest>& request,
                                                     const std::optional<HTTPURLResponse>& response) const {
    const bool methodAllows = request && emptyRequestMethods_.count(request->httpMethod()) > 0;
    const bool statusAllows = response && emptyResponseCodes_.count(response->statusCode()) > 0;
    return methodAllows || statusAllows;
}

nlohmann::json QEVJSONResponseSerializer::serialize(const std::optional<URLRequest>& request,
                                                    const std::optional<HTTPURLResponse>& response,
                                                    const std::optional<foundation::Data>& data,
                                                    std::exception_ptr error) const {
    if (error) std::rethrow_exception(error);

    if (!data || data->empty()) {
        if (emptyResponseAllowed(request, response)) return nlohmann::json(nullptr);
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::inputDataNilOrZeroLength, serializedStatusText(response));
    }

    const foundation::Data body = dataPreprocessor_->preprocess(*data);
    const std::string where = serializedStatusText(response) + ", " + std::to_string(body.size()) + " bytes";
    nlohmann::json value;
    try {
        value = nlohmann::json::parse(body.bytes().begin(), body.bytes().end(),
                                      [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
                                          const bool opens = event == nlohmann::json::parse_event_t::object_start ||
                                                             event == nlohmann::json::parse_event_t::array_start;
                                          if (opens && depth >= kMaximumNesting) throw NestingTooDeep{};
                                          return true;
                                      });
    } catch (const NestingTooDeep&) {
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed,
            where + ": the body nests deeper than " + std::to_string(kMaximumNesting) + " levels");
    } catch (const nlohmann::json::parse_error& parseError) {
        // The parser's own message quotes the bytes it read, so neither it
        // nor the parser's error travels on: only the position.
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed,
            where + ": syntax error at byte " + std::to_string(parseError.byte));
    } catch (const nlohmann::json::exception&) {
        // Any other failure to build the value (a number no double holds)
        // quotes the body as well; it becomes the same serialization error.
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed,
            where + ": the body holds a value JSON cannot represent");
    }
    if (!options_.fragmentsAllowed && !value.is_object() && !value.is_array()) {
        throw HTTPClientError::responseSerializationFailed(
            HTTPClientError::SerializationFailure::jsonSerializationFailed,
            where + ": the top level is neither an array nor an object and fragments are not allowed");
    }
    return value;
}

}  // namespace qev
