/*
 * Maps HTTP status codes to their case names and response classes, and turns plain integers into
 * enum cases. One table of case and name pairs drives the integer lookup, the list of cases and
 * the name lookup, so they agree on which codes exist. The table and the case list are built on
 * first use and only read afterwards, which lets callers share the returned references. The
 * response class is worked out from the number alone and doesn't consult the table.
 */
#include "Manager/Communication/HTTPStatusCode.h"

#include <algorithm>
#include <utility>

namespace qev {

namespace {

using HTTPStatusNameEntry = std::pair<HTTPStatusCode, const char*>;

// The single source for the lookups below. The enum can't be iterated, so a new enumerator must be
// added here as well: without an entry its integer is not recognised, it is missing from the list
// of cases, and its name comes out as digits. Entries follow the declaration order of the enum,
// which the case list passes on to its callers.
const std::vector<HTTPStatusNameEntry>& httpStatusNames() {
    // A function-local static is initialised once even when several threads make the first call
    // together, and it is ready whenever another static's initialiser needs it.
    static const std::vector<HTTPStatusNameEntry> names{
        {HTTPStatusCode::continue_, "continue"},
        {HTTPStatusCode::switchingProtocols, "switchingProtocols"},
        {HTTPStatusCode::processing, "processing"},
        {HTTPStatusCode::ok, "ok"},
        {HTTPStatusCode::created, "created"},
        {HTTPStatusCode::accepted, "accepted"},
        {HTTPStatusCode::nonAuthoritativeInformation, "nonAuthoritativeInformation"},
        {HTTPStatusCode::noContent, "noContent"},
        {HTTPStatusCode::resetContent, "resetContent"},
        {HTTPStatusCode::partialContent, "partialContent"},
        {HTTPStatusCode::multiStatus, "multiStatus"},
        {HTTPStatusCode::alreadyReported, "alreadyReported"},
        {HTTPStatusCode::IMUsed, "IMUsed"},
        {HTTPStatusCode::multipleChoices, "multipleChoices"},
        {HTTPStatusCode::movedPermanently, "movedPermanently"},
        {HTTPStatusCode::found, "found"},
        {HTTPStatusCode::seeOther, "seeOther"},
        {HTTPStatusCode::notModified, "notModified"},
        {HTTPStatusCode::useProxy, "useProxy"},
        {HTTPStatusCode::switchProxy, "switchProxy"},
        {HTTPStatusCode::temporaryRedirect, "temporaryRedirect"},
        {HTTPStatusCode::permenantRedirect, "permenantRedirect"},
        {HTTPStatusCode::badRequest, "badRequest"},
        {HTTPStatusCode::unauthorized, "unauthorized"},
        {HTTPStatusCode::paymentRequired, "paymentRequired"},
        {HTTPStatusCode::forbidden, "forbidden"},
        {HTTPStatusCode::notFound, "notFound"},
        {HTTPStatusCode::methodNotAllowed, "methodNotAllowed"},
        {HTTPStatusCode::notAcceptable, "notAcceptable"},
        {HTTPStatusCode::proxyAuthenticationRequired, "proxyAuthenticationRequired"},
        {HTTPStatusCode::requestTimeout, "requestTimeout"},
        {HTTPStatusCode::conflict, "conflict"},
        {HTTPStatusCode::gone, "gone"},
        {HTTPStatusCode::lengthRequired, "lengthRequired"},
        {HTTPStatusCode::preconditionFailed, "preconditionFailed"},
        {HTTPStatusCode::payloadTooLarge, "payloadTooLarge"},
        {HTTPStatusCode::URITooLong, "URITooLong"},
        {HTTPStatusCode::unsupportedMediaType, "unsupportedMediaType"},
        {HTTPStatusCode::rangeNotSatisfiable, "rangeNotSatisfiable"},
        {HTTPStatusCode::expectationFailed, "expectationFailed"},
        {HTTPStatusCode::teapot, "teapot"},
        {HTTPStatusCode::misdirectedRequest, "misdirectedRequest"},
        {HTTPStatusCode::unprocessableEntity, "unprocessableEntity"},
        {HTTPStatusCode::locked, "locked"},
        {HTTPStatusCode::failedDependency, "failedDependency"},
        {HTTPStatusCode::upgradeRequired, "upgradeRequired"},
        {HTTPStatusCode::preconditionRequired, "preconditionRequired"},
        {HTTPStatusCode::tooManyRequests, "tooManyRequests"},
        {HTTPStatusCode::requestHeaderFieldsTooLarge, "requestHeaderFieldsTooLarge"},
        {HTTPStatusCode::noResponse, "noResponse"},
        {HTTPStatusCode::unavailableForLegalReasons, "unavailableForLegalReasons"},
        {HTTPStatusCode::SSLCertificateError, "SSLCertificateError"},
        {HTTPStatusCode::SSLCertificateRequired, "SSLCertificateRequired"},
        {HTTPStatusCode::HTTPRequestSentToHTTPSPort, "HTTPRequestSentToHTTPSPort"},
        {HTTPStatusCode::clientClosedRequest, "clientClosedRequest"},
        {HTTPStatusCode::internalServerError, "internalServerError"},
        {HTTPStatusCode::notImplemented, "notImplemented"},
        {HTTPStatusCode::badGateway, "badGateway"},
        {HTTPStatusCode::serviceUnavailable, "serviceUnavailable"},
        {HTTPStatusCode::gatewayTimeout, "gatewayTimeout"},
        {HTTPStatusCode::HTTPVersionNotSupported, "HTTPVersionNotSupported"},
        {HTTPStatusCode::variantAlsoNegotiates, "variantAlsoNegotiates"},
        {HTTPStatusCode::insufficientStorage, "insufficientStorage"},
        {HTTPStatusCode::loopDetected, "loopDetected"},
        {HTTPStatusCode::notExtended, "notExtended"},
        {HTTPStatusCode::networkAuthenticationRequired, "networkAuthenticationRequired"},
    };
    return names;
}

}  // namespace

int rawValue(HTTPStatusCode code) {
    return static_cast<int>(code);
}

// Walks the table instead of casting, because a cast would accept integers that have no
// enumerator. For example, 404 yields notFound, while 103 matches no entry and yields none. The
// cost is linear in the 66 entries.
std::optional<HTTPStatusCode> HTTPStatusCode_fromRawValue(int rawValue) {
    for (const auto& [code, name] : httpStatusNames()) {
        if (static_cast<int>(code) == rawValue) return code;
    }
    return std::nullopt;
}

// Copies the first half of each table entry, once, and then returns the same vector on every call.
// The reference stays valid until static objects are destroyed at exit.
const std::vector<HTTPStatusCode>& HTTPStatusCode_allCases() {
    static const std::vector<HTTPStatusCode> cases = [] {
        std::vector<HTTPStatusCode> all;
        for (const auto& entry : httpStatusNames()) all.push_back(entry.first);
        return all;
    }();
    return cases;
}

// An enum variable can hold a number that has no enumerator, for example after a cast from int.
// Such a value isn't found in the table and is written as its decimal digits, so 299 gives "299"
// while 308 gives "permenantRedirect".
std::string caseName(HTTPStatusCode code) {
    const auto& names = httpStatusNames();
    const auto it =
        std::find_if(names.begin(), names.end(), [code](const HTTPStatusNameEntry& n) { return n.first == code; });
    return it != names.end() ? it->second : std::to_string(static_cast<int>(code));
}

// Each range includes its lower bound and excludes its upper one, so 399 is a redirection and 400
// a client error. A value cast from an integer without an enumerator is still classed by its
// number: 299 counts as success, while 99 and 600 are undefined.
HTTPStatusCode_ResponseType responseType(HTTPStatusCode code) {
    const int value = static_cast<int>(code);
    if (value >= 100 && value < 200) return HTTPStatusCode_ResponseType::informational;
    if (value >= 200 && value < 300) return HTTPStatusCode_ResponseType::success;
    if (value >= 300 && value < 400) return HTTPStatusCode_ResponseType::redirection;
    if (value >= 400 && value < 500) return HTTPStatusCode_ResponseType::clientError;
    if (value >= 500 && value < 600) return HTTPStatusCode_ResponseType::serverError;
    return HTTPStatusCode_ResponseType::undefined;
}

}  // namespace qev
