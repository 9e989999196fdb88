/*
 * Builds each failure through a named factory that composes the message and then fills in the
 * fields its kind carries. Fields a kind does not use keep their defaults, so callers must look at
 * the kind before they trust the transport or serialization details. Wrapped errors travel as
 * exception pointers beside the message.
 */
#include "Manager/Communication/HTTPClientError.h"

#include "rx/Event.h"

namespace qev {

namespace {

// The switch has no default, so a compiler can warn when an enumerator is added without a name.
// The last return covers a value outside the enumeration.
const char* transportFailureName(HTTPClientError::TransportFailure failure) {
    switch (failure) {
        case HTTPClientError::TransportFailure::tls:
            return "TLS";
        case HTTPClientError::TransportFailure::timeout:
            return "time-out";
        case HTTPClientError::TransportFailure::connection:
            return "connection";
        case HTTPClientError::TransportFailure::other:
            return "other";
    }
    return "other";
}

}  // namespace

HTTPClientError::HTTPClientError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}

HTTPClientError HTTPClientError::invalidURL(const std::string& reason) {
    return HTTPClientError(Kind::invalidURL, "invalid URL: " + reason);
}

// The wrapped error's own text is not added to the message; only `reason` is.
HTTPClientError HTTPClientError::parameterEncodingFailed(const std::string& reason, std::exception_ptr underlying) {
    HTTPClientError error(Kind::parameterEncodingFailed, "parameter encoding failed (JSON): " + reason);
    error.underlying_ = std::move(underlying);
    return error;
}

HTTPClientError HTTPClientError::invalidHeader(const std::string& field, const std::string& reason) {
    return HTTPClientError(Kind::invalidHeader, "invalid header " + field + ": " + reason);
}

HTTPClientError HTTPClientError::multipartEncodingFailed(const std::string& reason, std::exception_ptr underlying) {
    HTTPClientError error(Kind::multipartEncodingFailed, "multipart encoding failed: " + reason);
    error.underlying_ = std::move(underlying);
    return error;
}

// The message is composed from `underlying` first, because the pointer is moved into the error
// afterwards.
HTTPClientError HTTPClientError::requestAdaptationFailed(std::exception_ptr underlying) {
    HTTPClientError error(Kind::requestAdaptationFailed,
                          "request adaptation failed: " + ::rx::errorMessage(underlying));
    error.underlying_ = std::move(underlying);
    return error;
}

// For example, a time-out with code 28 and the detail "too slow" reads "transport error
// (time-out): curl 28: too slow".
HTTPClientError HTTPClientError::sessionTaskFailed(TransportFailure failure, int curlCode, const std::string& detail) {
    HTTPClientError error(Kind::sessionTaskFailed, std::string("transport error (") + transportFailureName(failure) +
                                                       "): curl " + std::to_string(curlCode) + ": " + detail);
    error.transport_ = failure;
    error.curlCode_ = curlCode;
    return error;
}

HTTPClientError HTTPClientError::explicitlyCancelled() {
    return HTTPClientError(Kind::explicitlyCancelled, "request explicitly cancelled");
}

// The engine uses this both for requests still open when its loop ends and for those submitted
// after shutdown.
HTTPClientError HTTPClientError::sessionInvalidated() {
    return HTTPClientError(Kind::sessionInvalidated, "the HTTP client was shut down");
}

HTTPClientError HTTPClientError::responseTooLarge(std::size_t limit) {
    return HTTPClientError(Kind::responseTooLarge,
                           "response body larger than the limit of " + std::to_string(limit) + " bytes");
}

HTTPClientError HTTPClientError::responseSerializationFailed(SerializationFailure failure, const std::string& detail,
                                                             std::exception_ptr underlying) {
    // Two texts cover the two enumerators; a third one would be reported as a JSON failure until
    // it gets its own branch.
    const char* what = failure == SerializationFailure::inputDataNilOrZeroLength
                           ? "response serialization failed: input data was nil or zero length"
                           : "response serialization failed: JSON could not be serialized";
    HTTPClientError error(Kind::responseSerializationFailed, std::string(what) + " (" + detail + ")");
    error.serialization_ = failure;
    error.underlying_ = std::move(underlying);
    return error;
}

}  // namespace qev
