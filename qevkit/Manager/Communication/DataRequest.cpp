/*
 * Takes one request from creation through its attempts to a single end. resume() and cancel()
 * change the state under a mutex and pass the work to the engine, while finish() is where the
 * outcome is stored and the waiting handlers are released. Handlers, the convertible and the
 * interceptor run with that mutex free, so they may read the request's state. An upload adds a
 * form, guarded by a mutex of its own.
 */
#include "Manager/Communication/DataRequest.h"

#include <atomic>
#include <utility>

#include "Manager/Communication/HTTPEngine.h"
#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "rx/Event.h"

namespace qev {

namespace {

// The atomic increment keeps ids distinct across threads; the first id is 1.
std::uint64_t nextDataRequestID() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}

}  // namespace

DataRequest::DataRequest(std::shared_ptr<HTTPEngine> engine, std::shared_ptr<const URLRequestConvertible> convertible,
                         std::shared_ptr<RequestInterceptor> interceptor)
    : id_(nextDataRequestID()),
      engine_(std::move(engine)),
      convertible_(std::move(convertible)),
      interceptor_(std::move(interceptor)) {}

DataRequest::State DataRequest::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

bool DataRequest::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

int DataRequest::retryCount() const {
    std::lock_guard lock(mutex_);
    return retryCount_;
}

// Returns a copy taken under the lock, as a later attempt may replace the stored request.
std::optional<URLRequest> DataRequest::request() const {
    std::lock_guard lock(mutex_);
    return request_;
}

std::optional<HTTPURLResponse> DataRequest::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

std::optional<foundation::Data> DataRequest::data() const {
    std::lock_guard lock(mutex_);
    return data_;
}

std::exception_ptr DataRequest::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void DataRequest::resume() {
    {
        std::lock_guard lock(mutex_);
        // Test and change happen under one lock, so two callers cannot both submit, and a request
        // cancelled earlier never reaches the engine.
        if (state_ != State::initialized || cancelled_) return;
        state_ = State::resumed;
        // Counted with the state, so that an end on any thread finds it.
        counted_ = dispatch::MainQueue::shared().backgroundWorkStarted("HTTP client request");
    }
    // Submitted after the lock is released: the engine may end the request at once, and finish()
    // takes the same non-recursive mutex.
    engine_->submit(shared_from_this());
}

void DataRequest::cancel() {
    State before;
    {
        std::lock_guard lock(mutex_);
        if (state_ == State::finished || cancelled_) return;
        cancelled_ = true;
        before = state_;
    }
    // The engine has not been given a request that was never resumed, so it is ended right here;
    // otherwise the engine is told, and the state stays `resumed` until finish() runs.
    if (before == State::initialized) {
        finish(std::nullopt, std::nullopt, std::make_exception_ptr(HTTPClientError::explicitlyCancelled()));
    } else {
        engine_->cancel(shared_from_this());
    }
}

// Checking the state and storing the handler under one lock means it either joins the list before
// finish() empties it or runs here at once. An exception from a handler run here reaches the
// caller, whereas finish() logs it.
void DataRequest::onFinished(std::function<void()> handler) {
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::finished) {
            finishHandlers_.push_back(std::move(handler));
            return;
        }
    }
    handler();
}

// `request_` is replaced only after both building and adapting succeed, so when a retry cannot be
// built, request() still shows the previous attempt.
URLRequest DataRequest::prepareAttempt() {
    if (!convertible_) throw HTTPClientError::invalidURL("the request has nothing to send");
    URLRequest urlRequest = convertible_->asURLRequest();
    if (interceptor_) {
        try {
            urlRequest = interceptor_->adapt(std::move(urlRequest));
        } catch (...) {
            throw HTTPClientError::requestAdaptationFailed(std::current_exception());
        }
    }
    std::lock_guard lock(mutex_);
    request_ = urlRequest;
    return urlRequest;
}

// An interceptor that is absent or throws counts as "do not retry", so the transport failure can
// still end the request.
RetryResult DataRequest::retryDecision(const HTTPClientError& error) {
    if (!interceptor_) return RetryResult::doNotRetry();
    try {
        return interceptor_->retry(*this, error);
    } catch (...) {
        foundation::Logger::shared().error("HTTPClient: the interceptor's retry decision failed: " +
                                           ::rx::errorMessage(std::current_exception()));
        return RetryResult::doNotRetry();
    }
}

void DataRequest::countRetry() {
    std::lock_guard lock(mutex_);
    ++retryCount_;
}

void DataRequest::finish(std::optional<HTTPURLResponse> response, std::optional<foundation::Data> data,
                         std::exception_ptr error) {
    std::vector<std::function<void()>> handlers;
    std::uint64_t counted = 0;
    {
        std::lock_guard lock(mutex_);
        // When a cancellation and an answer compete, the first to arrive here fixes the outcome
        // and the other is ignored.
        if (state_ == State::finished) return;
        state_ = State::finished;
        response_ = std::move(response);
        data_ = std::move(data);
        error_ = std::move(error);
        // Moving the list out lets the handlers run without the lock; one added from now on sees
        // `finished` and runs directly.
        handlers.swap(finishHandlers_);
        counted = std::exchange(counted_, 0);
    }
    for (auto& handler : handlers) {
        // Each handler is guarded separately, so one that throws neither stops the others nor
        // skips the release of the background work count.
        try {
            handler();
        } catch (...) {
            foundation::Logger::shared().error("HTTPClient: a finish handler failed: " +
                                               ::rx::errorMessage(std::current_exception()));
        }
    }
    // What the handlers handed on is counted by now (background work, posts
    // to the main queue).
    handlers.clear();
    // The number is 0 for a request cancelled before resume(), which has no count to give back.
    if (counted != 0) dispatch::MainQueue::shared().backgroundWorkFinished(counted);
}

UploadRequest::UploadRequest(std::shared_ptr<HTTPEngine> engine, MultipartFormBuilder form,
                             std::shared_ptr<const URLRequestConvertible> convertible,
                             std::shared_ptr<RequestInterceptor> interceptor)
    : DataRequest(std::move(engine), std::move(convertible), std::move(interceptor)), builder_(std::move(form)) {}

std::optional<MultipartFormData> UploadRequest::builtForm() const {
    std::lock_guard lock(formMutex_);
    return form_;
}

// The built form is kept so that a retry sends the same parts, and the pointer stays valid as long
// as the request, since a stored form is not replaced. The builder runs with `formMutex_` held and
// must not call builtForm() on this request; state() and the other getters use another mutex and
// are not blocked.
const MultipartFormData* UploadRequest::multipartFormData() {
    std::lock_guard lock(formMutex_);
    if (!form_) {
        if (!builder_) throw HTTPClientError::multipartEncodingFailed("the upload has no form");
        MultipartFormData form;
        try {
            builder_(form);
        } catch (const HTTPClientError&) {
            // Client errors pass through unchanged; other exceptions are wrapped with their cause,
            // so callers see one error type.
            throw;
        } catch (...) {
            throw HTTPClientError::multipartEncodingFailed("the form function failed", std::current_exception());
        }
        // Stored only once the builder has returned, so a failure leaves no half-built form
        // behind.
        form_ = std::move(form);
    }
    return &*form_;
}

}  // namespace qev
