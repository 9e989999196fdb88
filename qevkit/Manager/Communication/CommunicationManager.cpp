/*
 * Builds the streams behind the manager's requests, from the request object to the parsed answer
 * paired with its response. Plain requests and uploads pass through the same order of steps and
 * differ only in how the stream starts: an upload first needs a form, and without one it ends
 * before any request is made. Both stop at undecoded pairs; the header's templates add the
 * decoding and the last hop to the main queue.
 */
#include "Manager/Communication/CommunicationManager.h"

#include "rx/Debug.h"
#include "rx/FlatMap.h"
#include "rx/Just.h"
#include "rx/Map.h"

namespace qev {

namespace {

// The traces keep fixed labels (file, line, function), so that their lines
// read the same from release to release whatever the layout of this file.
constexpr std::string_view kCommunicationTraceFile = "Manager/CommunicationManager";
// These numbers are printed as labels and need not match positions here: request() traces with 40
// and 42, requestWithValidation() with 51 and 54, upload() with 65 and 68.
constexpr int kRequestTraceLine = 40;
constexpr int kRequestResponseTraceLine = 42;
constexpr int kValidationTraceLine = 51;
constexpr int kValidationResponseTraceLine = 54;
constexpr int kUploadTraceLine = 65;
constexpr int kUploadResponseTraceLine = 68;

// Serves both DataRequest and UploadRequest streams; a null pointer is traced as text instead of
// being dereferenced.
template <class R>
std::string describeTracedRequest(const std::shared_ptr<R>& request) {
    return request ? traceDescription(*request) : std::string("no request");
}

std::string describeTracedPair(const ResponsePair& pair) {
    return traceDescription(pair);
}

}  // namespace

// The static pointer is set once even when threads race for it, and since the object is never
// deleted, references to it stay valid while other statics are destroyed at exit.
CommunicationManager& CommunicationManager::shared() {
    static auto* manager = new CommunicationManager;  // never released
    return *manager;
}

CommunicationManager::CommunicationManager() : indicator_(std::make_shared<ActivityIndicator>()) {}

::rx::Observable<User> CommunicationManager::myInfo() {
    // A DataRequest without an interceptor sends its URL request unadapted and asks for no retry.
    return request<User>(APIRouter::myInfo(), nullptr);
}

::rx::Observable<ResponsePair> CommunicationManager::dataPipeline(
    std::shared_ptr<const URLRequestConvertible> convertible, std::shared_ptr<RequestInterceptor> interceptor,
    bool validate) {
    const std::string_view function = validate ? "requestWithValidation(_:interceptor:)" : "request(_:interceptor:)";
    const int firstLine = validate ? kValidationTraceLine : kRequestTraceLine;
    const int secondLine = validate ? kValidationResponseTraceLine : kRequestResponseTraceLine;

    // trackActivity comes before the scheduler hop, so it watches the request stream itself and
    // not the parsing and checking further down.
    auto pairs = HTTPClient::shared().rx().request(std::move(convertible), std::move(interceptor)) |
                 trackActivity(indicator_) | ::rx::observeOn(::rx::ConcurrentDispatchQueueScheduler::make()) |
                 ::rx::debug(kCommunicationTraceFile, firstLine, function, describeTracedRequest<DataRequest>) |
                 responsQEVJSON();
    // The check precedes the second trace, so with validation that trace shows only pairs that
    // passed.
    if (validate) pairs = pairs | QEVValidate();
    return pairs | ::rx::debug(kCommunicationTraceFile, secondLine, function, describeTracedPair);
}

::rx::Observable<ResponsePair> CommunicationManager::uploadPipeline(std::optional<MultipartFormBuilder> form,
                                                                    const APIRouter& router,
                                                                    std::shared_ptr<RequestInterceptor> interceptor) {
    constexpr std::string_view function = "upload(_:interceptor:)";
    // Copied to shared ownership because subscriptions may start after the caller's router is
    // gone.
    auto convertible = std::make_shared<const APIRouter>(router);
    // An empty form is dropped by compactMap, so flatMap never runs and no upload is created.
    return ::rx::just(std::move(form)) |
           ::rx::compactMap([](const std::optional<MultipartFormBuilder>& built) { return built; }) |
           ::rx::flatMap([convertible, interceptor](const MultipartFormBuilder& built) {
               return HTTPClient::shared().rx().upload(built, convertible, interceptor);
           }) |
           trackActivity(indicator_) | ::rx::observeOn(::rx::ConcurrentDispatchQueueScheduler::make()) |
           ::rx::debug(kCommunicationTraceFile, kUploadTraceLine, function, describeTracedRequest<UploadRequest>) |
           responsQEVJSON() | QEVValidate() |
           ::rx::debug(kCommunicationTraceFile, kUploadResponseTraceLine, function, describeTracedPair);
}

}  // namespace qev
