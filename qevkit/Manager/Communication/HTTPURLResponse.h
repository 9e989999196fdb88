#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Manager/Communication/URLRequest.h"

namespace qev {

enum class HTTPStatusCode : int;

// The head of an HTTP answer: the URL it answered, the status code and the
// header fields in the order they came.
class HTTPURLResponse {
public:
    HTTPURLResponse(std::string url, int statusCode, HTTPHeaders headerFields = {});

    const std::string& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    const HTTPHeaders& allHeaderFields() const { return headers_; }
    // The first field of that name (any letter case).
    std::optional<std::string> value(std::string_view field) const;

    // The status code as a case of HTTPStatusCode, or none when the code
    // has no case (299, 509, ...).
    std::optional<HTTPStatusCode> status() const;

    friend bool operator==(const HTTPURLResponse&, const HTTPURLResponse&) = default;

private:
    std::string url_;
    int statusCode_;
    HTTPHeaders headers_;
};

}  // namespace qev
