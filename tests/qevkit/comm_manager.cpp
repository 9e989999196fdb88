/*
 * Checks the communication manager from end to end: its streams send real requests to the local
 * test server, and the tests look at both what the server received and what the subscriber got.
 * Results are delivered on the main queue, so the test thread has to pump that queue; runToEnd
 * subscribes a StreamRecorder and pumps until the stream ends. answerWith turns a CommAnswer into
 * a server response, including a connection that breaks off mid-body. The access token, the main
 * queue, the server and the loading indicator are shared between tests, so the fixture resets the
 * first three and lets running transfers drain before the next test. Tests about overlap or
 * cancellation use gates in the handler to fix the order of events.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Manager/Communication/APIRouter.h"
#include "Manager/Communication/CommunicationManager.h"
#include "Manager/Communication/HTTPClient.h"
#include "Manager/UserManager.h"
#include "Model/ErrorResponse.h"
#include "Model/User.h"
#include "comm_server.h"
#include "foundation/Application.h"
#include "foundation/Error.h"
#include "gfx/Image.h"
#include "rx/DisposeBag.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_manager_tests {

namespace fs = std::filesystem;
using comm_test_support::AnswerGate;
using comm_test_support::LogCapture;
using comm_test_support::moduleServer;
using comm_test_support::pumpMainQueueFor;
using comm_test_support::pumpMainQueueUntil;
using comm_test_support::StreamRecorder;
using qev::CommunicationManager;
using qev::User;

// How the server answers one request.
struct CommAnswer {
    // The defaults describe a successful answer with an empty body. The cases below rely on the
    // field order, since they fill this struct by position: {200, "", true} is a dropped
    // connection.
    int status = 200;
    std::string body;
    bool dropConnection = false;  // headers promise more than is sent, then the connection closes
};

// Runs on a server thread, so it works only on its arguments and touches no test state.
void answerWith(const CommAnswer& answer, httplib::Response& response) {
    response.status = answer.status;
    if (answer.dropConnection) {
        // Announces 1000 bytes but writes only the 6 of {"id": before it gives up. The client has
        // then seen a valid status line and headers, so the failure has to be noticed while the
        // body is read.
        response.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
            sink.write("{\"id\":", 6);
            return false;  // abort: the connection closes mid-body
        });
        return;
    }
    // rfind with position 0 tests for a prefix without searching the rest of the text. A body such
    // as "<html>" is sent as text/html, and anything else, the empty body included, as JSON.
    const std::string type = answer.body.rfind("<", 0) == 0 ? "text/html" : "application/json";
    response.set_content(answer.body, type.c_str());
}

// Gives the id as an optional, so a user decoded without an id can be compared as std::nullopt
// instead of being skipped.
std::optional<std::int64_t> commUserID(const User& user) {
    return user.id();
}

// A small picture to upload.
gfx::Image commTestPicture() {
    // Four bytes for each of 8 x 6 pixels make 192 bytes, the size that matches the dimensions
    // passed to fromRGBA.
    std::vector<std::uint8_t> rgba(8 * 6 * 4);
    // The cast wraps at 256, for example 37 * 7 = 259 becomes 3. The pattern is the same on each
    // call, so separately built pictures are equal.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7);
    return gfx::Image::fromRGBA(8, 6, rgba);
}

// Puts the shared state into a known condition before each test and drains it afterwards. A
// transfer or queued block left over from one test could otherwise add requests, log lines or
// indicator changes to the next.
class CommManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Setting a token writes it to the store, which opens here unless
        // an earlier test opened it elsewhere.
        const fs::path home = fs::path(QEV_TEST_OUTPUT_DIR) / "comm" / "home";
        // The directory is created before it is announced as the home directory, so it exists when
        // the store first opens there.
        fs::create_directories(home);
        foundation::Application::setHomeDirectory(home);
    }
    static void TearDownTestSuite() { foundation::Application::setHomeDirectory({}); }

    void SetUp() override {
        ASSERT_TRUE(comm_test_support::moduleSetupProblem().empty()) << comm_test_support::moduleSetupProblem();
        dispatch::MainQueue::shared().reset();
        // These tests wait for a real server, so the queue has to follow real time. An earlier
        // test may have left it on the virtual clock.
        dispatch::MainQueue::shared().useSystemClock();
        moduleServer().setHandler(nullptr);
        moduleServer().clearReceived();
        // Starts without a token, so a test sees an Authorization header only if it set a token
        // itself.
        qev::UserManager::shared().setAccessToken(std::nullopt);
    }

    void TearDown() override {
        // SetUp stops at its assertion when the module could not be set up, and TearDown runs all
        // the same. Without this return it would use a server that is not there.
        if (!comm_test_support::moduleSetupProblem().empty()) return;
        moduleServer().setHandler(nullptr);
        // The order matters: the transfers must end first, then the short pump runs what they
        // queued, and only then are the token and the queue reset. Resetting the queue earlier
        // would let a late transfer queue work for the next test. The wait is bounded at 10
        // seconds so that a stuck transfer cannot hang the run.
        pumpMainQueueUntil([] { return qev::HTTPClient::shared().runningTransferCount() == 0; }, 10.0);
        pumpMainQueueFor(0.02);
        qev::UserManager::shared().setAccessToken(std::nullopt);
        dispatch::MainQueue::shared().reset();
    }

    // The answer is copied into the handler, because callers often pass a temporary and the
    // handler is called later on a server thread.
    static void answerAll(const CommAnswer& answer) {
        moduleServer().setHandler(
            [answer](const httplib::Request&, httplib::Response& response) { answerWith(answer, response); });
    }

    // The recorder has to be a fresh one, since ended() would be true at once for a recorder that
    // has already seen an end.
    template <class T>
    static void runToEnd(StreamRecorder<T>& recorder, const rx::Observable<T>& stream) {
        recorder.subscribe(stream);
        // Pumping is what makes progress possible here; a plain blocking wait would keep the
        // results from being delivered on this thread. A stream that does not end is a non-fatal
        // failure, so the caller's own checks still run and show how far it got.
        EXPECT_TRUE(pumpMainQueueUntil([&] { return recorder.ended(); })) << "the pipeline did not end";
        // Pumps a little longer after the end, so that an event wrongly sent after completion is
        // still recorded.
        pumpMainQueueFor(0.01);
    }
};

// The token decides over two headers: with one, both Authorization and Content-Type are sent;
// without one, neither is.
TEST_F(CommManagerTest, MyInfoGoesOutWithOrWithoutTheBearerToken) {
    struct Case {
        const char* name;
        std::optional<std::string> token;
    };
    const Case cases[] = {{"with token", "tok-12.ab_C"}, {"without token", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, because the fixture clears the record once per test and the check
        // below expects exactly one request.
        moduleServer().clearReceived();
        // The token is set before the stream is created and subscribed, so the request built from
        // it sees the value of this case.
        qev::UserManager::shared().setAccessToken(c.token);
        answerAll({200, R"({"id":42})"});

        StreamRecorder<User> recorder;
        runToEnd(recorder, CommunicationManager::shared().myInfo());

        ASSERT_EQ(recorder.values().size(), 1u);
        EXPECT_EQ(recorder.values()[0].id(), 42);
        EXPECT_TRUE(recorder.completed());
        const auto received = moduleServer().received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, "GET");
        // Compares the whole target, so a change in the path, the query or the encoding of the
        // asterisk shows up.
        EXPECT_EQ(received[0].target, "/api/users/me?all=*");
        if (c.token) {
            EXPECT_EQ(received[0].header("Authorization"), "Bearer " + *c.token);
            EXPECT_EQ(received[0].header("Content-Type"), "application/json");
        } else {
            // Checks that the header is absent, not merely empty: an Authorization header without
            // a token would be a different request.
            EXPECT_FALSE(received[0].hasHeader("Authorization"));
            EXPECT_FALSE(received[0].hasHeader("Content-Type"));
        }
        EXPECT_TRUE(received[0].body.empty());
    }
}

// Runs each answer through the plain and the validating pipeline. Three outcomes are possible: a
// value and completion, completion without a value, or the mapper's error.
TEST_F(CommManagerTest, WhatReachesTheSubscriberForEachAnswer) {
    // Reads as follows in the table: {{7}} is one user with id 7, {{std::nullopt}} is one user
    // without an id, {} is completion with no value, and {{}, true} is an error with no value.
    struct Expected {
        std::vector<std::optional<std::int64_t>> ids;
        bool error = false;  // the mapper's error reaches the subscriber
    };
    struct Case {
        const char* name;
        CommAnswer answer;
        Expected request;
        Expected validated;
        const char* printed;  // a line the console must show, or nullptr
    };
    const char* envelope =
        R"({"data":null,"error":{"status":401,"name":"Unauthorized","message":"token expired","details":{}}})";
    // The status alone does not stop the plain pipeline: the 500 object still gives user 9, and
    // the 401 envelope gives a user without an id. The validating pipeline drops both and
    // completes. Empty bodies differ by status: with 204 the plain pipeline reaches the mapper and
    // fails there, while with 200 the serializer rejects the body and the stream just completes.
    // Valid JSON that is not an object fails in the mapper on either path when the status is 200.
    const Case cases[] = {
        {"200 object", {200, R"({"id":7})"}, {{7}}, {{7}}, nullptr},
        {"401 error envelope",
         {401, envelope},
         {{std::nullopt}},
         {},
         "QEVValidate: dropped a response with status 401"},
        {"500 object", {500, R"({"id":9})"}, {{9}}, {}, nullptr},
        {"204 empty", {204, ""}, {{}, true}, {}, nullptr},
        {"200 empty", {200, ""}, {}, {}, "input data was nil or zero length"},
        {"200 HTML", {200, "<html><body>Maintenance</body></html>"}, {}, {}, "JSON could not be serialized"},
        {"200 number", {200, "42"}, {{}, true}, {{}, true}, nullptr},
        {"200 true", {200, "true"}, {{}, true}, {{}, true}, nullptr},
        {"200 text", {200, R"("hello")"}, {{}, true}, {{}, true}, nullptr},
        {"200 malformed", {200, R"({"id":)"}, {}, {}, "JSON could not be serialized"},
        {"200 array", {200, R"([{"id":1}])"}, {{}, true}, {{}, true}, nullptr},
        {"dropped connection", {200, "", true}, {}, {}, "responsQEVJSON: transport error (connection)"},
    };
    for (const Case& c : cases) {
        for (const bool validating : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (validating ? " / requestWithValidation" : " / request"));
            answerAll(c.answer);
            // Created anew for each run, so a line printed by an earlier case cannot satisfy this
            // one.
            LogCapture log;
            auto& manager = CommunicationManager::shared();
            // Both calls give the same stream type, so the rest of the loop is shared and only the
            // expectation differs.
            const auto stream = validating ? manager.requestWithValidation<User>(qev::APIRouter::myInfo(), nullptr)
                                           : manager.request<User>(qev::APIRouter::myInfo(), nullptr);
            StreamRecorder<User> recorder;
            runToEnd(recorder, stream);

            const Expected& expected = validating ? c.validated : c.request;
            std::vector<std::optional<std::int64_t>> ids;
            for (const User& user : recorder.values()) ids.push_back(commUserID(user));
            EXPECT_EQ(ids, expected.ids);
            EXPECT_EQ(static_cast<bool>(recorder.error()), expected.error) << recorder.errorMessage();
            // An error and a completion exclude each other, so exactly one of the two has to be
            // seen.
            EXPECT_EQ(recorder.completed(), !expected.error);
            if (expected.error) {
                EXPECT_NE(recorder.errorMessage().find("expected a JSON object"), std::string::npos);
            }
            EXPECT_TRUE(recorder.allOnMainThread());
            // A line that starts with QEVValidate comes from the validating pipeline, so it is
            // expected only there. For the 401 envelope the plain run therefore skips the log
            // check, while "200 HTML" checks its line in both runs.
            const bool printedHere = c.printed && (validating || std::string(c.printed).rfind("QEVValidate", 0) != 0);
            if (printedHere) {
                EXPECT_TRUE(log.contains(c.printed)) << c.printed;
            }
        }
    }
}

// The plain pipeline does not look at the status, so a 401 body can be decoded when the caller
// asks for the error type.
TEST_F(CommManagerTest, ErrorEnvelopeDecodesThroughThePlainPipeline) {
    answerAll({401, R"({"error":{"status":401,"name":"Unauthorized","message":"token expired"}})"});
    StreamRecorder<qev::ErrorResponse> recorder;
    runToEnd(recorder, CommunicationManager::shared().request<qev::ErrorResponse>(qev::APIRouter::myInfo(), nullptr));
    ASSERT_EQ(recorder.values().size(), 1u);
    EXPECT_EQ(recorder.values()[0].error().status, 401);
    EXPECT_EQ(recorder.values()[0].error().name, "Unauthorized");
    // This envelope has no "data" key at all, unlike the one with an explicit null above, and must
    // decode to an empty value instead of failing.
    EXPECT_EQ(recorder.values()[0].data(), std::nullopt);
}

TEST_F(CommManagerTest, UploadSendsTheJPEGAsTheFilesPart) {
    const gfx::Image picture = commTestPicture();
    // Encoded here at quality 1.0 to get the expected bytes. The comparison at the end holds only
    // if the upload encodes the same picture with the same quality.
    const std::vector<std::uint8_t> jpeg = picture.jpegData(1.0);
    for (const bool withToken : {true, false}) {
        SCOPED_TRACE(withToken ? "with token" : "without token");
        moduleServer().clearReceived();
        qev::UserManager::shared().setAccessToken(withToken ? std::optional<std::string>("up-tok") : std::nullopt);
        // Two elements, so that the check on id 1 can show which one is taken and that the second
        // does not arrive as another value.
        answerAll({200, R"([{"id":1},{"id":2}])"});

        StreamRecorder<User> recorder;
        runToEnd(recorder,
                 CommunicationManager::shared().upload<User>(qev::APIRouter::uploadProfile(picture), nullptr));

        ASSERT_EQ(recorder.values().size(), 1u);
        EXPECT_EQ(recorder.values()[0].id(), 1);  // the first element only
        EXPECT_TRUE(recorder.completed());
        const auto received = moduleServer().received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].method, "POST");
        EXPECT_EQ(received[0].target, "/api/upload");
        // Only the start is compared, because the text after "boundary=" is chosen for the
        // request. It must be multipart with and without a token, so the JSON content type that
        // goes with a token elsewhere must not replace it.
        EXPECT_EQ(received[0].header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
        if (withToken) {
            EXPECT_EQ(received[0].header("Authorization"), "Bearer up-tok");
        } else {
            EXPECT_FALSE(received[0].hasHeader("Authorization"));
        }
        // Exactly one part is allowed, and the lookup result is asserted before it is
        // dereferenced.
        ASSERT_EQ(received[0].files.size(), 1u);
        const auto part = received[0].files.find("files");
        ASSERT_NE(part, received[0].files.end());
        EXPECT_EQ(part->second.filename, "profile.jpeg");
        EXPECT_EQ(part->second.content_type, "image/jpeg");
        // A byte-for-byte comparison, which would also catch line ending changes or a cut at a
        // zero byte, both easy to cause when binary data travels as a string.
        EXPECT_EQ(part->second.content, std::string(jpeg.begin(), jpeg.end()));
    }
}

// Separates two ways to end without a user. With status 200 and valid JSON that is not a usable
// array, the subscriber gets an error; with a status of 401 or 500, or a body that is not JSON,
// the stream completes quietly.
TEST_F(CommManagerTest, UploadAnswersThatAreNotAUsableArray) {
    struct Case {
        const char* name;
        CommAnswer answer;
        // True if the subscriber must receive the structure error, false if the stream must
        // complete without a value or an error.
        bool structureError;
    };
    const Case cases[] = {
        {"200 object", {200, R"({"id":1})"}, true},
        {"200 empty array", {200, "[]"}, true},
        {"200 number", {200, "5"}, true},
        {"401 array", {401, R"([{"id":1}])"}, false},
        {"500 array", {500, R"([{"id":1}])"}, false},
        {"200 HTML", {200, "<p>oops</p>"}, false},
    };
    const gfx::Image picture = commTestPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerAll(c.answer);
        StreamRecorder<User> recorder;
        runToEnd(recorder,
                 CommunicationManager::shared().upload<User>(qev::APIRouter::uploadProfile(picture), nullptr));
        EXPECT_TRUE(recorder.values().empty());
        if (c.structureError) {
            ASSERT_TRUE(recorder.error());
            try {
                // Rethrown to reach the concrete type, whose domain, code and user info are all
                // part of what callers can see. The catch-all turns an error of another type into
                // a readable failure instead of letting it escape the test.
                std::rethrow_exception(recorder.error());
            } catch (const foundation::Error& error) {
                EXPECT_EQ(error.domain(), "is not available structure");
                EXPECT_EQ(error.code(), -1);
                EXPECT_TRUE(error.userInfo().empty());
            } catch (...) {
                ADD_FAILURE() << "another error: " << recorder.errorMessage();
            }
        } else {
            EXPECT_FALSE(recorder.error()) << recorder.errorMessage();
            EXPECT_TRUE(recorder.completed());
        }
        EXPECT_TRUE(recorder.allOnMainThread());
    }
}

TEST_F(CommManagerTest, UploadWithoutAFormSendsNothing) {
    struct Case {
        const char* name;
        qev::APIRouter router;
    };
    // One router has no form to upload, and the other has a picture without pixels. Both must end
    // the same way: completion, no value, no error.
    const Case cases[] = {{"my info", qev::APIRouter::myInfo()}, {"empty picture", qev::APIRouter::uploadProfile({})}};
    answerAll({200, R"([{"id":1}])"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StreamRecorder<User> recorder;
        runToEnd(recorder, CommunicationManager::shared().upload<User>(c.router, nullptr));
        EXPECT_TRUE(recorder.values().empty());
        EXPECT_TRUE(recorder.completed());
    }
    // A request sent by mistake may reach the server only after the stream has completed. Pumping
    // a little longer gives it time to be counted.
    pumpMainQueueFor(0.05);
    EXPECT_EQ(moduleServer().receivedCount(), 0u);
}

// One upload stream is subscribed twice. Each subscription must send its own request, and the
// indicator must treat the overlapping pair as a single period of loading.
TEST_F(CommManagerTest, EachSubscriptionUploadsTheSameBytesAndIsCounted) {
    auto gate = std::make_shared<AnswerGate>();
    moduleServer().setHandler([gate](const httplib::Request&, httplib::Response& response) {
        gate->arrive();
        gate->wait();
        answerWith({200, R"([{"id":3}])"}, response);
    });
    auto& manager = CommunicationManager::shared();
    std::vector<bool> loading;
    // Ends the watch before `loading` goes, even when an assertion leaves early.
    rx::DisposeBag watchingBag;
    manager.indicator()->asSharedSequence().drive([&](bool value) { loading.push_back(value); }).disposed(watchingBag);

    const auto upload = manager.upload<User>(qev::APIRouter::uploadProfile(commTestPicture()), nullptr);
    StreamRecorder<User> first, second;
    first.subscribe(upload);
    second.subscribe(upload);
    // Both requests have to be at the gate before it opens. If the first could finish before the
    // second began, the indicator might go off in between and record extra changes.
    EXPECT_TRUE(gate->waitForArrivals(2));
    // Lets the "on" value reach the watcher while the answers are still held back, so that a fast
    // finish cannot hide it.
    EXPECT_TRUE(pumpMainQueueUntil([&] { return !loading.empty() && loading.back(); }));
    gate->release();
    EXPECT_TRUE(pumpMainQueueUntil([&] { return first.ended() && second.ended(); }));
    // The indicator may change a moment after the streams end, so it gets its own wait before the
    // recorded values are compared.
    EXPECT_TRUE(pumpMainQueueUntil([&] { return !loading.back(); }));

    // The first false is the state at the time of watching. A list with true twice would mean that
    // each request was reported separately.
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
    const auto received = moduleServer().received();
    ASSERT_EQ(received.size(), 2u);
    // Asserted before the lookups below, which dereference the result of find() directly.
    ASSERT_EQ(received[0].files.count("files"), 1u);
    ASSERT_EQ(received[1].files.count("files"), 1u);
    EXPECT_EQ(received[0].files.find("files")->second.content, received[1].files.find("files")->second.content);
    EXPECT_EQ(first.values().size(), 1u);
    EXPECT_EQ(second.values().size(), 1u);
}

// Uses one gate per request, so the first can finish while the second is still running.
TEST_F(CommManagerTest, OverlappingRequestsTurnTheIndicatorOnOnceAndOffOnce) {
    auto firstGate = std::make_shared<AnswerGate>();
    auto secondGate = std::make_shared<AnswerGate>();
    auto arrived = std::make_shared<std::atomic<int>>(0);
    moduleServer().setHandler([firstGate, secondGate, arrived](const httplib::Request&, httplib::Response& response) {
        // fetch_add returns the count before the addition, so the first request gets 0 and the
        // first gate, and the next one gets 1 and the second gate. The counter is atomic because
        // the handlers run on server threads at the same time.
        const auto gate = arrived->fetch_add(1) == 0 ? firstGate : secondGate;
        gate->arrive();
        gate->wait();
        answerWith({200, R"({"id":1})"}, response);
    });
    auto& manager = CommunicationManager::shared();
    std::vector<bool> loading;
    rx::DisposeBag watchingBag;
    manager.indicator()->asSharedSequence().drive([&](bool value) { loading.push_back(value); }).disposed(watchingBag);

    StreamRecorder<User> a, b;
    a.subscribe(manager.myInfo());
    // The second request starts only after the first has arrived. Otherwise the server could see
    // them in the other order, and releasing the first gate would end `b` instead of `a`.
    EXPECT_TRUE(firstGate->waitForArrivals(1));
    b.subscribe(manager.requestWithValidation<User>(qev::APIRouter::myInfo(), nullptr));
    EXPECT_TRUE(secondGate->waitForArrivals(1));
    firstGate->release();
    EXPECT_TRUE(pumpMainQueueUntil([&] { return a.ended(); }));
    // Gives a wrong "off" value time to appear before the list is compared.
    pumpMainQueueFor(0.05);
    EXPECT_EQ(loading, (std::vector<bool>{false, true}));  // the second still runs
    secondGate->release();
    EXPECT_TRUE(pumpMainQueueUntil([&] { return b.ended() && !loading.back(); }));
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
}

// Disposes the subscription while the server holds its answer, so neither the indicator nor the
// transfer can have been ended by a response.
TEST_F(CommManagerTest, DisposingMidFlightCancelsTheRequestAndEndsItsCount) {
    auto gate = std::make_shared<AnswerGate>();
    moduleServer().setHandler([gate](const httplib::Request&, httplib::Response& response) {
        gate->arrive();
        gate->wait();
        answerWith({200, R"({"id":5})"}, response);
    });
    auto& manager = CommunicationManager::shared();
    std::vector<bool> loading;
    rx::DisposeBag watchingBag;
    manager.indicator()->asSharedSequence().drive([&](bool value) { loading.push_back(value); }).disposed(watchingBag);

    StreamRecorder<User> recorder;
    // Kept so that the test can end this subscription by hand in the middle of the request.
    rx::Disposable subscription = recorder.subscribe(manager.myInfo());
    ASSERT_TRUE(gate->waitForArrivals(1));
    // The indicator has to be seen on before the disposal, or the wait for it to go off would be
    // met by the initial false and prove nothing.
    EXPECT_TRUE(pumpMainQueueUntil([&] { return !loading.empty() && loading.back(); }));
    EXPECT_EQ(qev::HTTPClient::shared().runningTransferCount(), 1u);

    subscription.dispose();
    // The server has not answered: the count and the transfer end at once.
    EXPECT_TRUE(pumpMainQueueUntil([&] { return !loading.back(); }, 1.0));
    EXPECT_TRUE(pumpMainQueueUntil([] { return qev::HTTPClient::shared().runningTransferCount() == 0; }, 1.0));
    // Still one arrival: the cancellation must not be taken for a failure that is worth another
    // attempt.
    EXPECT_EQ(gate->arrivals(), 1);

    gate->release();
    // The server now answers a request that nobody waits for. The pump gives a late answer the
    // chance to appear, and the zero event count shows that neither a value nor a completion
    // reached the subscriber.
    pumpMainQueueFor(0.2);
    EXPECT_EQ(recorder.eventCount(), 0);
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false}));
}

TEST_F(CommManagerTest, TheConsoleNeverShowsBodiesOrTheToken) {
    // Two different marker strings, so a failure shows whether the token or a body got into the
    // log. The token is set before the requests, so it travels in their headers.
    const std::string token = "TOKEN-SECRET-5e1f";
    const std::string secret = "BODY-SECRET-9a7c";
    qev::UserManager::shared().setAccessToken(token);
    // Places the marker in the spots that different code paths handle: a decoded object, an error
    // message, an HTML page and JSON that breaks off inside a string. The last two matter because
    // a parse error could easily quote the text it failed on.
    const CommAnswer answers[] = {
        {200, R"({"id":1,"note":")" + secret + R"("})"},
        {401, R"({"error":{"status":401,"name":"Unauthorized","message":")" + secret + R"("}})"},
        {200, "<html>" + secret + "</html>"},
        {200, R"({"note":")" + secret},
    };
    // One capture spans all the requests below, so the final loop covers the plain, the validating
    // and the upload pipelines together.
    LogCapture log;
    for (const CommAnswer& answer : answers) {
        answerAll(answer);
        StreamRecorder<User> plain, validated;
        runToEnd(plain, CommunicationManager::shared().myInfo());
        runToEnd(validated,
                 CommunicationManager::shared().requestWithValidation<User>(qev::APIRouter::myInfo(), nullptr));
    }
    answerAll({200, "[" + std::string(R"({"id":2,"s":")") + secret + "\"}]"});
    StreamRecorder<User> uploaded;
    runToEnd(uploaded,
             CommunicationManager::shared().upload<User>(qev::APIRouter::uploadProfile(commTestPicture()), nullptr));

    // The traces are there, with their labels, kinds of events and sizes.
    EXPECT_TRUE(log.contains("CommunicationManager:40 (request(_:interceptor:)) -> Event next(request #"));
    // The first answer has the members "id" and "note", which gives the 2 in this line. The log
    // describes the shape of the JSON in place of its content.
    EXPECT_TRUE(log.contains(
        "CommunicationManager:42 (request(_:interceptor:)) -> Event next(status 200, JSON object of 2 members)"));
    EXPECT_TRUE(log.contains("CommunicationManager:51 (requestWithValidation(_:interceptor:))"));
    EXPECT_TRUE(log.contains("CommunicationManager:54 (requestWithValidation(_:interceptor:))"));
    EXPECT_TRUE(log.contains("CommunicationManager:65 (upload(_:interceptor:))"));
    EXPECT_TRUE(log.contains(
        "CommunicationManager:68 (upload(_:interceptor:)) -> Event next(status 200, JSON array of 1 element)"));
    EXPECT_TRUE(log.contains("JSON could not be serialized (status 200"));
    // The checks above show that the log is not empty, without which this loop could pass by
    // having nothing to look at.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(CommManagerTest, ATokenWithALineBreakNeverReachesAHeader) {
    // Covers CR LF, a lone LF and a lone CR, since a check for one form would let the others
    // through.
    const std::string tokens[] = {"abc\r\nX-Injected: 1", "abc\nX-Injected: 1", "abc\rX-Injected: 1"};
    for (const std::string& token : tokens) {
        moduleServer().clearReceived();
        qev::UserManager::shared().setAccessToken(token);
        answerAll({200, R"({"id":1})"});
        LogCapture log;
        StreamRecorder<User> fetched, uploaded;
        // Fetch and upload are both tried, because they set their headers on different routes: one
        // sends JSON headers, the other a multipart form.
        runToEnd(fetched, CommunicationManager::shared().myInfo());
        runToEnd(uploaded, CommunicationManager::shared().upload<User>(qev::APIRouter::uploadProfile(commTestPicture()),
                                                                       nullptr));
        // The failure stays inside the pipeline: the subscriber sees a completion without a value,
        // and the cause is found in the log.
        for (const auto* recorder : {&fetched, &uploaded}) {
            EXPECT_TRUE(recorder->values().empty());
            EXPECT_TRUE(recorder->completed());
        }
        EXPECT_TRUE(log.contains("responsQEVJSON: invalid header Authorization"));
        // The log may name the header but must not repeat its value, so the text after the line
        // break may not appear in it.
        for (const std::string& line : log.lines()) EXPECT_EQ(line.find("X-Injected"), std::string::npos) << line;
        pumpMainQueueFor(0.05);
        EXPECT_EQ(moduleServer().receivedCount(), 0u);
    }
}

// Adds an attempt number to each request and asks for one retry after a
// transport failure.
class CommRetryOnceInterceptor final : public qev::RequestInterceptor {
public:
    // The counter goes up before it is written, so the first attempt carries "1" and a retry
    // carries "2". The header shows the server which attempts went through adapt.
    qev::URLRequest adapt(qev::URLRequest request) override {
        request.setValue(std::to_string(++attempts), "X-Attempt");
        return request;
    }
    qev::RetryResult retry(const qev::DataRequest& request, const qev::HTTPClientError& error) override {
        lastFailure = error.kind();
        // The count is 0 after the first failure, which asks for another attempt in 0.05 seconds.
        // After a second failure it is no longer 0, so the retries stop.
        return request.retryCount() == 0 ? qev::RetryResult::retryWithDelay(0.05) : qev::RetryResult::doNotRetry();
    }
    std::atomic<int> attempts{0};
    // Starts with a kind that the test does not expect, so the later check passes only if retry()
    // was really called.
    std::atomic<qev::HTTPClientError::Kind> lastFailure{qev::HTTPClientError::Kind::invalidURL};
};

TEST_F(CommManagerTest, TheInterceptorAdaptsEachAttemptAndDecidesOnRetries) {
    auto served = std::make_shared<std::atomic<int>>(0);
    moduleServer().setHandler([served](const httplib::Request&, httplib::Response& response) {
        // The first request gets the broken connection and later ones a full answer. The choice is
        // made by arrival, so it does not depend on the attempt header.
        answerWith(served->fetch_add(1) == 0 ? CommAnswer{200, "", true} : CommAnswer{200, R"({"id":11})"}, response);
    });
    auto interceptor = std::make_shared<CommRetryOnceInterceptor>();
    StreamRecorder<User> recorder;
    runToEnd(recorder, CommunicationManager::shared().request<User>(qev::APIRouter::myInfo(), interceptor));

    // One value for two requests: the failed first attempt must leave no trace in the stream.
    ASSERT_EQ(recorder.values().size(), 1u);
    EXPECT_EQ(recorder.values()[0].id(), 11);
    EXPECT_EQ(interceptor->lastFailure.load(), qev::HTTPClientError::Kind::sessionTaskFailed);
    const auto received = moduleServer().received();
    ASSERT_EQ(received.size(), 2u);
    // The values 1 and 2 show that the retry was adapted again. A request sent again as it was
    // would carry "1" twice.
    EXPECT_EQ(received[0].header("X-Attempt"), "1");
    EXPECT_EQ(received[1].header("X-Attempt"), "2");
}

}  // namespace comm_manager_tests
