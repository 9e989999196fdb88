/*
 * Hands out data and upload requests bound to one engine, either directly or as reactive streams.
 * A direct request comes back idle and its owner starts it; a stream builds, publishes and resumes
 * a fresh one for each subscription. Both ways go through the same two factory functions, so they
 * yield the same kind of object. Extra trust anchors are put together here as PEM text and handed
 * to the engine, which applies them to transfers it starts later.
 */
#include "Manager/Communication/HTTPClient.h"

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "Manager/Communication/CurlLibrary.h"
#include "Manager/Communication/HTTPEngine.h"
#include "foundation/Logger.h"

namespace qev {

namespace {

// A CA file is a handful of certificates; anything larger is not one.
constexpr std::uintmax_t kCAFileSizeLimit = 4u * 1024u * 1024u;

// The size is checked before the file is opened, so an oversized file is never loaded; exactly
// 4194304 bytes still passes. A missing file or one that cannot be opened gives nullopt, but an
// empty file gives an empty string, so callers must look at the content as well.
std::optional<std::string> readCAFileText(const std::filesystem::path& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kCAFileSizeLimit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

// The system's trust anchors to send along with added ones. An in-memory
// bundle takes the place of curl's CA file but not of its CA folder: when
// curl has a folder the system's anchors stay trusted through it, and the
// bundle (parsed for every new connection) can hold the added ones alone.
std::string systemCABundleUnlessInFolder() {
    // Without libcurl no request goes out, and the requests say why.
    const CurlLibrary& curl = CurlLibrary::shared();
    if (!curl.problem.empty()) return {};
    const curl_version_info_data* info = curl.versionInfo(CURLVERSION_NOW);
    if (!info || (info->capath && *info->capath) || !info->cainfo) return {};
    return readCAFileText(info->cainfo).value_or(std::string());
}

// Nothing happens until someone subscribes, and `make` runs again for each subscription. The order
// inside matters: cancellation and the finish handler are in place before the request is
// published, and it is published before it is resumed.
template <class R>
::rx::Observable<std::shared_ptr<R>> httpRequestStream(std::function<std::shared_ptr<R>()> make) {
    return ::rx::Observable<std::shared_ptr<R>>(
        [make = std::move(make)](const ::rx::Subscriber<std::shared_ptr<R>>& s) {
            std::shared_ptr<R> request = make();
            s.add(::rx::Disposable::create([request] { request->cancel(); }));
            // The handler is given to the request itself, so a strong pointer in it could keep the
            // request alive through its own handler.
            std::weak_ptr<R> weak = request;
            request->onFinished([s, weak] {
                const auto ended = weak.lock();
                if (ended && ended->error()) {
                    s.onError(ended->error());
                } else {
                    s.onCompleted();
                }
            });
            s.onNext(request);
            // Resuming after onNext lets the subscriber set the request up before any traffic. A
            // subscriber that disposes inside onNext has closed `s`, and the request is then never
            // started here.
            if (!s.isClosed()) request->resume();
        });
}

}  // namespace

HTTPClient& HTTPClient::shared() {
    static auto* client = new HTTPClient;  // never released
    return *client;
}

HTTPClient::HTTPClient() : engine_(std::make_shared<HTTPEngine>()) {}

HTTPClient::~HTTPClient() {
    // Dropping engine_ would not be enough: the loop thread holds its own reference to the engine
    // and would run on.
    engine_->shutdown();
}

std::shared_ptr<DataRequest> HTTPClient::makeRequest(const std::shared_ptr<HTTPEngine>& engine,
                                                     std::shared_ptr<const URLRequestConvertible> convertible,
                                                     std::shared_ptr<RequestInterceptor> interceptor) {
    return std::shared_ptr<DataRequest>(new DataRequest(engine, std::move(convertible), std::move(interceptor)));
}

std::shared_ptr<UploadRequest> HTTPClient::makeUpload(const std::shared_ptr<HTTPEngine>& engine,
                                                      MultipartFormBuilder form,
                                                      std::shared_ptr<const URLRequestConvertible> convertible,
                                                      std::shared_ptr<RequestInterceptor> interceptor) {
    return std::shared_ptr<UploadRequest>(
        new UploadRequest(engine, std::move(form), std::move(convertible), std::move(interceptor)));
}

std::shared_ptr<DataRequest> HTTPClient::request(std::shared_ptr<const URLRequestConvertible> convertible,
                                                 std::shared_ptr<RequestInterceptor> interceptor) {
    return makeRequest(engine_, std::move(convertible), std::move(interceptor));
}

std::shared_ptr<UploadRequest> HTTPClient::upload(MultipartFormBuilder form,
                                                  std::shared_ptr<const URLRequestConvertible> convertible,
                                                  std::shared_ptr<RequestInterceptor> interceptor) {
    return makeUpload(engine_, std::move(form), std::move(convertible), std::move(interceptor));
}

void HTTPClient::setAdditionalCAFile(const std::filesystem::path& path) {
    if (path.empty()) {
        // With an empty bundle the engine leaves curl's CA settings untouched.
        engine_->setCABundle({});
        return;
    }
    const std::optional<std::string> added = readCAFileText(path);
    if (!added) throw std::invalid_argument("HTTPClient: the CA file " + path.string() + " cannot be read");
    if (added->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
        throw std::invalid_argument("HTTPClient: the CA file " + path.string() + " holds no PEM certificate");
    }
    std::string bundle = systemCABundleUnlessInFolder();
    // Without the line break, a system file that ends right after its last END line would run into
    // the added BEGIN line, and the PEM markers would no longer stand on lines of their own.
    if (!bundle.empty() && bundle.back() != '\n') bundle += '\n';
    bundle += *added;
    engine_->setCABundle(std::move(bundle));
}

std::size_t HTTPClient::runningTransferCount() const {
    return engine_->runningTransferCount();
}

::rx::Observable<std::shared_ptr<DataRequest>> HTTPClient::Reactive::request(
    std::shared_ptr<const URLRequestConvertible> convertible, std::shared_ptr<RequestInterceptor> interceptor) const {
    // The stream captures the engine and not this object, so it may outlive both the Reactive and
    // the client.
    return httpRequestStream<DataRequest>(
        [engine = engine_, convertible = std::move(convertible), interceptor = std::move(interceptor)] {
            return makeRequest(engine, convertible, interceptor);
        });
}

::rx::Observable<std::shared_ptr<UploadRequest>> HTTPClient::Reactive::upload(
    MultipartFormBuilder form, std::shared_ptr<const URLRequestConvertible> convertible,
    std::shared_ptr<RequestInterceptor> interceptor) const {
    // The lambda is not mutable, so each subscription copies the captured form and later
    // subscriptions still find it whole.
    return httpRequestStream<UploadRequest>(
        [engine = engine_, form = std::move(form), convertible = std::move(convertible),
         interceptor = std::move(interceptor)] { return makeUpload(engine, form, convertible, interceptor); });
}

}  // namespace qev
