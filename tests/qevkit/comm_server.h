#pragma once

// What the communication tests share: a throw-away certificate authority,
// an HTTPS server on 127.0.0.1 whose answers each test scripts, and the
// module pointed at that server for the whole test run.

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "rx/Event.h"
#include "rx/Observable.h"

namespace comm_test_support {

// PEM files of one key pair and its certificate.
struct IssuedCertificate {
    std::filesystem::path certificate;
    std::filesystem::path privateKey;
};

// A certificate authority made for one test run: its key and self-signed
// certificate live in `folder`; server certificates it issues go there too.
class TestCertificateAuthority {
public:
    TestCertificateAuthority(std::filesystem::path folder, std::string name);
    ~TestCertificateAuthority();
    TestCertificateAuthority(const TestCertificateAuthority&) = delete;
    TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

    const std::filesystem::path& certificateFile() const { return issued_.certificate; }
    // A server certificate for `subjectAltNames` ("IP:127.0.0.1,DNS:localhost").
    IssuedCertificate issueServerCertificate(const std::string& fileStem, const std::string& subjectAltNames);

private:
    struct Keys;
    std::filesystem::path folder_;
    std::unique_ptr<Keys> keys_;
    IssuedCertificate issued_;
    long serial_ = 1;
};

// One request as the server received it.
struct ReceivedRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string path;
    std::multimap<std::string, std::string> headers;  // names as sent
    std::string body;
    httplib::MultipartFormDataMap files;
    int remotePort = 0;

    // Header lookup without regard to letter case; "" when absent.
    bool hasHeader(const std::string& name) const;
    std::string header(const std::string& name) const;
};

// An HTTPS server on 127.0.0.1 and a free port. Every request is recorded,
// then answered by the current handler (404 without one).
class TestServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    TestServer(const IssuedCertificate& certificate);
    ~TestServer();

    bool isRunning() const { return running_; }
    int port() const { return port_; }
    std::string baseURL() const { return "https://127.0.0.1:" + std::to_string(port_); }

    void setHandler(Handler handler);
    std::vector<ReceivedRequest> received() const;
    std::size_t receivedCount() const;
    void clearReceived();
    // Waits (bounded) until `count` requests have arrived.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    void stop();

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    bool running_ = false;
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    Handler handler_;
    std::vector<ReceivedRequest> received_;
};

// Holds answers back until released (or until a time limit, so that a
// failing test never hangs the run). Handlers hold it by shared_ptr: a
// server thread may reach it after its test has ended.
class AnswerGate {
public:
    void release();
    // Waits until released or `limit` passed; true when released.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(8));
    // Number of handlers that reached the gate.
    int arrivals() const;
    void arrive();
    // Waits (bounded) until `count` handlers reached the gate.
    bool waitForArrivals(int count, std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool released_ = false;
    int arrivals_ = 0;
};

// The server the module's staging environment points at, its CA (added to
// the HTTP client's trust) and the folder of the run's certificates. Set
// up once before the first test.
TestServer& moduleServer();
TestCertificateAuthority& moduleAuthority();
const std::filesystem::path& pkiFolder();
// Empty when the module is pointed at the server; otherwise why not.
const std::string& moduleSetupProblem();

// Pumps the main queue on the system clock (curl really runs) until `done`
// holds or `seconds` of real time have passed; true when `done` held.
inline bool pumpMainQueueUntil(const std::function<bool()>& done, double seconds = 10.0) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto& main = dispatch::MainQueue::shared();
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        main.advance(0.005);
    }
    main.drain();
    return true;
}

// Pumps for a while, for things that must NOT happen.
inline void pumpMainQueueFor(double seconds) {
    pumpMainQueueUntil([] { return false; }, seconds);
}

// Everything a stream delivers, and whether each event came on the main
// thread.
template <class T>
class StreamRecorder {
public:
    ::rx::Disposable subscribe(const ::rx::Observable<T>& stream) {
        return stream.subscribe(
            [this](const T& value) {
                std::lock_guard lock(mutex_);
                noteThread();
                values_.push_back(value);
            },
            [this](::rx::Error error) {
                std::lock_guard lock(mutex_);
                noteThread();
                error_ = std::move(error);
            },
            [this] {
                std::lock_guard lock(mutex_);
                noteThread();
                completed_ = true;
            });
    }

    std::vector<T> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }
    ::rx::Error error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    std::string errorMessage() const { return error() ? ::rx::errorMessage(error()) : std::string(); }
    bool completed() const {
        std::lock_guard lock(mutex_);
        return completed_;
    }
    bool ended() const {
        std::lock_guard lock(mutex_);
        return completed_ || error_;
    }
    bool allOnMainThread() const {
        std::lock_guard lock(mutex_);
        return !offMain_;
    }
    int eventCount() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    void noteThread() {
        ++events_;
        if (!dispatch::MainQueue::shared().isMainThread()) offMain_ = true;
    }

    mutable std::mutex mutex_;
    std::vector<T> values_;
    ::rx::Error error_;
    bool completed_ = false;
    bool offMain_ = false;
    int events_ = 0;
};

// Every line the logger writes while it lives (from any thread).
class LogCapture {
public:
    LogCapture() {
        foundation::Logger::shared().setSink([this](foundation::Logger::Level, std::string_view line) {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~LogCapture() { foundation::Logger::shared().setSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    bool contains(const std::string& text) const {
        for (const auto& line : lines()) {
            if (line.find(text) != std::string::npos) return true;
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace comm_test_support
