// URL components: a URL read, written and read again gives the same parts.
#include <optional>
#include <string>

#include "Harness.h"
#include "foundation/URLComponents.h"

QEV_FUZZ_HARNESS(url) {
    using foundation::URLComponents;
    const auto text = fuzz::text(data, size);
    if (auto components = URLComponents::fromString(text)) {
        const std::string written = components->string();
        const auto reread = URLComponents::fromString(written);
        fuzz::check(reread.has_value(), "a written URL reads back");
        fuzz::check(*reread == *components, "a written URL reads back to the same components");
        components->percentEncodedQuery();
    }
    // The same text as each part of a URL of its own.
    URLComponents parts;
    parts.setScheme("https");
    parts.setHost(std::string(text));
    parts.setPath("/" + std::string(text));
    parts.setQueryItems(std::vector<URLComponents::QueryItem>{{std::string(text), std::string(text)}});
    parts.setFragment(std::string(text));
    if (URLComponents::percentDecode(URLComponents::percentEncode(text, URLComponents::Allowed::path)) ==
        std::optional<std::string>(std::string(text))) {
        const auto reread = URLComponents::fromString(parts.string());
        fuzz::check(reread && *reread == parts, "components set from valid text read back");
    }
    // With a host, a path that does not start with '/' gets one when written.
    const bool absolute = text.empty() || text.front() == '/';
    for (const std::optional<std::string>& host : {std::optional<std::string>(), std::optional<std::string>("h")}) {
        if (host && !absolute) continue;
        URLComponents pathOnly;
        pathOnly.setHost(host);
        pathOnly.setPath(std::string(text));
        if (!URLComponents::percentDecode(URLComponents::percentEncode(text, URLComponents::Allowed::path))) continue;
        const auto reread = URLComponents::fromString(pathOnly.string());
        fuzz::check(reread && *reread == pathOnly, "a path written without a scheme reads back as a path");
    }
}
