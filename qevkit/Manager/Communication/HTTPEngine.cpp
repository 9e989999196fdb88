/*
 * Runs HTTPS transfers on one background thread that drives a curl multi handle. Other threads
 * only put requests, cancellations and the CA bundle under the mutex and wake the loop; the loop
 * alone touches the active transfers and idle handles, which therefore need no lock. A request
 * goes from the pending queue to an active transfer and then to its finish call, or back to the
 * queue for a retry. The running count rises once at submission and falls once at the end, however
 * many attempts lie between. Finish handlers are called with the mutex released.
 */
#include "Manager/Communication/HTTPEngine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Manager/Communication/CurlLibrary.h"
#include "Manager/Communication/DataRequest.h"
#include "Manager/Communication/HTTPClientError.h"
#include "dispatch/MainQueue.h"
#include "foundation/URLComponents.h"

namespace qev {

namespace {

// Idle handles kept for reuse; more than this are cleaned up.
constexpr std::size_t kIdleEasyHandleLimit = 8;
// How long the loop sleeps at most when curl has nothing due.
constexpr int kLoopPollMilliseconds = 1000;

// Time-out covers both a connection that takes too long and a transfer stopped for being idle,
// since curl reports the same code for them. Codes not listed, such as a malformed URL, fall under
// other.
HTTPClientError::TransportFailure transportFailureOf(CURLcode code) {
    switch (code) {
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT:
        case CURLE_USE_SSL_FAILED:
            return HTTPClientError::TransportFailure::tls;
        case CURLE_OPERATION_TIMEDOUT:
            return HTTPClientError::TransportFailure::timeout;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3:
        case CURLE_QUIC_CONNECT_ERROR:
            return HTTPClientError::TransportFailure::connection;
        default:
            return HTTPClientError::TransportFailure::other;
    }
}

// curl's description of a failure, on one line.
std::string curlDetailOnOneLine(std::string text) {
    // Each line break character becomes one space and trailing spaces go: "bad\nhost\r\n" becomes
    // "bad host".
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

bool isHTTPSURLWithHost(const std::string& url) {
    const auto components = foundation::URLComponents::fromString(url);
    if (!components || !components->scheme() || !components->host() || components->host()->empty()) return false;
    std::string scheme = *components->scheme();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return scheme == "https";
}

}  // namespace

// One attempt on the wire. Owns what curl reads from while it runs.
struct HTTPEngine::Transfer {
    // Keeps the request alive for as long as the attempt is active.
    std::shared_ptr<DataRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    std::string url;
    // curl does not copy a body set through CURLOPT_POSTFIELDS, so this string must stay unchanged
    // until the handle has left the multi handle.
    std::string body;
    std::string received;
    // Tells the stop made by onBody apart from other failures, as curl itself reports just a write
    // error.
    bool tooLarge = false;
    long statusCode = 0;
    HTTPHeaders responseHeaders;
    // curl writes here through a raw pointer. It starts zeroed for each attempt, so an empty first
    // byte means curl left no text.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // Must run after the handle has left the multi handle, because curl reads both lists during
    // the transfer, and before the easy handle the form was made for is cleaned up.
    ~Transfer() {
        // Either is only set once libcurl is loaded.
        if (mime) CurlLibrary::shared().mimeFree(mime);
        if (headers) CurlLibrary::shared().slistFreeAll(headers);
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        // A body of exactly the limit is accepted. The chunk that would pass it is dropped whole.
        if (transfer->received.size() + length > HTTPEngine::maximumResponseSize) {
            transfer->tooLarge = true;
            return 0;  // anything short of `length` stops the transfer
        }
        transfer->received.append(data, length);
        return length;
    }

