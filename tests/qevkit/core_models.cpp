/*
 * Checks how the models are read from JSON by two routes that treat bad input differently.
 * Construction from a Map throws MapError when ErrorResponse or OK does not fit, while User just
 * ends up without an id. Decoding through nlohmann's get throws DecodingError for a wrong type,
 * for User as well. OK and User are also written back to JSON to fix their output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "Model/DecodingError.h"
#include "Model/ErrorResponse.h"
#include "Model/Map.h"
#include "Model/User.h"

// A named namespace, so that test files can share a unity translation unit.
namespace core_models_tests {

using nlohmann::json;
using qev::ErrorResponse;
using qev::Map;
using qev::MapError;

// Turns a mapping failure into nullopt, so that good and bad inputs fit in one table. Malformed
// JSON is not covered: json::parse throws a different type, which would leave this function and
// fail the test.
std::optional<ErrorResponse> coreReadEnvelope(const std::string& text) {
    try {
        return ErrorResponse(Map(json::parse(text)));
    } catch (const MapError&) {
        return std::nullopt;
    }
}

TEST(CoreModelsTest, ErrorEnvelopeReadsOrFailsAsAWhole) {
    struct Case {
        const char* text;
        std::optional<ErrorResponse> expected;
    };
    using Error = ErrorResponse::Error;
    // A null optional key counts as absent. Details given with content compare equal to an empty
    // Details, so its entries make no difference here. The status 18446744073709551615 is 2^64 -
    // 1, too large for a signed 64-bit integer, and fails like a wrong type.
    const Case cases[] = {
        {R"({"error":{"status":400}})", ErrorResponse(std::nullopt, Error(400))},
        {R"({"data":"d","error":{"status":-1,"name":"n","message":"m","details":{}},"extra":[1]})",
         ErrorResponse("d", Error(-1, "n", "m", Error::Details()))},
        {R"({"error":{"status":500,"details":{"why":"x","n":[1,2]}}})",
         ErrorResponse(std::nullopt, Error(500, std::nullopt, std::nullopt, Error::Details()))},
        {R"({"data":null,"error":{"status":401,"name":null}})", ErrorResponse(std::nullopt, Error(401))},
        // Failures: missing or wrong-typed required keys, wrong-typed optional keys.
        {R"({})", std::nullopt},
        {R"({"data":"d"})", std::nullopt},
        {R"({"error":{}})", std::nullopt},
        {R"({"error":{"status":"400"}})", std::nullopt},
        {R"({"error":{"status":400.5}})", std::nullopt},
        {R"({"error":{"status":true}})", std::nullopt},
        {R"({"error":{"status":18446744073709551615}})", std::nullopt},
        {R"({"error":{"status":400,"details":"x"}})", std::nullopt},
        {R"({"error":{"status":400,"message":7}})", std::nullopt},
        {R"({"data":3,"error":{"status":400}})", std::nullopt},
        {R"({"error":"bad"})", std::nullopt},
        {R"([{"error":{"status":400}}])", std::nullopt},
        {R"("text")", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(coreReadEnvelope(c.text), c.expected) << c.text;
}

TEST(CoreModelsTest, AcknowledgementNeedsABoolean) {
    EXPECT_EQ(qev::OK(Map(json::parse(R"({"ok":true})"))).ok(), true);
    // The number 1 is not accepted in place of true.
    EXPECT_THROW(qev::OK(Map(json::parse(R"({"ok":1})"))), MapError);
    EXPECT_THROW(qev::OK(Map(json::parse(R"({})"))), MapError);

    EXPECT_EQ(json::parse(R"({"ok":false})").get<qev::OK>(), qev::OK(false));
    EXPECT_THROW(json::parse(R"({})").get<qev::OK>(), qev::DecodingError);
    EXPECT_THROW(json::parse(R"({"ok":"true"})").get<qev::OK>(), qev::DecodingError);
    EXPECT_EQ(json(qev::OK(false)).dump(), R"({"ok":false})");
}

TEST(CoreModelsTest, UserThroughTheMapperNeverFails) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> id;
    };
    // A value of the wrong type is dropped, not converted: "42" is not parsed and 4.2 is not
    // rounded. The last case is the smallest signed 64-bit integer, which still has to be read
    // exactly.
    const Case cases[] = {
        {R"({"id":42})", 42},
        {R"({})", std::nullopt},
        {R"({"id":null})", std::nullopt},
        {R"({"id":"42"})", std::nullopt},
        {R"({"id":4.2})", std::nullopt},
        {R"({"id":{}})", std::nullopt},
        {R"({"id":-9223372036854775808})", INT64_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(qev::User(Map(json::parse(c.text))).id(), c.id) << c.text;
}

TEST(CoreModelsTest, UserKeyedDecodingFailsOnWrongType) {
    EXPECT_EQ(json::parse(R"({})").get<qev::User>(), qev::User());
    EXPECT_EQ(json::parse(R"({"id":null})").get<qev::User>(), qev::User());
    EXPECT_EQ(json::parse(R"({"id":7,"x":"y"})").get<qev::User>(), qev::User(7));
    // The same kinds of value that the mapper ignores are errors on this route.
    // 9223372036854775808 is one more than the largest signed 64-bit integer, and [] is not an
    // object.
    for (const char* bad :
         {R"({"id":"42"})", R"({"id":1.5})", R"({"id":false})", R"([])", R"({"id":9223372036854775808})"}) {
        EXPECT_THROW(json::parse(bad).get<qev::User>(), qev::DecodingError) << bad;
    }
    // A missing id is left out of the output and not written as null, so the text reads back as an
    // equal User.
    EXPECT_EQ(json(qev::User()).dump(), "{}");
    EXPECT_EQ(json(qev::User(5)).dump(), R"({"id":5})");
}

}  // namespace core_models_tests
