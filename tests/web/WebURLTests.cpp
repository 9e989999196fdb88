// Links read against their page, and the file URLs of file loads.

#include <gtest/gtest.h>

#include <string>

#include "web/URLResolution.h"

namespace web_url_tests {

using web::URLResolution;

TEST(WebURL, LinksAreReadAgainstTheirPage) {
    // The base has two directories, a query and a fragment, so the rows show which parts survive:
    // "#section" keeps the query, "?lang=en" replaces it, and an empty href keeps it but drops
    // "#top".
    const std::string base = "https://example.com/docs/guide/index.html?lang=ko#top";
    struct Case {
        const char* href;
        const char* expected;
    };
    // Four "../" against two directories stop at the root, giving "/up.html".
    const Case cases[] = {
        {"https://other.org/x", "https://other.org/x"},
        {"mailto:help@example.com", "mailto:help@example.com"},
        {"terms.html", "https://example.com/docs/guide/terms.html"},
        {"./terms.html", "https://example.com/docs/guide/terms.html"},
        {"../faq.html#fees", "https://example.com/docs/faq.html#fees"},
        {"../../../../up.html", "https://example.com/up.html"},
        {"/root.html", "https://example.com/root.html"},
        {"//cdn.example.com/a.css", "https://cdn.example.com/a.css"},
        {"#section", "https://example.com/docs/guide/index.html?lang=ko#section"},
        {"?lang=en", "https://example.com/docs/guide/index.html?lang=en"},
        {"", "https://example.com/docs/guide/index.html?lang=ko"},
        {"  spaced.html \n", "https://example.com/docs/guide/spaced.html"},
        {"a/./b/../c.html", "https://example.com/docs/guide/a/c.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLResolution::resolve(c.href, base), c.expected) << c.href;
    }
    // A page without a hierarchy leaves relative links as they are.
    EXPECT_EQ(URLResolution::resolve("terms.html", "about:blank"), "terms.html");
    EXPECT_EQ(URLResolution::resolve("terms.html", ""), "terms.html");
    // The empty host must survive the join, so all three slashes stay.
    EXPECT_EQ(URLResolution::resolve("x", "file:///tmp/docs/a.html"), "file:///tmp/docs/x");
}

TEST(WebURL, FileURLsNameLocalFilesOnly) {
    EXPECT_EQ(URLResolution::filePath("file:///tmp/a%20b.html"), "/tmp/a b.html");
    // The scheme matches in any case, "localhost" counts as this machine, and the query and
    // fragment are not part of the path.
    EXPECT_EQ(URLResolution::filePath("FILE://localhost/tmp/x.html?q#f"), "/tmp/x.html");
    EXPECT_EQ(URLResolution::filePath("/tmp/plain.html"), "/tmp/plain.html");
    // Refused in turn: another host, another scheme, no leading slash, nothing at all, a single
    // slash after the scheme, a malformed escape, and an escaped NUL, which would cut the path
    // short as a C string.
    for (const char* bad : {"file://host/tmp/x", "https://example.com/x", "relative/x", "", "file:/tmp/x",
                            "file:///tmp/%zz", "file:///tmp/a%00b"}) {
        EXPECT_EQ(URLResolution::filePath(bad), std::nullopt) << bad;
    }
    const std::string url = URLResolution::fileURL("/tmp/약관 1.html");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(url.rfind("file:///tmp/", 0), 0u) << url;
    EXPECT_EQ(url.find(' '), std::string::npos) << url;
    // Decoding must undo the encoding exactly, for the space and the Hangul bytes alike.
    EXPECT_EQ(URLResolution::filePath(url), "/tmp/약관 1.html");
}

}  // namespace web_url_tests