    // curl calls this once for each header line, and the data is not null-terminated. "Server:
    // demo \r\n" is stored as name "Server" and value "demo".
    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* transfer = static_cast<Transfer*>(user);
        const std::size_t length = size * count;
        std::string_view line(data, length);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (line.starts_with("HTTP/")) {
            // A new head (after an interim 1xx answer): start over.
            transfer->responseHeaders.clear();
            return length;
        }
        const auto colon = line.find(':');
        // The blank line that ends the head and lines without a name are skipped, yet reported as
        // consumed: a smaller count would abort the transfer.
        if (colon == std::string_view::npos || colon == 0) return length;
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
        transfer->responseHeaders.push_back(HTTPHeader{std::string(line.substr(0, colon)), std::string(value)});
        return length;
    }
};

HTTPEngine::HTTPEngine() = default;

HTTPEngine::~HTTPEngine() {
    // Does nothing harmful after an earlier shutdown, since the thread has been moved out by then.
    // While the loop runs it holds a reference, so destruction cannot begin under it.
    shutdown();
    // Only reached when the loop never ran or has cleaned up after itself.
    std::lock_guard lock(mutex_);
    if (multi_) {
        CurlLibrary::shared().multiCleanup(multi_);
        multi_ = nullptr;
    }
}

void HTTPEngine::submit(std::shared_ptr<DataRequest> request, std::chrono::steady_clock::time_point notBefore) {
    std::string unavailable;  // why libcurl cannot be used, if it cannot
    {
        std::lock_guard lock(mutex_);
        if (!stopping_ && !multi_) {
            // The first request loads libcurl; nothing before it needs it.
            const CurlLibrary& curl = CurlLibrary::shared();
            if (curl.problem.empty()) {
                multi_ = curl.multiInit();
            } else {
                unavailable = curl.problem;
            }
        }
        if (!stopping_ && multi_) {
            // Counted before the loop can see the request, so the matching decrement cannot come
            // first.
            running_.fetch_add(1);
            pending_.push_back(Pending{std::move(request), notBefore});
            if (!thread_.joinable()) {
                // The thread starts with the first request. Its reference to the engine keeps all
                // members valid until run() returns.
                thread_ = std::thread([self = shared_from_this()] { self->run(); });
            } else {
                // The loop may be asleep in multiPoll; waking it is one of the few multi calls
                // curl allows from another thread.
                CurlLibrary::shared().multiWakeup(multi_);
            }
            return;
        }
    }
    if (!unavailable.empty()) {
        // The lock is released by now, so a finish handler may call back into the engine.
        request->finish(std::nullopt, std::nullopt,
                        std::make_exception_ptr(HTTPClientError::sessionTaskFailed(
                            HTTPClientError::TransportFailure::other, CURLE_FAILED_INIT, unavailable)));
        return;
    }
    request->finish(std::nullopt, std::nullopt, std::make_exception_ptr(HTTPClientError::sessionInvalidated()));
}

// This just queues the wish. Removing a transfer here would touch the multi handle while the loop
// may be using it, so cancelNow does that on the loop thread.
void HTTPEngine::cancel(std::shared_ptr<DataRequest> request) {
    std::lock_guard lock(mutex_);
    cancels_.push_back(std::move(request));
    if (multi_ && thread_.joinable()) CurlLibrary::shared().multiWakeup(multi_);
}

void HTTPEngine::setCABundle(std::string pem) {
    std::lock_guard lock(mutex_);
    caBundle_ = std::move(pem);
}

// The flag is set before the wake-up and under the lock, so the loop sees it on its next turn.
// Moving the thread out leaves it to a single caller to join or detach.
void HTTPEngine::shutdown() {
    std::thread loop;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (multi_ && thread_.joinable()) CurlLibrary::shared().multiWakeup(multi_);
        loop = std::move(thread_);
    }
    if (!loop.joinable()) {
        // The loop never ran: only queued cancellations can be left.
        std::vector<std::shared_ptr<DataRequest>> cancels;
        {
            std::lock_guard lock(mutex_);
            cancels.swap(cancels_);
        }
        for (auto& request : cancels) {
            request->finish(std::nullopt, std::nullopt,
                            std::make_exception_ptr(HTTPClientError::explicitlyCancelled()));
        }
        return;
    }
    // A thread cannot join itself, and the wait must happen without the mutex, which the loop
    // needs to finish.
    if (loop.get_id() == std::this_thread::get_id()) {
        loop.detach();  // called from a finish handler: the loop ends after this turn
    } else {
        loop.join();
    }
}

