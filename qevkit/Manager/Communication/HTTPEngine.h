#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qev {

class DataRequest;

// The transfer loop behind HTTPClient: one thread drives one curl multi
// handle, which keeps the pool of connections (and their TLS sessions) that
// every request of the client shares; finished easy handles are kept for
// reuse. Requests are handed over with `submit` and stopped with `cancel`,
// from any thread; everything curl does happens on the loop's thread.
//
// libcurl is loaded by the first submission (CurlLibrary); when it cannot be,
// requests fail with sessionTaskFailed saying why.
//
// TLS: certificate and host-name checks are always on. `setCABundle` only
// adds trust anchors to the system's.
class HTTPEngine : public std::enable_shared_from_this<HTTPEngine> {
public:
    // Bodies larger than this fail the request (responseTooLarge) instead
    // of growing without bound.
    static constexpr std::size_t maximumResponseSize = 64u * 1024u * 1024u;

    HTTPEngine();
    ~HTTPEngine();
    HTTPEngine(const HTTPEngine&) = delete;
    HTTPEngine& operator=(const HTTPEngine&) = delete;

    // Queues the request's next attempt, not before `notBefore`.
    void submit(std::shared_ptr<DataRequest> request,
                std::chrono::steady_clock::time_point notBefore = std::chrono::steady_clock::time_point{});
    // Stops the request's transfer (queued or on the wire) and ends the
    // request as cancelled, on the loop's thread.
    void cancel(std::shared_ptr<DataRequest> request);

    // PEM text of the trust anchors sent with every later transfer (the
    // system's bundle plus the added ones); empty for the system's alone.
    void setCABundle(std::string pem);

    // Transfers queued or on the wire.
    std::size_t runningTransferCount() const { return running_.load(); }

    // Ends every request as sessionInvalidated and stops the thread; later
    // submissions end the same way at once.
    void shutdown();

private:
    struct Pending {
        std::shared_ptr<DataRequest> request;
        std::chrono::steady_clock::time_point notBefore;
    };
    struct Transfer;

    void run();
    void startOrFail(const std::shared_ptr<DataRequest>& request);
    void cancelNow(const std::shared_ptr<DataRequest>& request);
    void completeTransfer(CURL* easy, CURLcode result);
    std::unique_ptr<Transfer> detach(CURL* easy);
    CURL* takeEasyHandle();
    void returnEasyHandle(CURL* easy);
    void finishAll();

    mutable std::mutex mutex_;
    CURLM* multi_ = nullptr;  // made by the first submission; used on the loop's thread, and to wake it under the lock
    std::thread thread_;
    bool stopping_ = false;
    std::deque<Pending> pending_;
    std::vector<std::shared_ptr<DataRequest>> cancels_;
    std::string caBundle_;
    std::atomic<std::size_t> running_{0};

    // Loop thread only.
    std::vector<std::unique_ptr<Transfer>> active_;
    std::vector<CURL*> idleHandles_;
};

}  // namespace qev
