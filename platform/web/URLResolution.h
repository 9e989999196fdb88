#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace web {

// Addresses the web view works out itself: links against their page, and
// file paths for file loads.
class URLResolution {
public:
    // `href` read against `base`: kept when it has a scheme; otherwise
    // joined to the base as a browser does ("#x", "?q", "//host/p", "/p",
    // "p", "../p"; dot segments removed). A base without a hierarchy
    // ("about:blank") leaves a relative href as it is.
    static std::string resolve(std::string_view href, std::string_view base);

    // The local path of a "file://" URL (host empty or "localhost",
    // percent-decoded) or of an absolute path; none for anything else.
    static std::optional<std::string> filePath(std::string_view url);
    // "file://" followed by the percent-encoded absolute path.
    static std::string fileURL(const std::string& path);
};

}  // namespace web