// Each turn takes the queued work under the lock, acts on it without the lock, lets curl move
// data, collects finished transfers and then sleeps until there is something to do.
void HTTPEngine::run() {
    // Requests count as background work until their finish handlers, run
    // here, have returned: a wait for background work from here would wait
    // for itself.
    dispatch::MainQueue::markBackgroundThread();
    const CurlLibrary& curl = CurlLibrary::shared();
    for (;;) {
        std::vector<Pending> due;
        std::vector<std::shared_ptr<DataRequest>> cancels;
        const auto now = std::chrono::steady_clock::now();
        auto nextDue = std::chrono::steady_clock::time_point::max();
        {
            std::lock_guard lock(mutex_);
            // Leaves both queues as they are; finishAll empties them.
            if (stopping_) break;
            cancels.swap(cancels_);
            for (auto it = pending_.begin(); it != pending_.end();) {
                if (it->notBefore <= now) {
                    due.push_back(std::move(*it));
                    it = pending_.erase(it);
                } else {
                    nextDue = std::min(nextDue, it->notBefore);
                    ++it;
                }
            }
        }
        // A request cancelled in the turn it falls due has already left pending_, so cancelNow
        // does not find it and leaves the count alone. startOrFail then sees the cancellation and
        // lowers the count.
        for (const auto& request : cancels) cancelNow(request);
        for (const Pending& entry : due) startOrFail(entry.request);

        // curl wants this out-parameter, but the ends of transfers are read from its message queue
        // instead.
        int stillRunning = 0;
        curl.multiPerform(multi_, &stillRunning);
        int left = 0;
        while (CURLMsg* message = curl.multiInfoRead(multi_, &left)) {
            // The message becomes invalid once its handle is removed, so the handle and result are
            // passed by value before completeTransfer detaches it.
            if (message->msg == CURLMSG_DONE) completeTransfer(message->easy_handle, message->data.result);
        }

        int waitMilliseconds = kLoopPollMilliseconds;
        if (nextDue != std::chrono::steady_clock::time_point::max()) {
            const auto untilDue =
                std::chrono::duration_cast<std::chrono::milliseconds>(nextDue - std::chrono::steady_clock::now());
            // The cast cuts off fractions, so one millisecond is added to avoid waking just too
            // early. A request due in 250.6 ms gives 250 + 1 = 251, one due in 5 s is held to
            // 1000, and one overdue by 20 ms gives 0.
            waitMilliseconds = static_cast<int>(std::clamp<long long>(untilDue.count() + 1, 0, waitMilliseconds));
        }
        curl.multiPoll(multi_, nullptr, 0, waitMilliseconds, nullptr);
    }
    finishAll();
}

// Runs on the loop thread as its last step. All requests are gathered first and finished at the
// very end, so handlers meet an engine that is already torn down, and a request they submit is
// refused because stopping_ is set.
void HTTPEngine::finishAll() {
    const CurlLibrary& curl = CurlLibrary::shared();
    std::vector<std::shared_ptr<DataRequest>> ended;
    for (auto& transfer : active_) {
        CURL* easy = transfer->easy;
        curl.multiRemoveHandle(multi_, easy);
        ended.push_back(std::move(transfer->request));
        transfer.reset();  // what curl read from goes before the handle
        curl.easyCleanup(easy);
    }
    active_.clear();
    for (CURL* easy : idleHandles_) curl.easyCleanup(easy);
    idleHandles_.clear();
    {
        std::lock_guard lock(mutex_);
        for (auto& entry : pending_) ended.push_back(std::move(entry.request));
        pending_.clear();
        for (auto& request : cancels_) ended.push_back(std::move(request));
        cancels_.clear();
        // Cleaned up and cleared under the lock, so a concurrent submit, cancel or shutdown finds
        // null and does not wake a freed handle. The easy handles were removed before, as curl
        // requires.
        curl.multiCleanup(multi_);
        multi_ = nullptr;
    }
    running_.store(0);
    for (auto& request : ended) {
        request->finish(std::nullopt, std::nullopt, std::make_exception_ptr(HTTPClientError::sessionInvalidated()));
    }
}

