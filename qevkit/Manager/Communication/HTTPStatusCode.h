#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qev {

// The HTTP status codes the server layer reasons about. Each case's raw
// value is its code. 103 and 425 have no case; 306, 418 and the non-standard
// 444, 495, 496, 497 and 499 do. Names keep their historical spelling
// (`permenantRedirect`) because callers match on them.
enum class HTTPStatusCode : int {
    continue_ = 100,
    switchingProtocols = 101,
    processing = 102,

    ok = 200,
    created = 201,
    accepted = 202,
    nonAuthoritativeInformation = 203,
    noContent = 204,
    resetContent = 205,
    partialContent = 206,
    multiStatus = 207,
    alreadyReported = 208,
    IMUsed = 226,

    multipleChoices = 300,
    movedPermanently = 301,
    found = 302,
    seeOther = 303,
    notModified = 304,
    useProxy = 305,
    switchProxy = 306,
    temporaryRedirect = 307,
    permenantRedirect = 308,

    badRequest = 400,
    unauthorized = 401,
    paymentRequired = 402,
    forbidden = 403,
    notFound = 404,
    methodNotAllowed = 405,
    notAcceptable = 406,
    proxyAuthenticationRequired = 407,
    requestTimeout = 408,
    conflict = 409,
    gone = 410,
    lengthRequired = 411,
    preconditionFailed = 412,
    payloadTooLarge = 413,
    URITooLong = 414,
    unsupportedMediaType = 415,
    rangeNotSatisfiable = 416,
    expectationFailed = 417,
    teapot = 418,
    misdirectedRequest = 421,
    unprocessableEntity = 422,
    locked = 423,
    failedDependency = 424,
    upgradeRequired = 426,
    preconditionRequired = 428,
    tooManyRequests = 429,
    requestHeaderFieldsTooLarge = 431,
    noResponse = 444,
    unavailableForLegalReasons = 451,
    SSLCertificateError = 495,
    SSLCertificateRequired = 496,
    HTTPRequestSentToHTTPSPort = 497,
    clientClosedRequest = 499,

    internalServerError = 500,
    notImplemented = 501,
    badGateway = 502,
    serviceUnavailable = 503,
    gatewayTimeout = 504,
    HTTPVersionNotSupported = 505,
    variantAlsoNegotiates = 506,
    insufficientStorage = 507,
    loopDetected = 508,
    notExtended = 510,
    networkAuthenticationRequired = 511,
};

// The class of response a status belongs to.
enum class HTTPStatusCode_ResponseType { informational, success, redirection, clientError, serverError, undefined };

int rawValue(HTTPStatusCode code);
// The case with that code, or none.
std::optional<HTTPStatusCode> HTTPStatusCode_fromRawValue(int rawValue);
// Every case in declaration order (66).
const std::vector<HTTPStatusCode>& HTTPStatusCode_allCases();
// The case name as written above ("continue" for continue_).
std::string caseName(HTTPStatusCode code);

// 1xx informational, 2xx success, 3xx redirection, 4xx client error,
// 5xx server error, anything else undefined (no case is).
HTTPStatusCode_ResponseType responseType(HTTPStatusCode code);

}  // namespace qev
