/*
 * Builds the API roots and converts MIME types to and from text and JSON. Each environment's
 * baseURL() passes its plist key and default host to apiRootFromInfo(), which logs an unusable
 * override and leaves the choice itself to makeBaseURL(). Both ask isValidHost(), so the warning
 * and the host in use agree. The roots live in function-local statics, so the plist is read for
 * each at most once and later changes to it have no effect.
 */
#include "Define/K.h"

#include <nlohmann/json.hpp>

#include "Model/DecodingError.h"
#include "foundation/Bundle.h"
#include "foundation/Logger.h"

// Deployment values; the build sets them from its cache variables.
#ifndef QEV_PRODUCTION_API_HOST
#define QEV_PRODUCTION_API_HOST "api.qev.example"
#endif
#ifndef QEV_STAGING_API_HOST
#define QEV_STAGING_API_HOST "dev-api.qev.example"
#endif

namespace qev::K {

namespace {

bool isHostLabelCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

std::string apiRootFromInfo(const char* infoKey, const std::string& defaultHost) {
    const auto bundle = foundation::Bundle::main();
    const foundation::Value* value = bundle->objectForInfoDictionaryKey(infoKey);
    // An absent key logs nothing; only a value that is present but unusable does.
    if (value) {
        const std::string* text = value->stringValue();
        if (!text || !isValidHost(*text)) {
            // The value itself is not echoed: it is not ours to print.
            foundation::Logger::shared().warning(std::string("QEVKit: Info.plist key ") + infoKey +
                                                 " is not a host name; using the built-in host " + defaultHost);
        }
    }
    return makeBaseURL(value, defaultHost);
}

}  // namespace

const std::vector<std::string>& bridgeFunctions() {
    static const std::vector<std::string> functions;
    return functions;
}

std::string rawValue(MimeType type) {
    switch (type) {
        case MimeType::png:
            return "image/png";
        case MimeType::jpeg:
            return "image/jpeg";
        case MimeType::any:
            return "image/*";
    }
    return "image/*";
}

std::optional<MimeType> MimeType_fromRawValue(std::string_view rawValue) {
    for (MimeType type : MimeType_allCases()) {
        // Qualified because the parameter hides the function rawValue().
        if (K::rawValue(type) == rawValue) return type;
    }
    return std::nullopt;
}

std::vector<MimeType> MimeType_allCases() {
    return {MimeType::png, MimeType::jpeg, MimeType::any};
}

void to_json(nlohmann::json& json, MimeType type) {
    json = rawValue(type);
}

void from_json(const nlohmann::json& json, MimeType& type) {
    // Tested first because get_ref() on another JSON type would throw the library's own exception
    // instead of DecodingError.
    if (!json.is_string()) throw DecodingError("K.MimeType: expected a string");
    auto found = MimeType_fromRawValue(json.get_ref<const std::string&>());
    if (!found) throw DecodingError("K.MimeType: the string names no case");
    // Assigned only after both checks, so a failed decoding leaves the caller's value untouched.
    type = *found;
}

bool isValidHost(std::string_view text) {
    std::string_view host = text;
    // The split is at the first colon; a second one falls into the port and fails the digit test,
    // as in "a:1:2".
    if (const auto colon = text.find(':'); colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        // Five digits at most keep the sum below at 99999 or less, so it cannot overflow. "a:" is
        // refused here for its empty port.
        if (port.empty() || port.size() > 5) return false;
        unsigned value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            // Builds the number digit by digit: "80" gives 8, then 8 * 10 + 0 = 80.
            value = value * 10 + unsigned(c - '0');
        }
        // Five digits can still exceed the port range: 70000 is refused here. Leading zeros pass,
        // since only the value counts.
        if (value == 0 || value > 65535) return false;
        host = text.substr(0, colon);
    }
    if (host.empty() || host.size() > 253) return false;
    std::size_t labelStart = 0;
    // Running up to and including the size catches a trailing dot: "a." leaves labelStart at 2,
    // and the empty label there is refused.
    while (labelStart <= host.size()) {
        std::size_t dot = host.find('.', labelStart);
        if (dot == std::string_view::npos) dot = host.size();
        const std::string_view label = host.substr(labelStart, dot - labelStart);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label) {
            if (!isHostLabelCharacter(c)) return false;
        }
        labelStart = dot + 1;
    }
    return true;
}

std::string makeBaseURL(const foundation::Value* infoValue, std::string_view defaultHost) {
    // The default is taken as given; only an override goes through isValidHost().
    std::string host(defaultHost);
    if (infoValue) {
        if (const std::string* text = infoValue->stringValue(); text && isValidHost(*text)) host = *text;
    }
    return "https://" + host + "/api";
}

namespace ProductionServer {
const std::string& defaultHost() {
    static const std::string host = QEV_PRODUCTION_API_HOST;
    return host;
}
const std::string& baseURL() {
    static const std::string url = apiRootFromInfo(hostInfoKey, defaultHost());
    return url;
}
}  // namespace ProductionServer

namespace StagingServer {
const std::string& defaultHost() {
    static const std::string host = QEV_STAGING_API_HOST;
    return host;
}
const std::string& baseURL() {
    static const std::string url = apiRootFromInfo(hostInfoKey, defaultHost());
    return url;
}
}  // namespace StagingServer

}  // namespace qev::K