// The request may be on the wire, waiting in the queue (also for a retry) or in neither place, for
// example because it has already ended. Only the first two still count as running; the finish call
// is made in each case.
void HTTPEngine::cancelNow(const std::shared_ptr<DataRequest>& request) {
    const auto found = std::find_if(active_.begin(), active_.end(),
                                    [&](const std::unique_ptr<Transfer>& t) { return t->request == request; });
    bool wasCounted = false;
    if (found != active_.end()) {
        CURL* easy = (*found)->easy;
        // The transfer is destroyed before its handle is given back, because returning the handle
        // may clean it up.
        detach(easy).reset();
        returnEasyHandle(easy);
        wasCounted = true;
    } else {
        std::lock_guard lock(mutex_);
        const auto queued =
            std::find_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.request == request; });
        if (queued != pending_.end()) {
            pending_.erase(queued);
            wasCounted = true;
        }
    }
    if (wasCounted) running_.fetch_sub(1);
    request->finish(std::nullopt, std::nullopt, std::make_exception_ptr(HTTPClientError::explicitlyCancelled()));
}

// Takes the transfer off both active_ and the multi handle and passes ownership to the caller. An
// unknown handle gives null.
std::unique_ptr<HTTPEngine::Transfer> HTTPEngine::detach(CURL* easy) {
    const CurlLibrary& curl = CurlLibrary::shared();
    const auto found = std::find_if(active_.begin(), active_.end(),
                                    [&](const std::unique_ptr<Transfer>& t) { return t->easy == easy; });
    if (found == active_.end()) return nullptr;
    std::unique_ptr<Transfer> transfer = std::move(*found);
    active_.erase(found);
    curl.multiRemoveHandle(multi_, easy);
    return transfer;
}

