/*
 * Holds a response head and answers header and status queries from it, scanning the fields in
 * order so that the first of several equal names wins, and returning none when nothing matches.
 */
#include "Manager/Communication/HTTPURLResponse.h"

#include "Manager/Communication/HTTPStatusCode.h"

namespace qev {

HTTPURLResponse::HTTPURLResponse(std::string url, int statusCode, HTTPHeaders headerFields)
    : url_(std::move(url)), statusCode_(statusCode), headers_(std::move(headerFields)) {}

std::optional<std::string> HTTPURLResponse::value(std::string_view field) const {
    for (const HTTPHeader& header : headers_) {
        if (headerNamesEqual(header.name, field)) return header.value;
    }
    return std::nullopt;
}

std::optional<HTTPStatusCode> HTTPURLResponse::status() const {
    return HTTPStatusCode_fromRawValue(statusCode_);
}

}  // namespace qev
