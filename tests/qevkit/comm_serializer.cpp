/*
 * Checks how QEVJSONResponseSerializer turns a client's answer into a JSON value or an error. The
 * helpers at the top build a request and a response and turn a thrown HTTPClientError into an
 * optional, so a test can ask for the failure kind and its message. The tests then go from a given
 * client error, through empty bodies and plain parsing, to the limits on number range, nesting
 * depth, value count and token length, and end with the fragment option and the preprocessor.
 * Bodies sit at a limit and just past it, and messages are checked for what they must not quote.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Manager/Communication/HTTPClientError.h"
#include "Util/QEVJSONResponseSerializer/QEVJSONResponseSerializer.h"
#include "foundation/Data.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_serializer_tests {

using foundation::Data;
using qev::HTTPClientError;
using qev::HTTPMethod;
using qev::HTTPURLResponse;
using qev::QEVJSONResponseSerializer;
using qev::URLRequest;
using Failure = HTTPClientError::SerializationFailure;

// Returns an optional because serialize takes the request as one; tests pass std::nullopt where no
// request is wanted. The method matters for empty bodies, where HEAD can excuse a missing answer.
std::optional<URLRequest> commSerializerRequest(HTTPMethod method) {
    URLRequest request("https://api.example/api/x");
    request.setHTTPMethod(method);
    return request;
}

// The status decides whether an empty body is allowed, and it appears in the message when it is
// not.
std::optional<HTTPURLResponse> commSerializerResponse(int status) {
    return HTTPURLResponse("https://api.example/api/x", status);
}

// The serializer's failure for `body` answered with `status`, if any.
std::optional<HTTPClientError> commSerializerFailure(const QEVJSONResponseSerializer& serializer,
                                                     std::optional<Data> body, int status = 200,
                                                     HTTPMethod method = HTTPMethod::get) {
    // Catches HTTPClientError and nothing else, so an exception of another type leaves the helper
    // and fails the calling test instead of passing for a serialization failure. The parsed value
    // is dropped; std::nullopt means that serialize returned.
    try {
        serializer.serialize(commSerializerRequest(method), commSerializerResponse(status), body, nullptr);
    } catch (const HTTPClientError& error) {
        return error;
    }
    return std::nullopt;
}

// The body is valid JSON and the status is 200, so the given error is the one reason for serialize
// to throw. Comparing the text shows that this very error comes out, not one made while reading
// the body.
TEST(CommSerializerTest, AnErrorFromTheClientWinsOverTheBody) {
    const QEVJSONResponseSerializer serializer;
    const auto given = std::make_exception_ptr(std::runtime_error("connection reset"));
    try {
        serializer.serialize(commSerializerRequest(HTTPMethod::get), commSerializerResponse(200),
                             Data::fromString(R"({"id":1})"), given);
        // Reached when serialize returns normally. FAIL records the failure and leaves the test
        // without throwing, so the handler below does not see it.
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "connection reset");
    }
}

// An empty body is accepted when either the status or the method allows it: 204 and 205 do so for
// GET and POST, and HEAD does so with 200. An absent body and one of zero length are treated
// alike, and the accepted result is JSON null.
TEST(CommSerializerTest, EmptyBodies) {
    const QEVJSONResponseSerializer serializer;
    struct Case {
        const char* name;
        std::optional<Data> body;
        int status;
        HTTPMethod method;
        bool allowed;
    };
    const Case cases[] = {
        {"204 GET empty", Data(), 204, HTTPMethod::get, true},
        {"205 POST absent", std::nullopt, 205, HTTPMethod::post, true},
        {"200 HEAD empty", Data(), 200, HTTPMethod::head, true},
        {"200 GET empty", Data(), 200, HTTPMethod::get, false},
        {"500 POST absent", std::nullopt, 500, HTTPMethod::post, false},
        {"404 GET empty", Data(), 404, HTTPMethod::get, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.allowed) {
            EXPECT_TRUE(
                serializer.serialize(commSerializerRequest(c.method), commSerializerResponse(c.status), c.body, nullptr)
                    .is_null());
        } else {
            const auto failure = commSerializerFailure(serializer, c.body, c.status, c.method);
            // Ends the test if nothing was thrown, since the lines below dereference the optional.
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind(), HTTPClientError::Kind::responseSerializationFailed);
            EXPECT_EQ(failure->serializationFailure(), Failure::inputDataNilOrZeroLength);
            // The message must name the status, so the row for 404 looks for "status 404".
            EXPECT_NE(std::string(failure->what()).find("status " + std::to_string(c.status)), std::string::npos);
        }
    }
    // Without a request or a response nothing allows an empty body.
    EXPECT_THROW(serializer.serialize(std::nullopt, std::nullopt, Data(), nullptr), HTTPClientError);
}

// A 500 answer is parsed just like a 200 one. The rows also cover bare values at the top level,
// which the default options allow, and blanks around the value.
TEST(CommSerializerTest, BodiesAreParsedWhateverTheStatus) {
    const QEVJSONResponseSerializer serializer;
    struct Case {
        const char* body;
        nlohmann::json expected;
    };
    const Case cases[] = {
        {"42", 42},           {"true", true}, {R"("text")", "text"}, {"null", nullptr}, {R"({"id":7})", {{"id", 7}}},
        {" [1, 2] ", {1, 2}},
    };
    for (const Case& c : cases) {
        for (int status : {200, 500}) {
            EXPECT_EQ(serializer.serialize(commSerializerRequest(HTTPMethod::get), commSerializerResponse(status),
                                           Data::fromString(c.body), nullptr),
                      c.expected)
                << c.body << " / " << status;
        }
    }
}

// Covers markup, an object cut short, a complete value with text after it, and bytes that are not
// UTF-8. In "42 SECRET" the number alone would parse, so the row shows that the whole body has to
// be one value.
TEST(CommSerializerTest, WhatIsNotJSONFailsWithoutQuotingTheBody) {
    const QEVJSONResponseSerializer serializer;
    for (const std::string body : {"<html>SECRET page</html>", "{\"id\": SECRET", "42 SECRET", "\xff\xfe SECRET"}) {
        const auto failure = commSerializerFailure(serializer, Data::fromString(body));
        ASSERT_TRUE(failure) << body;
        EXPECT_EQ(failure->serializationFailure(), Failure::jsonSerializationFailed);
        EXPECT_EQ(std::string(failure->what()).find("SECRET"), std::string::npos) << failure->what();
        // The size stands in for the content: "42 SECRET" must be reported as "9 bytes".
        EXPECT_NE(std::string(failure->what()).find(std::to_string(body.size()) + " bytes"), std::string::npos);
        EXPECT_FALSE(failure->underlyingError());
    }
}

// A number no double holds is the client's serialization error like any
// other failure, and the message names no part of the body.
TEST(CommSerializerTest, ANumberTooLargeForADoubleIsASerializationError) {
    const QEVJSONResponseSerializer serializer;
    // The number is placed at the top level, in a list and under a key, as the error has to be the
    // same wherever the parser meets it.
    for (const std::string body : {"1e873", "[-12345e400]", "{\"SECRET\": 98765e999}"}) {
        const auto failure = commSerializerFailure(serializer, Data::fromString(body));
        ASSERT_TRUE(failure) << body;
        EXPECT_EQ(failure->serializationFailure(), Failure::jsonSerializationFailed);
        // Looks for the exponents as well as the key, since a parser's own range error could
        // repeat the number it stopped at. Each message is searched for every fragment, not just
        // for the one in its body.
        for (const char* quoted : {"e873", "e400", "e999", "SECRET"}) {
            EXPECT_EQ(std::string(failure->what()).find(quoted), std::string::npos) << failure->what();
        }
    }
}

// A number is taken only as the double the server wrote: one that reads as
// zero from digits that are not all zero, or an integer past 64 bits that
// would be rounded, fails the answer like one too large for a double.
TEST(CommSerializerTest, NumbersADoubleDoesNotHoldFailTheAnswer) {
    const QEVJSONResponseSerializer serializer;
    struct Case {
        std::string body;
        bool held;
    };
    // The rows come in pairs around the edges. The smallest positive double is about 4.9e-324, so
    // 4.9e-324 is held while 4.9e-325 would read as zero. 18446744073709551615 is the largest
    // unsigned 64-bit integer and is held, and one more is refused. "-0.0000e-99999" is held
    // because its digits are all zero, whatever the exponent.
    const Case cases[] = {
        {"1e-400", false},
        {"[4.9e-325]", false},
        {"{\"rate\": 0." + std::string(65'000, '0') + "1}", false},
        {"-0.0000e-99999", true},
        {"123456789012345678901234567890", false},
        {"[-123456789012345678901234567890]", false},
        {"18446744073709551616", false},
        {"18446744073709551615", true},
        {"-9223372036854775808", true},
        {"4.9e-324", true},
        {"1.5e-300", true},
        {"0e7", true},
    };
    for (const Case& c : cases) {
        const auto failure = commSerializerFailure(serializer, Data::fromString(c.body));
        // The body is cut to 40 characters because one of the rows carries a number of some 65,000
        // digits.
        EXPECT_EQ(!failure, c.held) << c.body.substr(0, 40);
        if (!failure) continue;
        EXPECT_EQ(failure->serializationFailure(), Failure::jsonSerializationFailed);
        EXPECT_NE(std::string(failure->what()).find("a value JSON cannot represent"), std::string::npos)
            << failure->what();
    }
    // What is held keeps its value.
    const nlohmann::json largest = serializer.serialize(commSerializerRequest(HTTPMethod::get),
                                                        commSerializerResponse(200),
                                                        Data::fromString("18446744073709551615"), nullptr);
    // A detour through a double would round this to 2^64, so reading back the exact integer shows
    // that it was kept as one.
    EXPECT_EQ(largest.get<std::uint64_t>(), UINT64_MAX);
}

// Answers nest at most 512 levels: deeper ones fail before any recursive
// walk over the value could exhaust the stack.
TEST(CommSerializerTest, AnswersNestingTooDeeplyAreASerializationError) {
    const QEVJSONResponseSerializer serializer;
    // Builds the opening brackets followed by as many closing ones: a depth of 3 gives "[[[]]]".
    const auto nested = [](std::size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    EXPECT_TRUE(
        serializer
            .serialize(std::nullopt, commSerializerResponse(200), Data::fromString(nested(512, '[', ']')), nullptr)
            .is_array());
    // The 40,000 opening brackets are never closed, yet the message must speak of depth. The depth
    // limit therefore has to be noticed on the way in, before the missing end is.
    for (const std::string& body :
         {nested(513, '[', ']'), std::string(40000, '['), std::string(20000, '[') + std::string(20000, ']')}) {
        const auto failure = commSerializerFailure(serializer, Data::fromString(body));
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->serializationFailure(), Failure::jsonSerializationFailed);
        EXPECT_NE(std::string(failure->what()).find("nests deeper than 512 levels"), std::string::npos)
            << failure->what();
    }
    // Objects count towards the depth as lists do. The 600 levels are closed properly around the
    // value 1, so the text is valid JSON and depth is what is left to fail on.
    std::string objects;
    for (int i = 0; i < 600; ++i) objects += "{\"a\":";
    objects += "1" + std::string(600, '}');
    EXPECT_TRUE(commSerializerFailure(serializer, Data::fromString(objects)));
}

// A JSON list of `count` elements between `open` and `close`, each
// `pattern` with '#' standing for the element's index in decimal. Written
// straight into the bytes: the largest bodies are 60 MB.
Data commJSONList(char open, std::size_t count, std::string_view pattern, char close) {
    // A pattern may hold several '#'; the record pattern used below has two, and both get the same
    // index.
    const auto indexes = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '#'));
    const bool numbered = indexes > 0;
    const std::size_t longestIndex = std::to_string(count).size();
    // Sized for the worst case: the two brackets, and for each element its pattern, its indexes
    // and a comma. Three records of the 20-byte pattern with two '#' reserve 2 + 3 * (20 + 2 * 1 +
    // 1) = 71 bytes, of which 64 are used. The loops write through a raw pointer without checks,
    // so this bound must not fall below what they write.
    std::vector<std::uint8_t> bytes(2 + count * (pattern.size() + indexes * longestIndex + 1));
    std::uint8_t* out = bytes.data();
    *out++ = static_cast<std::uint8_t>(open);
    if (!numbered && count > 0) {
        // The same element every time: one, then the written part doubled.
        const std::size_t unit = pattern.size() + 1;
        std::memcpy(out, pattern.data(), pattern.size());
        out[pattern.size()] = ',';
        // Copies the finished part behind itself, so the two ranges do not overlap, and the last
        // copy is cut to what remains. With three elements "0," the written length goes 2, 4, 6.
        for (std::size_t written = unit; written < count * unit;) {
            const std::size_t more = std::min(written, count * unit - written);
            std::memcpy(out + written, out, more);
            written += more;
        }
        // Steps back over the last comma, which the closing bracket then overwrites: "0,0,0,"
        // becomes "0,0,0]".
        out += count * unit - 1;
    } else {
        // Raw loops: the test build is not optimised, and this writes up to
        // 60 MB a byte at a time.
        char index[24] = {'0'};
        // The index is kept as decimal text and counted up in place, which avoids a conversion to
        // a string for every element.
        std::size_t indexLength = 1;
        const char* const patternEnd = pattern.data() + pattern.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0) *out++ = ',';
            for (const char* c = pattern.data(); c != patternEnd; ++c) {
                if (*c != '#') {
                    *out++ = static_cast<std::uint8_t>(*c);
                    continue;
                }
                for (std::size_t d = 0; d < indexLength; ++d) *out++ = static_cast<std::uint8_t>(index[d]);
            }
            // Adds one to the text: trailing nines turn to zeros, and the digit before them goes
            // up. "199" becomes "200". When every digit was a nine, as in "99", the zeros move one
            // place right and a leading 1 gives "100".
            std::size_t digit = indexLength;
            while (digit > 0 && index[digit - 1] == '9') index[--digit] = '0';
            if (digit == 0) {
                std::memmove(index + 1, index, indexLength++);
                index[0] = '1';
            } else {
                ++index[digit - 1];
            }
        }
    }
    *out++ = static_cast<std::uint8_t>(close);
    // Drops the spare bytes, which would otherwise follow the closing bracket as zero bytes.
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return Data(std::move(bytes));
}

// Bodies within the client's 64 MB that would make millions of values, or
// lists of objects that the parser's callback mode read in quadratic time,
// are refused once the value bound is passed, after reading only as far as
// the bound.
TEST(CommSerializerTest, AnswersOfTooManyValuesAreRefusedAtTheBound) {
    const QEVJSONResponseSerializer serializer;
    const std::size_t bound = QEVJSONResponseSerializer::maximumValues;
    constexpr std::size_t sixtyMB = 60u << 20;
    struct Case {
        const char* name;
        char open;
        std::size_t count;
        const char* element;
        char close;
    };
    // What counts is keys and values together. A record makes five: the object, two keys and two
    // values, so 80,000 records with their list make 400,001. The list of bound zeros is one too
    // many because the list itself counts. The last row relies on an even bound: 1 + 2 * (bound /
    // 2) is then bound + 1.
    const Case cases[] = {
        {"80,000 records", '[', 80000, R"({"id":#,"name":"n#"})", ']'},
        {"160,000 records", '[', 160000, R"({"id":#,"name":"n#"})", ']'},
        {"60 MB of empty objects", '[', sixtyMB / 3, "{}", ']'},
        {"60 MB of empty arrays", '[', sixtyMB / 3, "[]", ']'},
        {"60 MB of zeros", '[', sixtyMB / 2, "0", ']'},
        {"5.2 million keys", '{', 5200000, R"("k#":0)", '}'},
        {"one value past the bound", '[', bound, "0", ']'},
        // Keys count: the object, bound / 2 keys and as many values.
        {"one key past the bound", '{', bound / 2, R"("k#":0)", '}'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = commSerializerFailure(serializer, commJSONList(c.open, c.count, c.element, c.close));
        EXPECT_TRUE(failure);
        // Goes on to the next row instead of ending the test, so that one wrong size does not hide
        // the results of the others.
        if (!failure) continue;
        EXPECT_EQ(failure->serializationFailure(), Failure::jsonSerializationFailed);
        // The wording is checked because a syntax error has the same failure kind and would
        // otherwise pass for the bound.
        EXPECT_NE(std::string(failure->what()).find("holds more than " + std::to_string(bound) + " keys and values"),
                  std::string::npos)
            << failure->what();
    }
    // At the bound (the list and its elements) the answer is read whole.
    const auto atBound = serializer.serialize(std::nullopt, commSerializerResponse(200),
                                              commJSONList('[', bound - 1, "0", ']'), nullptr);
    EXPECT_EQ(atBound.size(), bound - 1);
    // A small list compared with its text written out by hand also shows that commJSONList
    // produces the records the large rows depend on.
    const auto records = serializer.serialize(std::nullopt, commSerializerResponse(200),
                                              commJSONList('[', 3, R"({"id":#,"name":"n#"})", ']'), nullptr);
    EXPECT_EQ(records, nlohmann::json::parse(R"([{"id":0,"name":"n0"},{"id":1,"name":"n1"},{"id":2,"name":"n2"}])"));
}

// A number or text longer than the token bound is refused before the
// parser holds it: the parser would keep such a token twice and quote it in
// its error. Tokens at the bound are read; the bound counts the bytes of a
// number, or of a text between its quotes, escapes included.
TEST(CommSerializerTest, ANumberOrTextPastTheTokenBoundIsRefusedUnread) {
    const QEVJSONResponseSerializer serializer;
    const std::size_t bound = QEVJSONResponseSerializer::maximumTokenBytes;
    const auto digits = [](std::size_t count) { return std::string(count, '7'); };
    // A number of `length` bytes that a double holds: zero, written long.
    const auto small = [](std::size_t length) { return "0." + std::string(length - 2, '0'); };
    const auto text = [](std::size_t length) { return "\"" + std::string(length, 'a') + "\""; };
    const auto escapedQuotes = [](std::size_t count) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += "\\\"";
        return out;
    };
    struct Case {
        const char* name;
        std::string body;
        bool read;
    };
    // Escapes are what make the end of a text hard to find. A run of bound / 2 + 1 escaped quotes
    // is more than bound bytes long, and none of them closes the text. With an even bound, a run
    // of bound backslashes is made of whole pairs, so the quote after it does close the text, and
    // the short text behind it must be measured by itself.
    const Case cases[] = {
        {"a number at the bound", "[" + small(bound) + "]", true},
        {"a number one byte past", "[" + small(bound + 1) + "]", false},
        {"60 million digits", digits(60'000'000), false},
        {"a number past the bound after a text", R"(["x",)" + digits(bound + 1) + "]", false},
        {"a text at the bound", "[" + text(bound) + "]", true},
        {"a text one byte past", "[" + text(bound + 1) + "]", false},
        {"a key past the bound", "{" + text(bound + 1) + ":1}", false},
        {"escaped quotes do not end a text", "[\"" + escapedQuotes(bound / 2 + 1) + "\"]", false},
        {"escaped backslashes do not hide its end", "[\"" + std::string(bound, '\\') + "\"," + text(8) + "]", true},
        {"many tokens, each short", "[" + [] {
             std::string many;
             // Each round adds 21 bytes, 420,000 in all, while no token is longer than nine. The
             // length has to start afresh with each token.
             for (int i = 0; i < 20000; ++i) many += "123456789,\"abcdefgh\",";
             return many;
         }() + "0]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = commSerializerFailure(serializer, Data::fromString(c.body));
        EXPECT_EQ(!failure, c.read) << (failure ? failure->what() : "read");
        if (!failure || c.read) continue;
        EXPECT_EQ(failure->serializationFailure(), Failure::jsonSerializationFailed);
        const std::string message = failure->what();
        // The long digit rows would also fail as integers past 64 bits, so the wording has to show
        // that the token bound stopped them.
        EXPECT_NE(message.find("a number or text longer than " + std::to_string(bound) + " bytes"), std::string::npos)
            << message.substr(0, 200);
        // A message that quoted the token would be far longer than this.
        EXPECT_LT(message.size(), 200u);
    }
    // A key and a number, both exactly at the bound, in one object: neither uses up the other's
    // allowance, and the key comes back unshortened.
    const auto atBound = serializer.serialize(std::nullopt, commSerializerResponse(200),
                                              Data::fromString("{" + text(bound) + ":" + small(bound) + "}"), nullptr);
    ASSERT_TRUE(atBound.is_object());
    EXPECT_EQ(atBound.begin().key(), std::string(bound, 'a'));
    EXPECT_EQ(atBound.begin().value(), 0.0);
}

TEST(CommSerializerTest, WithoutFragmentsTheTopLevelMustBeAContainer) {
    // The first three arguments are the defaults, so the reading options are what sets this
    // serializer apart.
    const QEVJSONResponseSerializer strict(qev::ResponseSerializerDefaults::defaultDataPreprocessor(),
                                           qev::ResponseSerializerDefaults::defaultEmptyResponseCodes(),
                                           qev::ResponseSerializerDefaults::defaultEmptyRequestMethods(),
                                           qev::JSONReadingOptions::none());
    EXPECT_EQ(QEVJSONResponseSerializer().options(), qev::JSONReadingOptions::allowFragments());
    // These are all valid JSON and are read under the default options; here they fail for not
    // being a list or an object.
    for (const char* fragment : {"42", "true", R"("x")", "null"}) {
        const auto failure = commSerializerFailure(strict, Data::fromString(fragment));
        ASSERT_TRUE(failure) << fragment;
        EXPECT_EQ(failure->serializationFailure(), Failure::jsonSerializationFailed);
    }
    EXPECT_EQ(strict.serialize(std::nullopt, commSerializerResponse(200), Data::fromString("[]"), nullptr),
              nlohmann::json::array());
}

// Upper-cases the body, or fails on demand.
class CommShoutingPreprocessor final : public qev::DataPreprocessor {
public:
    Data preprocess(Data data) const override {
        std::string text = data.toString();
        // Gives the test a way to make the preprocessor throw from inside serialize.
        if (text == "fail") throw std::runtime_error("preprocessor failed");
        // Changes the letters a to z and leaves other bytes alone, so quotes and brackets survive
        // and a quoted text remains valid JSON.
        for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return Data::fromString(text);
    }
};

TEST(CommSerializerTest, ThePreprocessorRunsOnNonEmptyBodies) {
    // The two empty sets are the allowed statuses and methods. Getting "ABC" back from "abc" shows
    // that parsing works on the preprocessor's output and not on the original body.
    const QEVJSONResponseSerializer serializer(std::make_shared<CommShoutingPreprocessor>(), {}, {});
    EXPECT_EQ(serializer.serialize(std::nullopt, commSerializerResponse(200), Data::fromString(R"("abc")"), nullptr),
              "ABC");
    EXPECT_THROW(serializer.serialize(std::nullopt, commSerializerResponse(200), Data::fromString("fail"), nullptr),
                 std::runtime_error);
    // No empty codes or methods: every empty body fails.
    EXPECT_THROW(
        serializer.serialize(commSerializerRequest(HTTPMethod::head), commSerializerResponse(204), Data(), nullptr),
        HTTPClientError);
}

}  // namespace comm_serializer_tests