// Ends in one of two ways: the transfer is in active_ and stays counted, or the request is
// finished with an error and is no longer counted.
void HTTPEngine::startOrFail(const std::shared_ptr<DataRequest>& request) {
    if (request->isCancelled()) {
        running_.fetch_sub(1);
        request->finish(std::nullopt, std::nullopt, std::make_exception_ptr(HTTPClientError::explicitlyCancelled()));
        return;
    }
    const CurlLibrary& curl = CurlLibrary::shared();
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    CURL* easy = nullptr;
    // Building the request can throw, as can the checks below. An exception that left this
    // function would leave the thread's function too and end the process.
    try {
        const URLRequest urlRequest = request->prepareAttempt();
        if (!isHTTPSURLWithHost(urlRequest.url()))
            throw HTTPClientError::invalidURL("only https URLs with a host are sent");
        for (const HTTPHeader& header : urlRequest.allHTTPHeaderFields()) {
            // Checked again here: a header could have been added past the
            // request's own checks by code that builds it by hand.
            if (!isValidHeaderName(header.name) || !isValidHeaderValue(header.value)) {
                // An invalid name is not quoted, since it could itself carry control characters
                // into the message.
                throw HTTPClientError::invalidHeader(isValidHeaderName(header.name) ? header.name : "(unnamed)",
                                                     "the value contains a line break or another control character");
            }
        }
        const MultipartFormData* form = request->multipartFormData();
        if (form) {
            for (const auto& part : form->bodyParts()) {
                if (part.mimeType && (part.mimeType->empty() || !isValidHeaderValue(*part.mimeType))) {
                    throw HTTPClientError::multipartEncodingFailed("the MIME type of part \"" + part.name +
                                                                   "\" is not valid");
                }
            }
        }

        // Taken after the checks, so a rejected request never uses up a handle.
        easy = takeEasyHandle();
        if (!easy)
            throw HTTPClientError::sessionTaskFailed(HTTPClientError::TransportFailure::other, CURLE_OUT_OF_MEMORY,
                                                     "no transfer handle");
        transfer->easy = easy;
        transfer->url = urlRequest.url();
        std::string caBundle;
        {
            std::lock_guard lock(mutex_);
            // Copied under the lock, because setCABundle may replace the text from another thread
            // while curl is being set up.
            caBundle = caBundle_;
        }

        curl.easySetopt(easy, CURLOPT_URL, transfer->url.c_str());
        curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // Redirects are not followed: a 302 reaches the caller as a response with that status.
        curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl.easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caBundle.empty()) {
            // curl has to copy the text, as caBundle is gone when this block ends but the transfer
            // reads it later.
            curl_blob blob{caBundle.data(), caBundle.size(), CURL_BLOB_COPY};
            curl.easySetopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        }
        curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The time-out is an idle time, as the platform's: connecting may
        // take that long, and so may a pause without a single byte.
        const double timeout = urlRequest.timeoutInterval();
        // Rounding up keeps a tiny interval from becoming 0, which curl takes as its own default.
        // An interval of 2.5 s gives 2500 ms for connecting and 3 s of idle time; the idle time is
        // at least 1, because 0 would switch the check off.
        curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::ceil(timeout * 1000.0)));
        curl.easySetopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl.easySetopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(std::ceil(timeout))));
        curl.easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        // These raw pointers stay valid when the transfer moves into active_, since only the
        // unique_ptr moves and not the object.
        curl.easySetopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl.easySetopt(easy, CURLOPT_HEADERDATA, transfer.get());
        curl.easySetopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl.easySetopt(easy, CURLOPT_PRIVATE, transfer.get());

        bool hasContentType = false;
        bool hasExpect = false;
        for (const HTTPHeader& header : urlRequest.allHTTPHeaderFields()) {
            hasContentType = hasContentType || headerNamesEqual(header.name, "Content-Type");
            hasExpect = hasExpect || headerNamesEqual(header.name, "Expect");
            // "Name;" is curl's way to send a header with an empty value.
            const std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
            transfer->headers = curl.slistAppend(transfer->headers, line.c_str());
        }
        // No "Expect: 100-continue" round trip before a body.
        if (!hasExpect) transfer->headers = curl.slistAppend(transfer->headers, "Expect:");

        switch (urlRequest.httpMethod()) {
            case HTTPMethod::get:
                curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HTTPMethod::head:
                curl.easySetopt(easy, CURLOPT_NOBODY, 1L);
                break;
            case HTTPMethod::post:
                if (form) {
                    // curl copies the part data set below, but the form itself belongs to the
                    // transfer and is freed by its destructor.
                    transfer->mime = curl.mimeInit(easy);
                    for (const auto& part : form->bodyParts()) {
                        curl_mimepart* mimePart = curl.mimeAddpart(transfer->mime);
                        curl.mimeName(mimePart, part.name.c_str());
                        curl.mimeData(mimePart, reinterpret_cast<const char*>(part.data.data()), part.data.size());
                        if (part.fileName) curl.mimeFilename(mimePart, part.fileName->c_str());
                        if (part.mimeType) curl.mimeType(mimePart, part.mimeType->c_str());
                    }
                    curl.easySetopt(easy, CURLOPT_MIMEPOST, transfer->mime);
                } else {
                    if (urlRequest.httpBody()) transfer->body = urlRequest.httpBody()->toString();
                    curl.easySetopt(easy, CURLOPT_POST, 1L);
                    // The explicit size lets a body with zero bytes inside go out whole, and makes
                    // an empty body a POST of length 0.
                    curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->body.size()));
                    curl.easySetopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
                    // curl would otherwise claim a form-encoded body.
                    if (!hasContentType) transfer->headers = curl.slistAppend(transfer->headers, "Content-Type:");
                }
                break;
        }
        // Set after the last append: the first append turns a null list into a real one, so an
        // earlier pointer could miss headers. curl keeps the pointer and does not copy the list.
        curl.easySetopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

        if (curl.multiAddHandle(multi_, easy) != CURLM_OK) {
            throw HTTPClientError::sessionTaskFailed(HTTPClientError::TransportFailure::other, CURLE_FAILED_INIT,
                                                     "the transfer could not be started");
        }
        // Stored only after curl has accepted the handle, so a refused one is still owned here and
        // released in the catch block.
        active_.push_back(std::move(transfer));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The form goes before the handle it was made for.
        transfer.reset();
        if (easy) returnEasyHandle(easy);
        running_.fetch_sub(1);
        request->finish(std::nullopt, std::nullopt, error);
    }
}

