/*
 * Ties the header names and content types to their exact wire texts, in both directions. The
 * header lookup derives its answers from rawValue(), so the texts of the header names are written
 * in one place.
 */
#include "Define/HTTPHeaderField.h"

namespace qev {

std::string rawValue(HTTPHeaderField field) {
    switch (field) {
        case HTTPHeaderField::authentication:
            return "Authorization";
        case HTTPHeaderField::contentType:
            return "Content-Type";
    }
    return "Authorization";
}

std::optional<HTTPHeaderField> HTTPHeaderField_fromRawValue(std::string_view rawValue) {
    // Only listed cases are tried, so a new field must also join HTTPHeaderField_allCases() to be
    // found.
    for (HTTPHeaderField field : HTTPHeaderField_allCases()) {
        // The qualifier is needed: the parameter rawValue hides the function of that name.
        if (qev::rawValue(field) == rawValue) return field;
    }
    return std::nullopt;
}

std::vector<HTTPHeaderField> HTTPHeaderField_allCases() {
    return {HTTPHeaderField::authentication, HTTPHeaderField::contentType};
}

std::string rawValue(ContentType type) {
    switch (type) {
        case ContentType::json:
            return "application/json";
    }
    return "application/json";
}

std::optional<ContentType> ContentType_fromRawValue(std::string_view rawValue) {
    if (rawValue == "application/json") return ContentType::json;
    return std::nullopt;
}

std::vector<ContentType> ContentType_allCases() {
    return {ContentType::json};
}

}  // namespace qev
