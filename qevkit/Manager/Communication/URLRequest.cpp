/*
 * Builds and edits the description of a request, keeping its headers and time-out valid at every
 * step. Both header setters pass through the same check before they change anything, so a rejected
 * header throws and leaves the request as it was. Names are compared without regard to ASCII
 * letter case.
 */
#include "Manager/Communication/URLRequest.h"

#include <cmath>
#include <stdexcept>

#include "Manager/Communication/HTTPClientError.h"

namespace qev {

namespace {

bool isHeaderTokenCharacter(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    switch (c) {
        case '!':
        case '#':
        case '$':
        case '%':
        case '&':
        case '\'':
        case '*':
        case '+':
        case '-':
        case '.':
        case '^':
        case '_':
        case '`':
        case '|':
        case '~':
            return true;
        default:
            return false;
    }
}

// The name is checked first, so the second error can quote it; a bad name is reported only as
// "(unnamed)".
void checkHeaderLine(const std::string& name, const std::string& value) {
    if (!isValidHeaderName(name)) throw HTTPClientError::invalidHeader("(unnamed)", "the name is not a token");
    if (!isValidHeaderValue(value)) {
        throw HTTPClientError::invalidHeader(name, "the value contains a line break or another control character");
    }
}

}  // namespace

std::string rawValue(HTTPMethod method) {
    switch (method) {
        case HTTPMethod::get:
            return "GET";
        case HTTPMethod::head:
            return "HEAD";
        case HTTPMethod::post:
            return "POST";
    }
    return "GET";
}

// The match is exact and case-sensitive: "get" yields none.
std::optional<HTTPMethod> HTTPMethod_fromRawValue(std::string_view rawValue) {
    if (rawValue == "GET") return HTTPMethod::get;
    if (rawValue == "HEAD") return HTTPMethod::head;
    if (rawValue == "POST") return HTTPMethod::post;
    return std::nullopt;
}

bool isValidHeaderName(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        if (!isHeaderTokenCharacter(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Folds only A to Z, independent of the locale, so "Content-Type" equals "content-type".
bool headerNamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

bool isValidHeaderValue(std::string_view value) {
    for (char c : value) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed and be
        // refused as control characters. Tab is allowed, and an empty value passes.
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F) return false;
    }
    return true;
}

URLRequest::URLRequest(std::string url, CachePolicy cachePolicy, double timeoutInterval)
    : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(60.0) {
    // Goes through the setter so that a zero, negative, infinite or NaN time-out makes
    // construction throw.
    setTimeoutInterval(timeoutInterval);
}

void URLRequest::setTimeoutInterval(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0) {
        throw std::invalid_argument("URLRequest: the time-out must be a positive number of seconds");
    }
    timeoutInterval_ = seconds;
}

void URLRequest::setAllHTTPHeaderFields(HTTPHeaders headers) {
    // Every header is checked before the old list is replaced. Repeated names are kept as given.
    for (const HTTPHeader& header : headers) checkHeaderLine(header.name, header.value);
    headers_ = std::move(headers);
}

// Leaves exactly one field of that name: the first match keeps its position and spelling and takes
// the new value, later matches are erased, and a new name goes to the end.
void URLRequest::setValue(std::string value, std::string field) {
    checkHeaderLine(field, value);
    bool replaced = false;
    for (auto it = headers_.begin(); it != headers_.end();) {
        if (headerNamesEqual(it->name, field)) {
            if (!replaced) {
                it->value = std::move(value);
                replaced = true;
                ++it;
            } else {
                it = headers_.erase(it);
            }
        } else {
            ++it;
        }
    }
    if (!replaced) headers_.push_back(HTTPHeader{std::move(field), std::move(value)});
}

std::optional<std::string> URLRequest::value(std::string_view field) const {
    for (const HTTPHeader& header : headers_) {
        if (headerNamesEqual(header.name, field)) return header.value;
    }
    return std::nullopt;
}

}  // namespace qev
