#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qev {

// Header vocabulary of the server requests. Raw values compare exactly,
// letter case included. Neither has a JSON form.
enum class HTTPHeaderField { authentication, contentType };
// "Authorization", "Content-Type".
std::string rawValue(HTTPHeaderField field);
std::optional<HTTPHeaderField> HTTPHeaderField_fromRawValue(std::string_view rawValue);
std::vector<HTTPHeaderField> HTTPHeaderField_allCases();

enum class ContentType { json };
// "application/json".
std::string rawValue(ContentType type);
std::optional<ContentType> ContentType_fromRawValue(std::string_view rawValue);
std::vector<ContentType> ContentType_allCases();

}  // namespace qev
