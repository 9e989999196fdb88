#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace qev {

// The HTTP client's failures. The message says what failed and never
// carries a body, a header value or a token: at most a header's name, a
// status code, a byte count or curl's own description of a transport
// failure.
class HTTPClientError : public std::runtime_error {
public:
    enum class Kind {
        invalidURL,                   // not an https URL with a host
        parameterEncodingFailed,      // JSON encoding of the parameters
        invalidHeader,                // a name or value that could break the header block
        multipartEncodingFailed,      // the multipart form could not be built
        requestAdaptationFailed,      // the interceptor threw
        sessionTaskFailed,            // transport: TLS, time-out, connection, other
        explicitlyCancelled,          // cancelled before it finished
        sessionInvalidated,           // the client was shut down
        responseTooLarge,             // the body passed the client's limit
        responseSerializationFailed,  // the serializer rejected the response
    };
    enum class TransportFailure { tls, timeout, connection, other };
    enum class SerializationFailure { inputDataNilOrZeroLength, jsonSerializationFailed };

    static HTTPClientError invalidURL(const std::string& reason);
    static HTTPClientError parameterEncodingFailed(const std::string& reason, std::exception_ptr underlying);
    static HTTPClientError invalidHeader(const std::string& field, const std::string& reason);
    static HTTPClientError multipartEncodingFailed(const std::string& reason, std::exception_ptr underlying = nullptr);
    static HTTPClientError requestAdaptationFailed(std::exception_ptr underlying);
    // `curlCode` is curl's result code; `detail` curl's description.
    static HTTPClientError sessionTaskFailed(TransportFailure failure, int curlCode, const std::string& detail);
    static HTTPClientError explicitlyCancelled();
    static HTTPClientError sessionInvalidated();
    static HTTPClientError responseTooLarge(std::size_t limit);
    static HTTPClientError responseSerializationFailed(SerializationFailure failure, const std::string& detail,
                                                       std::exception_ptr underlying = nullptr);

    Kind kind() const { return kind_; }
    // Meaningful for sessionTaskFailed only.
    TransportFailure transportFailure() const { return transport_; }
    int curlCode() const { return curlCode_; }
    // Meaningful for responseSerializationFailed only.
    SerializationFailure serializationFailure() const { return serialization_; }
    // The error this one wraps (encoding, adaptation, parsing), if any.
    const std::exception_ptr& underlyingError() const { return underlying_; }

private:
    HTTPClientError(Kind kind, const std::string& message);

    Kind kind_;
    TransportFailure transport_ = TransportFailure::other;
    int curlCode_ = 0;
    SerializationFailure serialization_ = SerializationFailure::inputDataNilOrZeroLength;
    std::exception_ptr underlying_;
};

}  // namespace qev
