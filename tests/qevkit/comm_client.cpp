/*
 * Drives the HTTP client against a local HTTPS test server and checks how requests end: with an
 * answer, with a classified error, or by cancellation. Most tests go through commSend, which
 * starts a request and blocks until its finish handler fires, and commClientError, which turns the
 * stored exception back into a typed error. The fixture gives the shared server a default answer
 * and an empty record of received requests, so that a test can also prove that nothing was sent.
 * Tests that need a transfer to stay open hold the server's handler at an AnswerGate and release
 * it after their checks. The shared client is used by several tests, so a test that changes its
 * settings has to put them back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <system_error>
#include <vector>

#include "Manager/Communication/HTTPClient.h"
#include "Manager/Communication/HTTPClientError.h"
#include "Manager/Communication/URLRequest.h"
#include "comm_server.h"
#include "dispatch/DispatchTestSupport.h"
#include "dispatch/MainQueue.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_client_tests {

namespace fs = std::filesystem;
using comm_test_support::AnswerGate;
using comm_test_support::IssuedCertificate;
using comm_test_support::moduleServer;
using comm_test_support::TestCertificateAuthority;
using comm_test_support::TestServer;
using qev::HTTPClientError;

// Sends `url` through the module's client and waits (bounded) for the end.
std::shared_ptr<qev::DataRequest> commSend(const std::string& url, double timeout = 60.0,
                                           std::chrono::seconds limit = std::chrono::seconds(10)) {
    // `timeout` belongs to the request itself, while `limit` bounds how long this test waits. With
    // the defaults the wait gives up after 10 seconds, long before a 60 second request timeout
    // could end the request.
    auto request = qev::HTTPClient::shared().request(std::make_shared<qev::PreparedURLRequest>(
        qev::URLRequest(url, qev::URLRequest::CachePolicy::useProtocolCachePolicy, timeout)));
    // The handler shares ownership of the promise because it can still run after this function has
    // returned, when the wait below gives up first.
    auto ended = std::make_shared<std::promise<void>>();
    // The handler is attached before the request starts, so even an immediate end is reported
    // through it.
    request->onFinished([ended] { ended->set_value(); });
    request->resume();
    // This is a non-fatal check because a function that returns a value cannot use the ASSERT
    // macros. Callers get the request back even if it has not ended. The future blocks this thread
    // without running the main queue, so the finish handler must not depend on that queue.
    EXPECT_EQ(ended->get_future().wait_for(limit), std::future_status::ready) << "the request did not end";
    return request;
}

// The client's error of an ended request, if it failed with one.
std::optional<HTTPClientError> commClientError(const std::shared_ptr<qev::DataRequest>& request) {
    // No stored exception gives the same empty result as an exception of a foreign type, so a test
    // that expects success checks `request->error()` directly.
    if (!request->error()) return std::nullopt;
    try {
        // The exception is held as an exception_ptr, and rethrowing it is the way to get back its
        // concrete type. The error is then copied out, so the result does not depend on the
        // request's lifetime.
        std::rethrow_exception(request->error());
    } catch (const HTTPClientError& error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}

// Resets the shared server around each test. Handlers and received requests would otherwise carry
// over, and checks such as `receivedCount() == 0` would depend on the order in which tests run.
class CommClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, but GoogleTest still calls
        // TearDown, which is why TearDown repeats the check before it touches the server.
        ASSERT_TRUE(comm_test_support::moduleSetupProblem().empty()) << comm_test_support::moduleSetupProblem();
        // The default answer is 11 bytes of JSON with status 200. Tests that need a delay or
        // another body install their own handler over it.
        moduleServer().setHandler([](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"ok":true})", "application/json");
        });
        moduleServer().clearReceived();
    }
    void TearDown() override {
        // Dropping the handler also drops what it captured, such as a gate shared with the test
        // that just ended.
        if (comm_test_support::moduleSetupProblem().empty()) moduleServer().setHandler(nullptr);
    }
};

// Each case starts its own server with a certificate that must fail verification: one for its
// issuer, the other for its host name.
TEST_F(CommClientTest, ServersWithoutATrustedCertificateForTheHostAreRefused) {
    // A second authority that the client does not trust, and a certificate
    // from the trusted one that names another host.
    TestCertificateAuthority untrusted(comm_test_support::pkiFolder() / "untrusted", "Untrusted Test CA");
    // The first certificate names the right address but has an unknown issuer. The second has the
    // known issuer but names only other.example, while the request goes to the server's own base
    // URL. Each case therefore breaks one condition and keeps the other.
    struct Case {
        const char* name;
        IssuedCertificate certificate;
    };
    const Case cases[] = {
        {"unknown authority", untrusted.issueServerCertificate("untrusted-server", "IP:127.0.0.1,DNS:localhost")},
        {"other host name",
         comm_test_support::moduleAuthority().issueServerCertificate("other-host", "DNS:other.example")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestServer server(c.certificate);
        ASSERT_TRUE(server.isRunning());
        // The server would answer normally if it were asked, so a client that skipped verification
        // would get a response and fail the checks below.
        server.setHandler([](const httplib::Request&, httplib::Response& response) {
            response.set_content("{}", "application/json");
        });

        const auto request = commSend(server.baseURL() + "/api/users/me");
        const auto error = commClientError(request);
        ASSERT_TRUE(error);
        // The kind says that the transfer failed, and the transport failure narrows it down to
        // TLS. Both are checked because a refused connection or a timeout is a transport failure
        // too.
        EXPECT_EQ(error->kind(), HTTPClientError::Kind::sessionTaskFailed);
        EXPECT_EQ(error->transportFailure(), HTTPClientError::TransportFailure::tls) << error->what();
        EXPECT_FALSE(request->response());
        // The refusal has to come during the handshake. A count of zero shows that no request, and
        // so no header or body, reached the server's handler.
        EXPECT_EQ(server.receivedCount(), 0u);
    }
}

// The same server is reached by address and by name, so its certificate has to cover an IP entry
// as well as a DNS entry.
TEST_F(CommClientTest, TheTestAuthorityIsTrustedForBothNamesOfItsServer) {
    for (const std::string host : {"127.0.0.1", "localhost"}) {
        SCOPED_TRACE(host);
        const auto request = commSend("https://" + host + ":" + std::to_string(moduleServer().port()) + "/api/ping");
        EXPECT_FALSE(request->error());
        ASSERT_TRUE(request->response());
        EXPECT_EQ(request->response()->statusCode(), 200);
        EXPECT_EQ(request->data()->toString(), R"({"ok":true})");
        // The header is looked up in lower case, so the lookup must not depend on how the server
        // spelled the name.
        EXPECT_EQ(request->response()->value("content-type"), "application/json");
    }
}

// Covers two wrong schemes, text that is no URL, an https URL with an empty host and an empty
// string. All of them must end with invalidURL through the normal finish path, since commSend
// waits for the finish handler.
TEST_F(CommClientTest, OnlyHTTPSURLsWithAHostAreSent) {
    const std::string port = std::to_string(moduleServer().port());
    for (const std::string& url : {"http://127.0.0.1:" + port + "/api/users/me", "ftp://127.0.0.1:" + port + "/x",
                                   std::string("not a url"), std::string("https:///api"), std::string("")}) {
        SCOPED_TRACE(url);
        const auto request = commSend(url);
        const auto error = commClientError(request);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), HTTPClientError::Kind::invalidURL);
    }
    // Checked once after the loop, because the count adds up over the five URLs and the fixture
    // cleared it before the first.
    EXPECT_EQ(moduleServer().receivedCount(), 0u);
}

// Changes the CA setting of the shared client, so the order matters: rejected files first, then no
// added file, then the module's authority again for the tests that follow.
TEST_F(CommClientTest, AnAddedCAFileMustHoldACertificateAndNeverReplacesVerification) {
    const fs::path folder = comm_test_support::pkiFolder() / "bad-ca";
    fs::create_directories(folder);
    const fs::path notPEM = folder / "not-a-certificate.pem";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the client reads it.
    std::ofstream(notPEM) << "hello\n";
    auto& client = qev::HTTPClient::shared();
    // A path that does not exist and a file that holds no certificate are rejected by the call
    // itself, not later by the first request that would use them.
    EXPECT_THROW(client.setAdditionalCAFile(folder / "missing.pem"), std::invalid_argument);
    EXPECT_THROW(client.setAdditionalCAFile(notPEM), std::invalid_argument);
    // The earlier setting stays: the test server is still trusted.
    EXPECT_FALSE(commSend(moduleServer().baseURL() + "/api/ping")->error());

    // Without the added file the test authority is unknown again.
    client.setAdditionalCAFile({});
    // The result is kept and asserted only after the authority has been restored. Asserting here
    // would leave the test early on failure and let later tests run against a client that refuses
    // the test server.
    const auto error = commClientError(commSend(moduleServer().baseURL() + "/api/ping"));
    client.setAdditionalCAFile(comm_test_support::moduleAuthority().certificateFile());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->transportFailure(), HTTPClientError::TransportFailure::tls);
    EXPECT_FALSE(commSend(moduleServer().baseURL() + "/api/ping")->error());
}

TEST_F(CommClientTest, CancellingStopsATransferOnTheWire) {
    // The handler runs on a server thread and holds its own reference to the gate, so the gate
    // stays alive even if the test leaves early.
    auto gate = std::make_shared<AnswerGate>();
    moduleServer().setHandler([gate](const httplib::Request&, httplib::Response& response) {
        gate->arrive();
        gate->wait();
        response.set_content("{}", "application/json");
    });
    auto request = qev::HTTPClient::shared().request(
        std::make_shared<qev::PreparedURLRequest>(qev::URLRequest(moduleServer().baseURL() + "/api/slow")));
    auto ended = std::make_shared<std::promise<void>>();
    request->onFinished([ended] { ended->set_value(); });
    request->resume();
    // Waiting for the arrival proves that the request is with the server before it is cancelled.
    // Without this step the cancellation could win the race and test a request that was not yet
    // sent.
    ASSERT_TRUE(gate->waitForArrivals(1));
    EXPECT_EQ(qev::HTTPClient::shared().runningTransferCount(), 1u);

    const auto started = std::chrono::steady_clock::now();
    request->cancel();
    // The gate is still closed, so the end cannot come from an answer; it has to come from the
    // cancellation. The promise, the flags and the transfer count are checked before the gate
    // opens for the same reason.
    EXPECT_EQ(ended->get_future().wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_TRUE(request->isCancelled());
    EXPECT_TRUE(request->isFinished());
    EXPECT_EQ(qev::HTTPClient::shared().runningTransferCount(), 0u);
    const auto error = commClientError(request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HTTPClientError::Kind::explicitlyCancelled);
    // Lets the server's handler return, so that its thread is free again.
    gate->release();

    // Cancelling before resuming ends the request without sending it.
    auto never = qev::HTTPClient::shared().request(
        std::make_shared<qev::PreparedURLRequest>(qev::URLRequest(moduleServer().baseURL() + "/api/never")));
    // The order is the point here: resuming after a cancellation must not start the request. The
    // checks follow without a wait, so the request has to be finished by the time these two calls
    // return.
    never->cancel();
    never->resume();
    EXPECT_TRUE(never->isFinished());
    EXPECT_TRUE(never->isCancelled());
}

// The three times are chosen to tell the outcomes apart: the request allows 1 second of silence,
// the server stays silent for up to 6, and the test accepts less than 4. An end at about 1 second
// passes, while an answer after 6 seconds fails both the error check and the time check.
TEST_F(CommClientTest, ASilentServerTimesOutAfterTheRequestsIdleTime) {
    auto gate = std::make_shared<AnswerGate>();
    moduleServer().setHandler([gate](const httplib::Request&, httplib::Response& response) {
        gate->wait(std::chrono::seconds(6));
        response.set_content("{}", "application/json");
    });
    const auto started = std::chrono::steady_clock::now();
    const auto request = commSend(moduleServer().baseURL() + "/api/silent", 1.0);
    const auto took = std::chrono::steady_clock::now() - started;
    // Opened before the assertions, so that the server's handler does not sit out the rest of its
    // 6 seconds if one of them leaves the test.
    gate->release();
    const auto error = commClientError(request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->transportFailure(), HTTPClientError::TransportFailure::timeout) << error->what();
    EXPECT_LT(took, std::chrono::seconds(4));
}

TEST_F(CommClientTest, SequentialRequestsShareAConnection) {
    // A client of its own, so that no connection of another test is in its pool.
    qev::HTTPClient client;
    // The CA setting belongs to a client object, so a new client needs it too before the test
    // server's certificate verifies.
    client.setAdditionalCAFile(comm_test_support::moduleAuthority().certificateFile());
    for (const char* path : {"/api/one", "/api/two"}) {
        auto request =
            client.request(std::make_shared<qev::PreparedURLRequest>(qev::URLRequest(moduleServer().baseURL() + path)));
        auto ended = std::make_shared<std::promise<void>>();
        request->onFinished([ended] { ended->set_value(); });
        request->resume();
        // The second request starts only after the first has ended. If they overlapped, the client
        // would need a second connection and the ports would differ.
        ASSERT_EQ(ended->get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_FALSE(request->error());
    }
    const auto received = moduleServer().received();
    ASSERT_EQ(received.size(), 2u);
    // The remote port is the client's end of the connection as the server sees it. Equal ports for
    // two requests in a row mean that the connection was kept and used again.
    EXPECT_EQ(received[0].remotePort, received[1].remotePort);
}

TEST_F(CommClientTest, ARequestThatCannotBeBuiltFailsWithItsOwnError) {
    // What asURLRequest throws is the request's failure; nothing is sent.
    class BadHeaderRequest final : public qev::URLRequestConvertible {
    public:
        // Throws the client's own error type, so the test can tell an error passed through
        // unchanged from one replaced by a general kind.
        qev::URLRequest asURLRequest() const override {
            throw HTTPClientError::invalidHeader("Authorization", "the value contains a line break");
        }
    };
    auto request = qev::HTTPClient::shared().request(std::make_shared<BadHeaderRequest>());
    auto ended = std::make_shared<std::promise<void>>();
    request->onFinished([ended] { ended->set_value(); });
    request->resume();
    ASSERT_EQ(ended->get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const auto error = commClientError(request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HTTPClientError::Kind::invalidHeader);
    // No URL request was ever produced, so the request has none to show, although it finished and
    // carries an error.
    EXPECT_FALSE(request->request());
    EXPECT_EQ(moduleServer().receivedCount(), 0u);
}

TEST_F(CommClientTest, AClientShutDownEndsItsRequests) {
    auto gate = std::make_shared<AnswerGate>();
    moduleServer().setHandler([gate](const httplib::Request&, httplib::Response& response) {
        gate->arrive();
        gate->wait();
        response.set_content("{}", "application/json");
    });
    // Declared outside the block so that it outlives the client. The request must stay usable
    // after the client that made it is gone.
    std::shared_ptr<qev::DataRequest> request;
    {
        qev::HTTPClient client;
        client.setAdditionalCAFile(comm_test_support::moduleAuthority().certificateFile());
        request = client.request(
            std::make_shared<qev::PreparedURLRequest>(qev::URLRequest(moduleServer().baseURL() + "/api/slow")));
        request->resume();
        ASSERT_TRUE(gate->waitForArrivals(1));
    }
    // Opened only after the client's destructor has run. The server was still holding its answer
    // then, so the shutdown itself ended the request.
    gate->release();
    // There is no wait before this check: the client's destructor must not return until its
    // requests are finished.
    EXPECT_TRUE(request->isFinished());
    const auto error = commClientError(request);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HTTPClientError::Kind::sessionInvalidated);
}

// The size of the body, whatever the request's end.
class CommBodySizeSerializer final : public qev::DataResponseSerializerProtocol<std::size_t> {
public:
    // Ignores the error argument on purpose, so a failed request still gives a value. An error
    // seen by a completion then cannot have come from this serializer.
    std::size_t serialize(const std::optional<qev::URLRequest>&, const std::optional<qev::HTTPURLResponse>&,
                          const std::optional<foundation::Data>& data, std::exception_ptr) const override {
        return data ? data->size() : 0;
    }
};

// A request counts as background work from its start until its finish
// handlers have run: on the virtual clock, its answer lands at the moment
// it was sent, before a later timer, however long the server takes.
TEST_F(CommClientTest, AnAnswerLandsAtTheMomentTheRequestWasSentOnTheVirtualClock) {
    // The server spends 30 milliseconds of real time, but the virtual clock must not move on
    // during it.
    moduleServer().setHandler([](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        response.set_content(R"({"ok":true})", "application/json");
    });
    auto& main = dispatch::MainQueue::shared();
    // Remembers which clock was in use, so that the shared queue can be given back in the same
    // mode.
    const bool virtualClock = main.isVirtualClock();
    main.reset();
    main.useVirtualClock();
    std::vector<std::string> events;
    // Sent from inside a timer, so the moment of sending is 0.5 on the virtual clock and not its
    // start.
    main.asyncAfter(0.5, [&] {
        auto request = qev::HTTPClient::shared().request(
            std::make_shared<qev::PreparedURLRequest>(qev::URLRequest(moduleServer().baseURL() + "/api/slow")));
        request->response(dispatch::MainQueue::sharedPtr(), std::make_shared<const CommBodySizeSerializer>(),
                          [&](qev::DataResponse<std::size_t>&& result) {
                              events.push_back("answer of " + std::to_string(result.value.value_or(0)) +
                                               " bytes at " + std::to_string(main.now()));
                          });
        request->resume();
    });
    main.asyncAfter(1.0, [&] { events.push_back("timer at 1"); });
    // Advancing to 2.0 passes both timers. The queue has to wait at 0.5 for the running request;
    // if it went on, "timer at 1" would be recorded first.
    dispatch::testing::returnsOrAborts("advance", [&] { main.advance(2.0); });
    if (!virtualClock) main.useSystemClock();
    // The body {"ok":true} is 11 bytes long. The expected time goes through std::to_string as
    // well, so both sides have the same "0.500000" form.
    EXPECT_EQ(events, (std::vector<std::string>{"answer of 11 bytes at " + std::to_string(0.5), "timer at 1"}));
}

// The result of a request handed to a queue that cannot start a thread
// still reaches its completion, as that failure.
TEST_F(CommClientTest, AResultThatCannotBeHandedOverEndsWithTheFailure) {
    auto queue = std::make_shared<dispatch::testing::QueueOutOfThreads>(1);
    queue->failing = true;
    auto request = qev::HTTPClient::shared().request(
        std::make_shared<qev::PreparedURLRequest>(qev::URLRequest(moduleServer().baseURL() + "/api/users/me")));
    // Cancelling first means that the result already exists when the completion is attached, so
    // what is tested is handing it over and not a transfer.
    request->cancel();  // ended at once
    auto ended = std::make_shared<std::promise<std::exception_ptr>>();
    request->response(queue, std::make_shared<const CommBodySizeSerializer>(),
                      [ended](qev::DataResponse<std::size_t>&& result) {
                          // CommBodySizeSerializer would give 0 for a request without data, so an
                          // empty value shows that the failed handover replaced the serialized
                          // result.
                          EXPECT_FALSE(result.value);
                          ended->set_value(result.error);
                      });
    auto error = ended->get_future();
    ASSERT_EQ(error.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the completion never ran";
    const std::exception_ptr failure = error.get();
    ASSERT_TRUE(failure);
    // std::system_error is what std::thread throws when it cannot start a thread. The cancellation
    // error would be a different type, so this check tells the two failures apart.
    EXPECT_THROW(std::rethrow_exception(failure), std::system_error);
}

}  // namespace comm_client_tests
