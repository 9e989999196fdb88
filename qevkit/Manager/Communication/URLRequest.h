#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Data.h"

namespace qev {

// The request methods the HTTP client sends.
enum class HTTPMethod { get, head, post };
// "GET", "HEAD", "POST".
std::string rawValue(HTTPMethod method);
std::optional<HTTPMethod> HTTPMethod_fromRawValue(std::string_view rawValue);

// One header line, in the order it is sent.
struct HTTPHeader {
    std::string name;
    std::string value;
    friend bool operator==(const HTTPHeader&, const HTTPHeader&) = default;
};
using HTTPHeaders = std::vector<HTTPHeader>;

// A header name is an RFC 9110 token; a value may hold any byte but
// control characters (horizontal tab allowed). A CR or LF in a value would
// let its text start a header of its own, so such values never get near
// the wire.
bool isValidHeaderName(std::string_view name);
bool isValidHeaderValue(std::string_view value);
// Header names compare without regard to ASCII letter case.
bool headerNamesEqual(std::string_view a, std::string_view b);

// What the HTTP client sends: URL, method, headers, body, time-out. The
// URL is kept as text; the client checks it when it sends (HTTPS only).
class URLRequest {
public:
    enum class CachePolicy { useProtocolCachePolicy };

    // `timeoutInterval` in seconds: a value that is not positive and finite
    // throws std::invalid_argument.
    explicit URLRequest(std::string url, CachePolicy cachePolicy = CachePolicy::useProtocolCachePolicy,
                        double timeoutInterval = 60.0);

    const std::string& url() const { return url_; }
    void setURL(std::string url) { url_ = std::move(url); }

    HTTPMethod httpMethod() const { return method_; }
    void setHTTPMethod(HTTPMethod method) { method_ = method; }

    CachePolicy cachePolicy() const { return cachePolicy_; }

    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds);

    const HTTPHeaders& allHTTPHeaderFields() const { return headers_; }
    // Replaces every header with `headers`, in order. A name that is no
    // token or a value with a control character throws HTTPClientError
    // (invalidHeader), naming the field but never showing the value; the
    // request keeps its previous headers then.
    void setAllHTTPHeaderFields(HTTPHeaders headers);
    // Sets one field: replaces the first field of that name (any letter
    // case) and drops later ones, or appends. Validated as above.
    void setValue(std::string value, std::string field);
    // The value of the first field of that name (any letter case).
    std::optional<std::string> value(std::string_view field) const;

    const std::optional<foundation::Data>& httpBody() const { return body_; }
    void setHTTPBody(std::optional<foundation::Data> body) { body_ = std::move(body); }

private:
    std::string url_;
    HTTPMethod method_ = HTTPMethod::get;
    CachePolicy cachePolicy_;
    double timeoutInterval_;
    HTTPHeaders headers_;
    std::optional<foundation::Data> body_;
};

// Anything the HTTP client can turn into a URL request when it sends. The
// client calls `asURLRequest` once per attempt, on its own thread; an
// exception it throws becomes the request's failure.
class URLRequestConvertible {
public:
    virtual ~URLRequestConvertible() = default;
    virtual URLRequest asURLRequest() const = 0;
};

// A URL request is trivially convertible to itself.
class PreparedURLRequest final : public URLRequestConvertible {
public:
    explicit PreparedURLRequest(URLRequest request) : request_(std::move(request)) {}
    URLRequest asURLRequest() const override { return request_; }

private:
    URLRequest request_;
};

}  // namespace qev
