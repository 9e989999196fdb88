/*
 * Covers URLComponents in both directions: setters take plain text that string() percent-encodes,
 * and fromString() splits a URL into parts whose getters return decoded text. Text that is not a
 * valid URL gives nullopt, not an exception. The round trips rely on comparing whole components,
 * which shows that nothing moved from one part to another on the way.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/URLComponents.h"

namespace {

using foundation::URLComponents;

TEST(URLComponentsTest, BuildsARequestURLWithEncodedQueryItems) {
    auto components = URLComponents::fromString("https://api.example.com/api");
    ASSERT_TRUE(components);
    // The joining slash is added, and the one inside the argument stays a separator instead of
    // being encoded.
    components->appendPathComponent("users/me");
    components->setQueryItems({{{"all", "*"}}});
    EXPECT_EQ(components->string(), "https://api.example.com/api/users/me?all=*");

    // This replaces the earlier items, so "all" is gone. Within a value, '&' and '=' must be
    // encoded or they would split the item. An item with no value is written without '=', unlike
    // one with an empty value.
    components->setQueryItems({{{"q", "a b&c=d+e"}, {"이름", "홍길동"}, {"flag", std::nullopt}}});
    EXPECT_EQ(components->percentEncodedQuery(),
              "q=a%20b%26c%3Dd%2Be&%EC%9D%B4%EB%A6%84=%ED%99%8D%EA%B8%B8%EB%8F%99&flag");
    components->setPath("/a path/ä;x");
    components->setFragment("top section");
    EXPECT_EQ(
        components->string(),
        "https://api.example.com/a%20path/%C3%A4%3Bx?q=a%20b%26c%3Dd%2Be&%EC%9D%B4%EB%A6%84=%ED%99%8D%EA%B8%B8%EB%8F%"
        "99&flag#top%20section");
}

TEST(URLComponentsTest, ParsesPartsAndDecodesThem) {
    auto parsed = URLComponents::fromString("http://[::1]:8443/up%20load?x=1&y=%ED%95%9C&z#frag");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->scheme(), "http");
    // The brackets stay part of the host, which keeps the address's own colons apart from the one
    // before the port.
    EXPECT_EQ(parsed->host(), "[::1]");
    EXPECT_EQ(parsed->port(), 8443);
    EXPECT_EQ(parsed->path(), "/up load");
    ASSERT_TRUE(parsed->queryItems());
    EXPECT_EQ(*parsed->queryItems(),
              (std::vector<URLComponents::QueryItem>{{"x", "1"}, {"y", "한"}, {"z", std::nullopt}}));
    EXPECT_EQ(parsed->fragment(), "frag");
    EXPECT_EQ(URLComponents::fromString(parsed->string()), parsed);

    // In order: a port above 65535, a port that is not a number, a scheme starting with a digit,
    // an escape without hex digits, and an escape that decodes to an incomplete UTF-8 sequence.
    const char* bad[] = {"https://host:99999/", "https://host:8a/", "1http://x", "https://host/%zz", "https://h/%C3"};
    for (const char* text : bad) EXPECT_EQ(URLComponents::fromString(text), std::nullopt) << text;
}

TEST(URLComponentsTest, PercentEncodingUsesEachPartsAllowedSet) {
    using Allowed = URLComponents::Allowed;
    // A '?' would end the path and start the query, so it is encoded here but left alone in the
    // two query sets below.
    EXPECT_EQ(URLComponents::percentEncode("a/b?c=d&e", Allowed::path), "a/b%3Fc=d&e");
    EXPECT_EQ(URLComponents::percentEncode("a/b?c=d&e", Allowed::query), "a/b?c=d&e");
    // Stricter than the set for a whole query, where '=' and '&' still serve as separators.
    EXPECT_EQ(URLComponents::percentEncode("a/b?c=d&e", Allowed::queryItem), "a/b?c%3Dd%26e");
    EXPECT_EQ(URLComponents::percentEncode("[::1]:80", Allowed::host), "[::1]:80");
    EXPECT_EQ(URLComponents::percentEncode("~-._ 한", Allowed::fragment), "~-._%20%ED%95%9C");
    EXPECT_EQ(URLComponents::percentDecode("%ED%95%9C%20x"), "한 x");
    EXPECT_EQ(URLComponents::percentDecode("%FF"), std::nullopt);
    EXPECT_EQ(URLComponents::percentDecode("100%"), std::nullopt);
}

// What the written URL would otherwise read as another part is encoded: a
// ':' in a host (not an IPv6 literal) as a port, a path's leading "//"
// without a host as a host, a ':' in the first segment without a scheme as
// a scheme.
TEST(URLComponentsTest, WrittenURLsReadBackToTheSameComponents) {
    struct Case {
        // An absent scheme or host is nullopt, which is not the same as an empty one.
        std::optional<std::string> scheme;
        std::optional<std::string> host;
        std::string path;
        const char* written;
    };
    // Only the character that would be misread is encoded: the second slash of "//x", or the colon
    // in the first segment of "a:b/c:d" but not the later one. With the scheme "mailto" present,
    // the path's colon needs no encoding. "[a]b]" has outer brackets but is no IPv6 address, so
    // its brackets are encoded.
    const Case cases[] = {
        {std::nullopt, ":", "", "//%3A"},
        {"https", "a:80", "/x", "https://a%3A80/x"},
        {"https", "[::1]", "/", "https://[::1]/"},
        {"https", "[a]b]", "", "https://%5Ba%5Db%5D"},
        {std::nullopt, std::nullopt, "//x", "/%2Fx"},
        {"file", std::nullopt, "//etc/hosts", "file:/%2Fetc/hosts"},
        {std::nullopt, std::nullopt, ":", "%3A"},
        {std::nullopt, std::nullopt, "a:b/c:d", "a%3Ab/c:d"},
        {"mailto", std::nullopt, "a:b@c", "mailto:a:b@c"},
    };
    for (const Case& c : cases) {
        URLComponents components;
        components.setScheme(c.scheme);
        components.setHost(c.host);
        components.setPath(c.path);
        EXPECT_EQ(components.string(), c.written);
        // The text above may look right and still be read differently, so it is parsed again and
        // compared part by part.
        EXPECT_EQ(URLComponents::fromString(components.string()), components) << c.written;
    }
    // Read from text first, as the fuzzer found them.
    for (const char* text : {"//::", "%2F%2Fx", "%3a"}) {
        const auto read = URLComponents::fromString(text);
        ASSERT_TRUE(read) << text;
        // Components are compared, not text, because the spelling may change: a path of ":" is
        // written "%3A", not "%3a".
        EXPECT_EQ(URLComponents::fromString(read->string()), read) << text;
    }
}

}  // namespace