// The outcomes are tried in this order: cancelled, answered, too large, and failed in transport,
// which alone may be retried. A 404 or 500 counts as answered.
void HTTPEngine::completeTransfer(CURL* easy, CURLcode result) {
    const CurlLibrary& curl = CurlLibrary::shared();
    std::unique_ptr<Transfer> transfer = detach(easy);
    if (!transfer) return;
    std::shared_ptr<DataRequest> request = std::move(transfer->request);
    if (request->isCancelled()) {
        // Cancelled while curl was finishing: the cancellation wins.
        transfer.reset();
        returnEasyHandle(easy);
        running_.fetch_sub(1);
        request->finish(std::nullopt, std::nullopt, std::make_exception_ptr(HTTPClientError::explicitlyCancelled()));
        return;
    }
    // Read now, because the handle may be reset or cleaned up once it is returned.
    curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &transfer->statusCode);

    std::optional<HTTPURLResponse> response;
    // A status of 0 means no response head arrived.
    if (transfer->statusCode > 0) {
        response.emplace(transfer->url, static_cast<int>(transfer->statusCode), std::move(transfer->responseHeaders));
    }
    if (result == CURLE_OK && response) {
        foundation::Data body(std::vector<std::uint8_t>(transfer->received.begin(), transfer->received.end()));
        transfer.reset();
        returnEasyHandle(easy);
        // Lowered before the finish call, so a handler that asks for the count no longer finds
        // this request in it.
        running_.fetch_sub(1);
        request->finish(std::move(response), std::move(body), nullptr);
        return;
    }

    const bool tooLarge = transfer->tooLarge;
    const std::string detail =
        curlDetailOnOneLine(transfer->errorBuffer[0] ? transfer->errorBuffer : curl.easyStrerror(result));
    transfer.reset();
    returnEasyHandle(easy);
    if (tooLarge) {
        running_.fetch_sub(1);
        request->finish(std::move(response), std::nullopt,
                        std::make_exception_ptr(HTTPClientError::responseTooLarge(maximumResponseSize)));
        return;
    }
    // A transfer that curl calls successful but that has no status is reported as "no response"
    // with the code CURLE_GOT_NOTHING.
    const HTTPClientError error = HTTPClientError::sessionTaskFailed(
        result == CURLE_OK ? HTTPClientError::TransportFailure::other : transportFailureOf(result),
        result == CURLE_OK ? static_cast<int>(CURLE_GOT_NOTHING) : static_cast<int>(result),
        result == CURLE_OK ? "no response" : detail);
    // Asked on the loop thread, so the other transfers stand still until the decision is back.
    const RetryResult decision = request->retryDecision(error);
    // Checked again because a cancellation may have come in while the decision was made.
    if (decision.kind != RetryResult::Kind::doNotRetry && !request->isCancelled()) {
        request->countRetry();
        const double delay = decision.kind == RetryResult::Kind::retryWithDelay ? std::max(0.0, decision.delay) : 0.0;
        // The delay is held between 0 and one hour: -2 becomes 0 and 7200 becomes 3600. The cap
        // also keeps a huge value from overflowing the clock's duration.
        const auto notBefore =
            std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                   std::chrono::duration<double>(std::min(delay, 3600.0)));
        std::lock_guard lock(mutex_);
        // The count stays as it is, since the request is still running. The next attempt goes
        // through startOrFail again and is prepared afresh.
        pending_.push_back(Pending{std::move(request), notBefore});
        return;
    }
    running_.fetch_sub(1);
    request->finish(std::move(response), std::nullopt, std::make_exception_ptr(error));
}

CURL* HTTPEngine::takeEasyHandle() {
    const CurlLibrary& curl = CurlLibrary::shared();
    if (!idleHandles_.empty()) {
        CURL* easy = idleHandles_.back();
        idleHandles_.pop_back();
        // The old options point into a Transfer that no longer exists, so they must be wiped
        // before the handle is used again.
        curl.easyReset(easy);
        return easy;
    }
    return curl.easyInit();
}

// The handle must already be off the multi handle and its transfer destroyed. With eight handles
// idle, a ninth is cleaned up.
void HTTPEngine::returnEasyHandle(CURL* easy) {
    const CurlLibrary& curl = CurlLibrary::shared();
    if (idleHandles_.size() < kIdleEasyHandleLimit) {
        idleHandles_.push_back(easy);
    } else {
        curl.easyCleanup(easy);
    }
}

}  // namespace qev
