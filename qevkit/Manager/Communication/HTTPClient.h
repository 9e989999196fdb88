#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "Manager/Communication/DataRequest.h"
#include "Manager/Communication/MultipartFormData.h"
#include "Manager/Communication/RequestInterceptor.h"
#include "Manager/Communication/URLRequest.h"
#include "rx/Observable.h"

namespace qev {

class HTTPEngine;

// The module's HTTP client: HTTPS only, with certificate and host-name
// verification that cannot be turned off. Requests share one pool of
// connections. Each request is built (convertible, then interceptor) and
// sent on the client's own thread.
//
// `shared()` is the client the module uses; it lives for the process.
// Other instances are for tests and shut down when destroyed (their
// unfinished requests end with HTTPClientError::sessionInvalidated).
class HTTPClient {
public:
    static HTTPClient& shared();

    HTTPClient();
    ~HTTPClient();
    HTTPClient(const HTTPClient&) = delete;
    HTTPClient& operator=(const HTTPClient&) = delete;

    // A data request, not yet resumed.
    std::shared_ptr<DataRequest> request(std::shared_ptr<const URLRequestConvertible> convertible,
                                         std::shared_ptr<RequestInterceptor> interceptor = nullptr);
    // A multipart upload, not yet resumed: the body is built from `form`,
    // the URL, method and headers come from `convertible`.
    std::shared_ptr<UploadRequest> upload(MultipartFormBuilder form,
                                          std::shared_ptr<const URLRequestConvertible> convertible,
                                          std::shared_ptr<RequestInterceptor> interceptor = nullptr);

    // Trusts the certificates of the PEM file `path` in addition to the
    // system's trust anchors, for requests started afterwards (a private
    // CA of a test or staging server). An empty path goes back to the
    // system's anchors alone. Verification itself stays on either way.
    // Throws std::invalid_argument when the file cannot be read or holds
    // no PEM certificate; the previous setting is kept then.
    void setAdditionalCAFile(const std::filesystem::path& path);

    // Requests queued or on the wire.
    std::size_t runningTransferCount() const;

    // Streams over the client's requests. Each subscription makes and
    // resumes its own request, hands it out at once, and ends when the
    // request ends: completed after a response (whatever its status), with
    // the failure otherwise. Disposing the subscription cancels the
    // request. The end is delivered on the client's own thread.
    class Reactive {
    public:
        ::rx::Observable<std::shared_ptr<DataRequest>> request(std::shared_ptr<const URLRequestConvertible> convertible,
                                                               std::shared_ptr<RequestInterceptor> interceptor) const;
        ::rx::Observable<std::shared_ptr<UploadRequest>> upload(
            MultipartFormBuilder form, std::shared_ptr<const URLRequestConvertible> convertible,
            std::shared_ptr<RequestInterceptor> interceptor) const;

    private:
        friend class HTTPClient;
        explicit Reactive(std::shared_ptr<HTTPEngine> engine) : engine_(std::move(engine)) {}
        std::shared_ptr<HTTPEngine> engine_;
    };
    Reactive rx() const { return Reactive(engine_); }

private:
    static std::shared_ptr<DataRequest> makeRequest(const std::shared_ptr<HTTPEngine>& engine,
                                                    std::shared_ptr<const URLRequestConvertible> convertible,
                                                    std::shared_ptr<RequestInterceptor> interceptor);
    static std::shared_ptr<UploadRequest> makeUpload(const std::shared_ptr<HTTPEngine>& engine,
                                                     MultipartFormBuilder form,
                                                     std::shared_ptr<const URLRequestConvertible> convertible,
                                                     std::shared_ptr<RequestInterceptor> interceptor);

    std::shared_ptr<HTTPEngine> engine_;
};

}  // namespace qev
