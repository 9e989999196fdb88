// The operators after the HTTP client: a serialized body, any status,
// validated and decoded into a model, directly and from the first element.
#include <exception>
#include <optional>

#include "Harness.h"
#include "Manager/Communication/HTTPClientError.h"
#include "Model/DecodingError.h"
#include "Model/ErrorResponse.h"
#include "Model/Map.h"
#include "Model/User.h"
#include "Util/ResponseOperators/ResponseOperators.h"
#include "foundation/Data.h"
#include "foundation/Error.h"
#include "rx/Just.h"

namespace {

// Decoding ends a stream with the mapper's or the structure's error; any
// other failure escapes as a finding.
void expectDecodingFailure(const ::rx::Error& error) {
    try {
        std::rethrow_exception(error);
    } catch (const qev::MapError&) {
    } catch (const qev::DecodingError&) {
    } catch (const foundation::Error&) {
    }
}

}  // namespace

QEV_FUZZ_HARNESS(response) {
    fuzz::silenceLogger();
    if (size < 1) return;
    const int status = data[0] % 2 == 0 ? 200 : 400 + data[0];
    static const qev::QEVJSONResponseSerializer serializer;
    const qev::HTTPURLResponse response("https://api.example/", status);
    nlohmann::json body;
    try {
        body = serializer.serialize(std::nullopt, response,
                                    foundation::Data::fromString(fuzz::text(data + 1, size - 1)), nullptr);
    } catch (const qev::HTTPClientError&) {
        return;
    }
    const qev::ResponsePair pair(response, std::move(body));
    (::rx::just(pair) | qev::QEVValidate() | qev::decode<qev::User>())
        .subscribe([](const qev::User&) {}, expectDecodingFailure);
    (::rx::just(pair) | qev::decode<qev::ErrorResponse>())
        .subscribe([](const qev::ErrorResponse&) {}, expectDecodingFailure);
    (::rx::just(pair) | qev::decodeWeirdStructure<qev::User>())
        .subscribe([](const qev::User&) {}, expectDecodingFailure);
    qev::traceDescription(pair);
}
