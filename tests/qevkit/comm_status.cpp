/*
 * Checks the list of HTTP status codes from both sides, and the response object that answers from
 * it. The first test turns every listed case into its number and back, the second starts from the
 * numbers of oddly named codes, and the last asks a response for its status. The tests share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <set>

#include "Manager/Communication/HTTPStatusCode.h"
#include "Manager/Communication/HTTPURLResponse.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_status_tests {

using qev::HTTPStatusCode;
using Type = qev::HTTPStatusCode_ResponseType;

TEST(CommStatusCodeTest, SixtySixCasesEachItsOwnCode) {
    const auto& all = qev::HTTPStatusCode_allCases();
    ASSERT_EQ(all.size(), 66u);
    EXPECT_EQ(all.front(), HTTPStatusCode::continue_);
    EXPECT_EQ(all.back(), HTTPStatusCode::networkAuthenticationRequired);
    std::set<int> codes;
    // Zero lies below the first code, 100, so the strict comparison also holds for the first case;
    // from then on it fails on a repeated or misplaced number.
    int previous = 0;
    for (HTTPStatusCode code : all) {
        const int raw = qev::rawValue(code);
        EXPECT_GT(raw, previous) << "declaration order follows the codes";
        previous = raw;
        codes.insert(raw);
        EXPECT_EQ(qev::HTTPStatusCode_fromRawValue(raw), code);
        EXPECT_NE(qev::responseType(code), Type::undefined);
    }
    EXPECT_EQ(codes.size(), 66u);
    // Both gaps inside the range 100 to 511, such as 103, and numbers outside it must give an
    // empty optional instead of an enum value without a name.
    for (int missing : {103, 425, 299, 509, 0, 600, -1})
        EXPECT_EQ(qev::HTTPStatusCode_fromRawValue(missing), std::nullopt);
}

TEST(CommStatusCodeTest, NamesAndClassesOfTheUnusualCodes) {
    struct Case {
        int code;
        const char* name;
        Type type;
    };
    const Case cases[] = {
        {100, "continue", Type::informational},
        {226, "IMUsed", Type::success},
        {306, "switchProxy", Type::redirection},
        {308, "permenantRedirect", Type::redirection},
        {414, "URITooLong", Type::clientError},
        {418, "teapot", Type::clientError},
        {444, "noResponse", Type::clientError},
        {495, "SSLCertificateError", Type::clientError},
        {496, "SSLCertificateRequired", Type::clientError},
        {497, "HTTPRequestSentToHTTPSPort", Type::clientError},
        {499, "clientClosedRequest", Type::clientError},
        {505, "HTTPVersionNotSupported", Type::serverError},
        {511, "networkAuthenticationRequired", Type::serverError},
    };
    for (const Case& c : cases) {
        const auto code = qev::HTTPStatusCode_fromRawValue(c.code);
        // Stops the test on an empty optional, which the lines below would otherwise dereference.
        ASSERT_TRUE(code) << c.code;
        EXPECT_EQ(qev::caseName(*code), c.name);
        EXPECT_EQ(qev::responseType(*code), c.type) << c.code;
    }
}

TEST(CommStatusCodeTest, AResponseGivesItsStatusWhenTheCodeHasACase) {
    // The hundreds digit is not enough: 299 and 509 get no status although 226 and 505 have one.
    EXPECT_EQ(qev::HTTPURLResponse("https://a.example", 299).status(), std::nullopt);
    EXPECT_EQ(qev::HTTPURLResponse("https://a.example", 509).status(), std::nullopt);
    EXPECT_EQ(qev::HTTPURLResponse("https://a.example", 444).status(), HTTPStatusCode::noResponse);
    EXPECT_EQ(qev::HTTPURLResponse("https://a.example", 200).status(), HTTPStatusCode::ok);
}

}  // namespace comm_status_tests
