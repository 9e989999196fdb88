#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Manager/Communication/BackgroundRelease.h"
#include "Manager/Communication/HTTPURLResponse.h"
#include "Manager/Communication/MultipartFormData.h"
#include "Manager/Communication/RequestInterceptor.h"
#include "Manager/Communication/ResponseSerializer.h"
#include "Manager/Communication/URLRequest.h"
#include "dispatch/Executor.h"
#include "dispatch/WorkerQueue.h"
#include "foundation/Data.h"

namespace qev {

class HTTPEngine;

// What a serializer made of a finished request: `value` on success, else
// `error`.
template <class T>
struct DataResponse {
    std::optional<URLRequest> request;
    std::optional<HTTPURLResponse> response;
    std::optional<foundation::Data> data;
    std::optional<T> value;
    std::exception_ptr error;
};

// One request of the HTTP client, from creation to its end. Made by
// HTTPClient; nothing is sent before `resume()`. It ends exactly once:
// with a response (whatever its status), with a failure, or cancelled.
//
// Thread safe. Finish handlers run on the client's own thread; they run on
// the caller's thread instead when added to a request that has ended, or
// when the request ends without reaching the client (cancelled before
// `resume`, or resumed on a client that was shut down). Keep them short
// and never wait in them for another request.
//
// From `resume` until its finish handlers have run, a request counts as
// background work of the main queue: on the virtual clock, time moves on
// only once what it hands back has landed (dispatch::MainQueue).
class DataRequest : public std::enable_shared_from_this<DataRequest> {
public:
    enum class State { initialized, resumed, finished };

    virtual ~DataRequest() = default;
    DataRequest(const DataRequest&) = delete;
    DataRequest& operator=(const DataRequest&) = delete;

    // Unique for the process; the only thing about a request that traces show.
    std::uint64_t id() const { return id_; }
    State state() const;
    bool isFinished() const { return state() == State::finished; }
    bool isCancelled() const;
    // Retries made so far, as the interceptor asked.
    int retryCount() const;

    // The latest attempt as sent (interceptor applied); none before the
    // first attempt was built, or when it could not be.
    std::optional<URLRequest> request() const;
    // Once finished: the response head (when one came), the body (on
    // success; possibly empty) and the failure (when there was one).
    std::optional<HTTPURLResponse> response() const;
    std::optional<foundation::Data> data() const;
    std::exception_ptr error() const;

    // Starts the request; later calls do nothing.
    void resume();
    // Ends the request with HTTPClientError::explicitlyCancelled unless it
    // has ended already; a transfer on the wire is stopped.
    void cancel();

    // Runs `handler` once the request has ended.
    void onFinished(std::function<void()> handler);

    // Serializes the finished request on the background queue, then hands
    // the result to `completion` on `queue`. The result travels by move:
    // `completion` may take the value (or anything else) out of it. Whatever
    // it leaves (the body, the value if not taken) is freed on the background
    // queue, never on `queue`. When no thread can start for the background
    // queue, the result carries that failure instead of a value; when none
    // can start for `queue` either, `completion` gets the failure on the
    // thread that could not hand it over: the request's end is never lost.
    template <class Serializer>
    void response(std::shared_ptr<dispatch::Executor> queue, std::shared_ptr<const Serializer> serializer,
                  std::function<void(DataResponse<typename Serializer::SerializedObject>&&)> completion) {
        using T = typename Serializer::SerializedObject;
        std::weak_ptr<DataRequest> weak = weak_from_this();
        onFinished(
            [weak, queue = std::move(queue), serializer = std::move(serializer), completion = std::move(completion)] {
                auto self = weak.lock();
                if (!self) return;
                try {
                    dispatch::ConcurrentQueue::background()->async([self, queue, serializer, completion] {
                        auto result = std::make_shared<DataResponse<T>>(
                            DataResponse<T>{self->request(), self->response(), self->data(), std::nullopt, nullptr});
                        try {
                            result->value.emplace(
                                serializer->serialize(result->request, result->response, result->data, self->error()));
                        } catch (...) {
                            result->error = std::current_exception();
                        }
                        handOver<T>(queue, completion, std::move(result));
                    });
                } catch (...) {
                    handOver<T>(queue, completion,
                                std::make_shared<DataResponse<T>>(DataResponse<T>{
                                    self->request(), self->response(), std::nullopt, std::nullopt,
                                    std::current_exception()}));
                }
            });
    }

protected:
    DataRequest(std::shared_ptr<HTTPEngine> engine, std::shared_ptr<const URLRequestConvertible> convertible,
                std::shared_ptr<RequestInterceptor> interceptor);

    // The form of an upload, built on its first attempt; none for a plain
    // data request. Throws HTTPClientError (multipartEncodingFailed).
    virtual const MultipartFormData* multipartFormData() { return nullptr; }

private:
    friend class HTTPEngine;
    friend class HTTPClient;

    // Runs `completion` with `result` on `queue`; see response().
    template <class T>
    static void handOver(const std::shared_ptr<dispatch::Executor>& queue,
                         const std::function<void(DataResponse<T>&&)>& completion,
                         std::shared_ptr<DataResponse<T>> result) {
        auto deliver = [completion, result]() mutable {
            // Also when `completion` throws.
            struct ReleaseAfter {
                std::shared_ptr<DataResponse<T>>& held;
                ~ReleaseAfter() { releaseInBackground(std::move(held)); }
            } releaseAfter{result};
            completion(std::move(*result));
        };
        try {
            queue->async(deliver);
        } catch (...) {
            result->value.reset();
            result->error = std::current_exception();
            deliver();
        }
    }

    // Builds the next attempt: the convertible's request, then the
    // interceptor's adaptation. Throws the failure.
    URLRequest prepareAttempt();
    // The interceptor's decision after a transport failure.
    RetryResult retryDecision(const HTTPClientError& error);
    void countRetry();
    // Ends the request (first call only), then runs the finish handlers.
    void finish(std::optional<HTTPURLResponse> response, std::optional<foundation::Data> data,
                std::exception_ptr error);

    const std::uint64_t id_;
    const std::shared_ptr<HTTPEngine> engine_;
    const std::shared_ptr<const URLRequestConvertible> convertible_;
    const std::shared_ptr<RequestInterceptor> interceptor_;

    mutable std::mutex mutex_;
    State state_ = State::initialized;
    bool cancelled_ = false;
    int retryCount_ = 0;
    std::optional<URLRequest> request_;
    std::optional<HTTPURLResponse> response_;
    std::optional<foundation::Data> data_;
    std::exception_ptr error_;
    std::vector<std::function<void()>> finishHandlers_;
    // Its number as background work of the main queue, from resume() until
    // the finish handlers have run; 0 when not counted.
    std::uint64_t counted_ = 0;
};

// A multipart upload: the form function runs once, on the first attempt,
// and its parts are sent (and re-sent on a retry) as the request's body.
class UploadRequest final : public DataRequest {
public:
    // The form as built; none before the first attempt.
    std::optional<MultipartFormData> builtForm() const;

private:
    friend class HTTPClient;
    UploadRequest(std::shared_ptr<HTTPEngine> engine, MultipartFormBuilder form,
                  std::shared_ptr<const URLRequestConvertible> convertible,
                  std::shared_ptr<RequestInterceptor> interceptor);

    const MultipartFormData* multipartFormData() override;

    MultipartFormBuilder builder_;
    mutable std::mutex formMutex_;
    std::optional<MultipartFormData> form_;
};

}  // namespace qev
