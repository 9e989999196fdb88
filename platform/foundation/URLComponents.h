#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace foundation {

// A URL taken apart and put together again, with the platform's
// percent-encoding: each part keeps its decoded text and is encoded with its
// own allowed-character set when the URL is written.
class URLComponents {
public:
    // The characters each part leaves as they are (RFC 3986, as the
    // platform's allowed sets); everything else is written as %XX of its
    // UTF-8 bytes.
    enum class Allowed {
        host,       // unreserved, sub-delims, ':' '[' ']'
        path,       // unreserved, sub-delims but ';', ':' '@' '/'
        query,      // unreserved, sub-delims, ':' '@' '/' '?'
        fragment,   // the same as query
        queryItem,  // query without '&' '=' '+': a name or value never reads as a
                    // separator, and '+' never as a space
    };

    struct QueryItem {
        std::string name;
        std::optional<std::string> value;  // nullopt: "name" alone, no '='
        bool operator==(const QueryItem&) const = default;
    };

    static std::string percentEncode(std::string_view text, Allowed allowed);
    // Decodes %XX sequences; nullopt for a malformed sequence or a result
    // that is not valid UTF-8.
    static std::optional<std::string> percentDecode(std::string_view text);

    URLComponents() = default;
    // Splits "scheme://host:port/path?query#fragment"; nullopt when the text
    // is no URL (bad scheme, bad port, malformed escapes).
    static std::optional<URLComponents> fromString(std::string_view text);

    const std::optional<std::string>& scheme() const { return scheme_; }
    void setScheme(std::optional<std::string> scheme) { scheme_ = std::move(scheme); }
    const std::optional<std::string>& host() const { return host_; }
    void setHost(std::optional<std::string> host) { host_ = std::move(host); }
    const std::optional<int>& port() const { return port_; }
    void setPort(std::optional<int> port) { port_ = port; }
    const std::string& path() const { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }
    // nullopt: no '?' at all; an empty list: a bare '?'.
    const std::optional<std::vector<QueryItem>>& queryItems() const { return queryItems_; }
    void setQueryItems(std::optional<std::vector<QueryItem>> items) { queryItems_ = std::move(items); }
    const std::optional<std::string>& fragment() const { return fragment_; }
    void setFragment(std::optional<std::string> fragment) { fragment_ = std::move(fragment); }

    // Appends one path segment, adding the '/' between when needed.
    void appendPathComponent(std::string_view component);

    // The encoded query ("a=1&b=%20"), or nullopt without query items.
    std::optional<std::string> percentEncodedQuery() const;
    // The whole URL, every part encoded.
    std::string string() const;

    bool operator==(const URLComponents&) const = default;

private:
    std::optional<std::string> scheme_;
    std::optional<std::string> host_;
    std::optional<int> port_;
    std::string path_;
    std::optional<std::vector<QueryItem>> queryItems_;
    std::optional<std::string> fragment_;
};

}  // namespace foundation
