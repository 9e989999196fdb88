#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace qev {

// The module's fixed names. The choice tables (carriers, banks, nations,
// occupations, agreements) are included at the end of this header.
namespace K {

// Request parameter names of the server API.
namespace APIParameterKey {
inline constexpr std::string_view all = "all";
inline constexpr std::string_view files = "files";
inline constexpr std::string_view profileFileName = "profile.jpeg";
}  // namespace APIParameterKey

namespace APIParameterValue {
inline constexpr std::string_view all = "*";
}  // namespace APIParameterValue

// Keys of the key-value store.
namespace StoreKey {
inline constexpr std::string_view accessToken = "accessToken";
}  // namespace StoreKey

// View-transition identifiers; each value equals its name.
namespace HeroID {
inline constexpr std::string_view translateBarButton = "translateBarButton";
inline constexpr std::string_view close = "close";
inline constexpr std::string_view topProgress = "topProgress";
inline constexpr std::string_view customerCenterButton = "customerCenterButton";
inline constexpr std::string_view RRNField = "RRNField";
inline constexpr std::string_view phoneNumberField = "phoneNumberField";
inline constexpr std::string_view nameField = "nameField";
inline constexpr std::string_view selectCarrierField = "selectCarrierField";
inline constexpr std::string_view nextButton = "nextButton";
inline constexpr std::string_view resendLabel = "resendLabel";
}  // namespace HeroID

// Always empty.
const std::vector<std::string>& bridgeFunctions();

enum class MimeType { png, jpeg, any };
// "image/png", "image/jpeg", "image/*".
std::string rawValue(MimeType type);
// Exact match; anything else gives none.
std::optional<MimeType> MimeType_fromRawValue(std::string_view rawValue);
std::vector<MimeType> MimeType_allCases();
// JSON: the raw-value string. Decoding a string that names no case, or a
// value that is not a string, throws qev::DecodingError.
void to_json(nlohmann::json& json, MimeType type);
void from_json(const nlohmann::json& json, MimeType& type);

// The API roots: "https://" + host + "/api". The host of each environment is
// a deployment value: a build-time default (the CMake cache variables
// QEV_PRODUCTION_API_HOST and QEV_STAGING_API_HOST) that the host
// application's Info.plist may override with the key below. An override
// that is not a host name (letters, digits, dots and hyphens, with an
// optional ":port") is reported once and ignored. Each root is made on its
// first read and kept for the process.
namespace ProductionServer {
inline constexpr const char* hostInfoKey = "QEVProductionAPIHost";
const std::string& defaultHost();
const std::string& baseURL();
}  // namespace ProductionServer

namespace StagingServer {
inline constexpr const char* hostInfoKey = "QEVStagingAPIHost";
const std::string& defaultHost();
const std::string& baseURL();
}  // namespace StagingServer

// The rule both roots follow: the Info.plist value under the environment's
// key (nullptr when absent) when it is text naming a host, else the build's
// default host.
std::string makeBaseURL(const foundation::Value* infoValue, std::string_view defaultHost);
// Whether `text` is a host name with an optional ":port", as an override
// must be.
bool isValidHost(std::string_view text);

}  // namespace K

}  // namespace qev

// The choice tables of K.
#include "Define/KAgreement.h"
#include "Define/KBank.h"
#include "Define/KCarrier.h"
#include "Define/KJobEnum.h"
#include "Define/KNationEnum.h"
