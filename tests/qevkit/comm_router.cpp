/*
 * Checks how the uploadProfile and myInfo cases become URL requests, and which inputs are refused
 * on the way. A router supplies method, path, parameters and headers, and makeURLRequest joins
 * them with a base URL, putting parameters in the query for GET and in a JSON body for POST. The
 * Authorization header comes from the access token in the shared UserManager, so tests set the
 * token first and the fixture clears it afterwards. Nothing is sent: the tests inspect the built
 * requests and form parts, or the kind of error thrown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Define/K.h"
#include "Manager/Communication/APIRouter.h"
#include "Manager/Communication/HTTPClientError.h"
#include "Manager/UserManager.h"
#include "foundation/Application.h"
#include "foundation/Value.h"
#include "gfx/Image.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_router_tests {

namespace fs = std::filesystem;
using foundation::Value;
using qev::APIRouter;
using qev::HTTPClientError;
using qev::HTTPMethod;

// A 4 by 4 picture at 4 bytes a pixel, 64 bytes in all. It must not be empty, because an empty
// image yields no upload form.
gfx::Image commRouterPicture() {
    std::vector<std::uint8_t> rgba(4 * 4 * 4, 200);
    return gfx::Image::fromRGBA(4, 4, rgba);
}

// The client error `f` throws, or none.
template <class F>
std::optional<HTTPClientError> commThrownClientError(F f) {
    // Turns a throw into a value, so callers can check the kind and the message. An exception of
    // another type is not caught and fails the test instead of passing as "no error".
    try {
        f();
    } catch (const HTTPClientError& error) {
        return error;
    }
    return std::nullopt;
}

class CommRouterTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Creating the directory again after an earlier
    // run is not an error.
    static void SetUpTestSuite() {
        const fs::path home = fs::path(QEV_TEST_OUTPUT_DIR) / "comm" / "home";
        fs::create_directories(home);
        foundation::Application::setHomeDirectory(home);
    }
    static void TearDownTestSuite() { foundation::Application::setHomeDirectory({}); }
    // The token lives in a shared object and would leak into the next test. This also runs when a
    // test stops at a fatal assertion.
    void TearDown() override { qev::UserManager::shared().setAccessToken(std::nullopt); }
};

TEST_F(CommRouterTest, MembersOfEachCase) {
    const APIRouter upload = APIRouter::uploadProfile(commRouterPicture());
    const APIRouter info = APIRouter::myInfo();
    EXPECT_EQ(upload.caseName(), "uploadProfile");
    EXPECT_EQ(info.caseName(), "myInfo");
    EXPECT_EQ(upload.method(), HTTPMethod::post);
    EXPECT_EQ(info.method(), HTTPMethod::get);
    EXPECT_EQ(upload.path(), "upload");
    EXPECT_EQ(info.path(), "users/me");
    // The two cases carry their data in opposite ways: the upload has a form and no parameters,
    // the info request has parameters and no form.
    EXPECT_EQ(upload.parameters(), std::nullopt);
    EXPECT_EQ(info.parameters(), (qev::Parameters{{"all", Value("*")}}));
    EXPECT_TRUE(upload.multipartFormData());
    EXPECT_FALSE(info.multipartFormData());
    EXPECT_EQ(upload.baseURL(), qev::K::StagingServer::baseURL());  // the run is configured for staging
    EXPECT_EQ(info.baseURL(), upload.baseURL());
}

// Both routers are built before the token changes and are reused after it, which shows that
// headers are worked out at each call and not stored at construction.
TEST_F(CommRouterTest, HeadersFollowTheToken) {
    const APIRouter upload = APIRouter::uploadProfile(commRouterPicture());
    const APIRouter info = APIRouter::myInfo();
    qev::UserManager::shared().setAccessToken(std::nullopt);
    EXPECT_EQ(upload.headers(), std::nullopt);
    // Without a token the whole header set is absent, including the Content-Type that myInfo
    // otherwise sends.
    EXPECT_EQ(info.headers(), std::nullopt);
    EXPECT_TRUE(info.asURLRequest().allHTTPHeaderFields().empty());

    qev::UserManager::shared().setAccessToken("a.b-c");
    // The upload names no Content-Type here; a multipart one has to state the boundary between its
    // parts.
    EXPECT_EQ(upload.headers(), (qev::HTTPHeaders{{"Authorization", "Bearer a.b-c"}}));
    EXPECT_EQ(info.headers(),
              (qev::HTTPHeaders{{"Content-Type", "application/json"}, {"Authorization", "Bearer a.b-c"}}));
    EXPECT_EQ(info.asURLRequest().allHTTPHeaderFields(), *info.headers());
}

TEST_F(CommRouterTest, URLRequestsOfBothCases) {
    const std::string base = qev::K::StagingServer::baseURL();
    const qev::URLRequest info = APIRouter::myInfo().asURLRequest();
    // The base and the path are joined with a slash, and the asterisk stays unescaped in the
    // query.
    EXPECT_EQ(info.url(), base + "/users/me?all=*");
    EXPECT_EQ(info.httpMethod(), HTTPMethod::get);
    EXPECT_EQ(info.timeoutInterval(), 60.0);
    EXPECT_EQ(info.cachePolicy(), qev::URLRequest::CachePolicy::useProtocolCachePolicy);
    EXPECT_FALSE(info.httpBody());

    const qev::URLRequest upload = APIRouter::uploadProfile(commRouterPicture()).asURLRequest();
    EXPECT_EQ(upload.url(), base + "/upload");
    EXPECT_EQ(upload.httpMethod(), HTTPMethod::post);
    EXPECT_EQ(upload.timeoutInterval(), 60.0);
    // The POST request itself has no body, because the picture is supplied separately through
    // multipartFormData.
    EXPECT_FALSE(upload.httpBody());
}

TEST_F(CommRouterTest, ATokenThatCouldBreakAHeaderLineIsRefused) {
    // Covers both line-break characters, together and alone, then NUL and DEL. The explicit length
    // 3 keeps the text after the NUL; without it the string would end at "a", which is a valid
    // token.
    const std::vector<std::string> tokens{"a\r\nX-Evil: 1", "a\nb", "a\rb", std::string("a\0b", 3), "a\x7f"};
    for (const std::string& token : tokens) {
        // Storing such a token succeeds. The refusal comes when a request is built from it, so
        // both routers are tried.
        qev::UserManager::shared().setAccessToken(token);
        for (const APIRouter& router : {APIRouter::myInfo(), APIRouter::uploadProfile(commRouterPicture())}) {
            const auto error = commThrownClientError([&] { router.asURLRequest(); });
            ASSERT_TRUE(error) << router.caseName();
            EXPECT_EQ(error->kind(), HTTPClientError::Kind::invalidHeader);
            EXPECT_NE(std::string(error->what()).find("Authorization"), std::string::npos);
            // The message names the field but must not repeat the token, since error texts may end
            // up in logs.
            EXPECT_EQ(std::string(error->what()).find(token), std::string::npos);
        }
    }
    // A tab is allowed in a header value.
    qev::UserManager::shared().setAccessToken("a\tb");
    EXPECT_EQ(APIRouter::myInfo().asURLRequest().value("authorization"), "Bearer a\tb");
}

TEST_F(CommRouterTest, QueryTakesTextAndIntegersAndDropsTheRest) {
    // Only a, b and f survive: the boolean, the fraction and the array are left out without an
    // error.
    const qev::Parameters parameters{
        {"a", Value("x y&z=1+2")},    {"b", Value(5)},  {"c", Value(true)}, {"d", Value(1.5)},
        {"e", Value(Value::Array{})}, {"f", Value(-7)},
    };
    const auto get =
        APIRouter::makeURLRequest("https://api.example/api", HTTPMethod::get, "users/me", std::nullopt, parameters);
    // In the text value the space becomes %20, & becomes %26, = becomes %3D and + becomes %2B. A
    // bare plus could be read back as a space, and a bare & would start a new parameter.
    EXPECT_EQ(get.url(), "https://api.example/api/users/me?a=x%20y%26z%3D1%2B2&b=5&f=-7");
    EXPECT_FALSE(get.httpBody());

    const auto none =
        APIRouter::makeURLRequest("https://api.example/api", HTTPMethod::get, "p", std::nullopt, std::nullopt);
    // Absent parameters leave no trailing question mark.
    EXPECT_EQ(none.url(), "https://api.example/api/p");
}

TEST_F(CommRouterTest, OtherMethodsSendParametersAsACompactJSONBody) {
    const qev::Parameters parameters{{"name", Value("홍길동")},
                                     {"n", Value(2)},
                                     {"ok", Value(true)},
                                     {"list", Value(Value::Array{Value(1), Value("x")})}};
    const auto post =
        APIRouter::makeURLRequest("https://api.example/api", HTTPMethod::post, "upload", std::nullopt, parameters);
    EXPECT_EQ(post.url(), "https://api.example/api/upload");
    ASSERT_TRUE(post.httpBody());
    // Keys come out sorted, not in the order written above, and the Korean text stays as UTF-8
    // instead of being escaped. The boolean and the array, which a query would drop, are kept.
    EXPECT_EQ(post.httpBody()->toString(), R"({"list":[1,"x"],"n":2,"name":"홍길동","ok":true})");

    // Raw data, a date, text that is not valid UTF-8 and infinity cannot go into the body. One
    // such value fails the whole request, whereas a query skips the types it does not take.
    for (const Value& bad : {Value(foundation::Data::fromString("x")), Value(foundation::Date{}),
                             Value(std::string("\xff\xfe")), Value(std::numeric_limits<double>::infinity())}) {
        const auto error = commThrownClientError([&] {
            APIRouter::makeURLRequest("https://api.example/api", HTTPMethod::post, "upload", std::nullopt,
                                      qev::Parameters{{"v", bad}});
        });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), HTTPClientError::Kind::parameterEncodingFailed);
    }
}

TEST_F(CommRouterTest, BaseURLMustBeHTTPSWithAHost) {
    for (const std::string base : {"", "not a url", "http://api.example/api", "https:///api", "ftp://api.example"}) {
        const auto error = commThrownClientError(
            [&] { APIRouter::makeURLRequest(base, HTTPMethod::get, "users/me", std::nullopt, std::nullopt); });
        ASSERT_TRUE(error) << base;
        EXPECT_EQ(error->kind(), HTTPClientError::Kind::invalidURL);
    }
}

TEST_F(CommRouterTest, TheUploadFormHoldsOneJPEGPart) {
    const gfx::Image picture = commRouterPicture();
    const auto form = APIRouter::uploadProfile(picture).multipartFormData();
    ASSERT_TRUE(form);
    // The form is a function that appends its parts to an object owned by the caller.
    qev::MultipartFormData built;
    (*form)(built);
    ASSERT_EQ(built.bodyParts().size(), 1u);
    const auto& part = built.bodyParts()[0];
    EXPECT_EQ(part.name, "files");
    EXPECT_EQ(part.fileName, "profile.jpeg");
    EXPECT_EQ(part.mimeType, "image/jpeg");
    // Ties the part to encoding at quality 1.0, and relies on the encoder giving equal bytes for
    // equal pictures.
    EXPECT_EQ(part.data.bytes(), picture.jpegData(1.0));

    // The same function appends the same bytes again.
    qev::MultipartFormData again;
    (*form)(again);
    EXPECT_EQ(again.bodyParts()[0].data, part.data);

    // An empty image gives no form at all, so callers must test the result before invoking it.
    EXPECT_FALSE(APIRouter::uploadProfile(gfx::Image()).multipartFormData());
}

// Uses no fixture, because it touches neither the token nor the home directory. Setting a field
// under another case replaces the value but keeps the first spelling, so "two" is stored under
// "X-Field".
TEST(CommURLRequestTest, HeaderFieldsAreCheckedAndLookedUpWithoutCase) {
    qev::URLRequest request("https://api.example/api");
    request.setValue("one", "X-Field");
    request.setValue("two", "x-field");
    EXPECT_EQ(request.allHTTPHeaderFields(), (qev::HTTPHeaders{{"X-Field", "two"}}));
    EXPECT_EQ(request.value("X-FIELD"), "two");

    EXPECT_THROW(request.setValue("v", "Bad Name"), HTTPClientError);
    EXPECT_THROW(request.setValue("v\r\nX: y", "X-Field"), HTTPClientError);
    // The first field is valid and the second is not. The check below shows that neither is
    // applied, so a failed call leaves the earlier headers whole.
    EXPECT_THROW(request.setAllHTTPHeaderFields({{"Ok", "fine"}, {"X", "bad\n"}}), HTTPClientError);
    EXPECT_EQ(request.allHTTPHeaderFields(), (qev::HTTPHeaders{{"X-Field", "two"}}));  // unchanged

    // Timeouts are refused with a different exception type from headers. Zero is not allowed, and
    // NaN needs its own care because every ordered comparison with it is false.
    EXPECT_THROW(qev::URLRequest("https://a.example", qev::URLRequest::CachePolicy::useProtocolCachePolicy, 0.0),
                 std::invalid_argument);
    EXPECT_THROW(request.setTimeoutInterval(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
}

}  // namespace comm_router_tests
