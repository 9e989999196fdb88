#pragma once

#include "Manager/Communication/HTTPClientError.h"
#include "Manager/Communication/URLRequest.h"

namespace qev {

class DataRequest;

// What an interceptor decides after a failed attempt.
struct RetryResult {
    enum class Kind { doNotRetry, retry, retryWithDelay };
    Kind kind = Kind::doNotRetry;
    double delay = 0.0;  // seconds, for retryWithDelay

    static RetryResult doNotRetry() { return {}; }
    static RetryResult retry() { return {Kind::retry, 0.0}; }
    static RetryResult retryWithDelay(double seconds) { return {Kind::retryWithDelay, seconds}; }
};

// The HTTP client's hook around each request. Both calls run on the
// client's own thread; they must not wait for other requests.
class RequestInterceptor {
public:
    virtual ~RequestInterceptor() = default;

    // Before every attempt is sent: returns the request to send. Throwing
    // fails the request (requestAdaptationFailed).
    virtual URLRequest adapt(URLRequest urlRequest) { return urlRequest; }

    // After an attempt failed in transport (not after a cancellation, nor
    // after a request that could not be built): whether to try again.
    // `request.retryCount()` says how many retries were made already.
    virtual RetryResult retry(const DataRequest& /*request*/, const HTTPClientError& /*error*/) {
        return RetryResult::doNotRetry();
    }
};

}  // namespace qev
