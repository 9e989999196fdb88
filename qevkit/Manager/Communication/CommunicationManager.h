#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string_view>

#include "Manager/Communication/APIRouter.h"
#include "Manager/Communication/HTTPClient.h"
#include "Manager/Communication/RequestInterceptor.h"
#include "Manager/Communication/URLRequest.h"
#include "Model/User.h"
#include "Util/ActivityIndicator/ActivityIndicator.h"
#include "Util/ResponseOperators/ResponseOperators.h"
#include "rx/DisposeBag.h"
#include "rx/Observable.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"

namespace qev {

// The one object through which the module talks to its server. Every
// pipeline is cold: each subscription sends its own request, counted in
// `indicator()` while it runs. What reaches a subscriber: at most one
// model, then a completion, or the decoding error. Failures of the HTTP
// client (transport, TLS, a request that cannot be built, a body that is
// not JSON) are printed and the pipeline completes empty. Every event
// reaches the subscriber on the main queue. Disposing a subscription
// cancels its request.
//
// T is a mappable model: a type constructible from `const Map&` that throws
// when the JSON does not fit (User, OK, ErrorResponse).
class CommunicationManager {
public:
    static CommunicationManager& shared();

    const std::shared_ptr<ActivityIndicator>& indicator() const { return indicator_; }
    // Stays empty.
    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    // The user's record, decoded whatever the status.
    ::rx::Observable<User> myInfo();

    // Decodes whatever the server answers.
    template <class T, std::derived_from<URLRequestConvertible> C>
    ::rx::Observable<T> request(const C& convertible, std::shared_ptr<RequestInterceptor> interceptor) {
        return dataPipeline(std::make_shared<const C>(convertible), std::move(interceptor), false) | decode<T>() |
               ::rx::observeOn(::rx::MainScheduler::instance());
    }

    // Decodes only answers with status 200; others end it empty.
    template <class T, std::derived_from<URLRequestConvertible> C>
    ::rx::Observable<T> requestWithValidation(const C& convertible, std::shared_ptr<RequestInterceptor> interceptor) {
        return dataPipeline(std::make_shared<const C>(convertible), std::move(interceptor), true) | decode<T>() |
               ::rx::observeOn(::rx::MainScheduler::instance());
    }

    // Sends the router's multipart form and decodes the first element of a
    // JSON array answered with status 200. The form (and so the JPEG) is
    // made now, once: every subscription uploads the same bytes. Without a
    // form (my info, a picture without JPEG data) it completes at once and
    // sends nothing.
    template <class T>
    ::rx::Observable<T> upload(const APIRouter& router, std::shared_ptr<RequestInterceptor> interceptor) {
        return uploadPipeline(router.multipartFormData(), router, std::move(interceptor)) | decodeWeirdStructure<T>() |
               ::rx::observeOn(::rx::MainScheduler::instance());
    }

    CommunicationManager(const CommunicationManager&) = delete;
    CommunicationManager& operator=(const CommunicationManager&) = delete;

private:
    CommunicationManager();

    // Request, count, background hop, trace, JSON on the main queue
    // (failures printed and swallowed), optional status check, trace.
    ::rx::Observable<ResponsePair> dataPipeline(std::shared_ptr<const URLRequestConvertible> convertible,
                                                std::shared_ptr<RequestInterceptor> interceptor, bool validate);
    ::rx::Observable<ResponsePair> uploadPipeline(std::optional<MultipartFormBuilder> form, const APIRouter& router,
                                                  std::shared_ptr<RequestInterceptor> interceptor);

    std::shared_ptr<ActivityIndicator> indicator_;
    ::rx::DisposeBag disposeBag_;
};

}  // namespace qev
