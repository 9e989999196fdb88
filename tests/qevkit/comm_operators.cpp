/*
 * Checks the stream operators that turn a server response into a model: filtering by status,
 * decoding a body, unwrapping an array and swallowing request failures. Most cases push hand-built
 * response pairs through one operator into a StreamRecorder, then read back its values, error and
 * completion. One case instead sends a request to the module's test server and follows the
 * serialized value from the background to the main thread. The main queue is shared by the whole
 * process, so the fixture resets it before each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Manager/Communication/DataRequest.h"
#include "Manager/Communication/HTTPClient.h"
#include "Model/ErrorResponse.h"
#include "Model/User.h"
#include "Util/ResponseOperators/ResponseOperators.h"
#include "comm_server.h"
#include "foundation/Error.h"
#include "rx/Just.h"
#include "rx/Observable.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comm_operators_tests {

using comm_test_support::LogCapture;
using comm_test_support::StreamRecorder;
using qev::HTTPURLResponse;
using qev::ResponsePair;
using qev::User;

// The URL is fixed because the operators are tested on status and body alone. The JSON is taken by
// value and moved into the pair, so a temporary body is not copied here.
ResponsePair commPair(int status, nlohmann::json json) {
    return ResponsePair(HTTPURLResponse("https://api.example/api/users/me", status), std::move(json));
}

class CommOperatorsTest : public ::testing::Test {
protected:
    void SetUp() override { dispatch::MainQueue::shared().reset(); }
};

TEST_F(CommOperatorsTest, ValidateKeepsOnlyStatus200) {
    // Must exist before the subscription, because the operator logs while the stream runs.
    LogCapture log;
    std::vector<ResponsePair> pairs;
    // Two of these six pass: 201 and 204 are success codes too, yet they are dropped like 401 and
    // 500. A dropped response does not end the stream, which still reaches the last 200 and
    // completes.
    for (int status : {200, 201, 204, 401, 500, 200}) pairs.push_back(commPair(status, {{"status", status}}));
    StreamRecorder<ResponsePair> kept;
    kept.subscribe(rx::from(pairs) | qev::QEVValidate());
    ASSERT_EQ(kept.values().size(), 2u);
    for (const auto& pair : kept.values()) EXPECT_EQ(pair.first.statusCode(), 200);
    EXPECT_TRUE(kept.completed());
    EXPECT_TRUE(log.contains("QEVValidate: dropped a response with status 401 (unauthorized)"));

    StreamRecorder<HTTPURLResponse> responses;
    // The operator also works on a stream of bare responses without a body. The 500 comes first,
    // to show that the 200 behind it still gets through.
    responses.subscribe(rx::from(std::vector<HTTPURLResponse>{{"https://a.example", 500}, {"https://a.example", 200}}) |
                        qev::QEVValidate());
    // Fatal on a mismatch, since the next line indexes the first element.
    ASSERT_EQ(responses.values().size(), 1u);
    EXPECT_EQ(responses.values()[0].statusCode(), 200);

    // Errors pass unchanged.
    StreamRecorder<ResponsePair> failed;
    failed.subscribe(rx::error<ResponsePair>(rx::makeError(std::runtime_error("upstream"))) | qev::QEVValidate());
    EXPECT_EQ(failed.errorMessage(), "upstream");
}

// Decoding reads the body and ignores the status, so a 500 with an id still yields a user. A chain
// that must not build models from error bodies needs QEVValidate ahead of decode. The second body
// has no id, which leaves the member empty instead of failing the stream.
TEST_F(CommOperatorsTest, DecodeBuildsTheModelWhateverTheStatus) {
    StreamRecorder<User> users;
    users.subscribe(rx::from(std::vector<ResponsePair>{commPair(500, {{"id", 3}}), commPair(401, {{"name", "x"}})}) |
                    qev::decode<User>());
    ASSERT_EQ(users.values().size(), 2u);
    EXPECT_EQ(users.values()[0].id(), 3);
    EXPECT_EQ(users.values()[1].id(), std::nullopt);

    StreamRecorder<qev::OK> acknowledged;
    // A member of the wrong type, unlike an absent one, is an error: nothing is emitted and the
    // message quotes the key.
    acknowledged.subscribe(rx::just(commPair(200, {{"ok", "yes"}})) | qev::decode<qev::OK>());
    EXPECT_TRUE(acknowledged.values().empty());
    EXPECT_NE(acknowledged.errorMessage().find("\"ok\""), std::string::npos);
}

// One response gives one model: from two elements only the user with id 1 comes out, and the
// second is ignored without an error.
TEST_F(CommOperatorsTest, DecodeWeirdStructureTakesTheFirstElementOfAnArray) {
    StreamRecorder<User> first;
    first.subscribe(rx::just(commPair(200, nlohmann::json::parse(R"([{"id":1},{"id":2}])"))) |
                    qev::decodeWeirdStructure<User>());
    ASSERT_EQ(first.values().size(), 1u);
    EXPECT_EQ(first.values()[0].id(), 1);
    EXPECT_TRUE(first.completed());

    // None of these bodies has a first element to take. The bare object is refused as well,
    // although plain decode would accept it.
    for (const char* json : {"[]", R"({"id":1})", "7", "null"}) {
        StreamRecorder<User> failed;
        failed.subscribe(rx::just(commPair(200, nlohmann::json::parse(json))) | qev::decodeWeirdStructure<User>());
        // Has to stop the test here, because rethrowing a null exception pointer is undefined.
        ASSERT_TRUE(failed.error()) << json;
        // Rethrowing is how the stored exception gets its type back, so that domain and code can
        // be compared. Any other type lands in the last handler and is reported with the body that
        // caused it.
        try {
            std::rethrow_exception(failed.error());
        } catch (const foundation::Error& error) {
            EXPECT_EQ(error.domain(), "is not available structure");
            EXPECT_EQ(error.code(), -1);
        } catch (...) {
            ADD_FAILURE() << json << ": " << failed.errorMessage();
        }
    }

    // An array whose first element is not an object: the mapper's error.
    StreamRecorder<User> mapped;
    // The array itself is acceptable, so the failure comes one step later, from mapping "x". The
    // operator does not move on to the valid object behind it.
    mapped.subscribe(rx::just(commPair(200, nlohmann::json::parse(R"(["x",{"id":1}])"))) |
                     qev::decodeWeirdStructure<User>());
    EXPECT_NE(mapped.errorMessage().find("expected a JSON object"), std::string::npos);
}

// Decoding reads the model in place: a value nested far deeper than any
// server answer may be (built here without the serializer) is never copied
// or walked, so it cannot exhaust the stack.
TEST_F(CommOperatorsTest, DecodingNeverCopiesTheValue) {
    nlohmann::json deep = nlohmann::json::array();
    for (int i = 0; i < 100000; ++i) {
        nlohmann::json outer = nlohmann::json::array();
        // Each round wraps the value in one more array, giving 100001 levels in the end. Moving
        // keeps a round cheap, whereas a copy would recurse through every level built so far.
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    nlohmann::json body = {{"id", 7}};
    body["deep"] = std::move(deep);
    nlohmann::json list = nlohmann::json::array();
    list.push_back(std::move(body));
    // The pair sits behind a shared pointer so that copying the closure below copies only the
    // pointer. Capturing the pair itself would copy the deep value along with the closure.
    auto pairs = std::make_shared<std::vector<ResponsePair>>();
    // Built in place from the moved list. A braced vector initializer, as used in other tests,
    // would copy the pair out of its constant elements.
    pairs->emplace_back(HTTPURLResponse("https://api.example/api/users/me", 200), std::move(list));

    StreamRecorder<User> users;
    users.subscribe(rx::Observable<ResponsePair>([pairs](const rx::Subscriber<ResponsePair>& s) {
                        s.onNext(pairs->front());
                        s.onCompleted();
                    }) |
                    qev::decodeWeirdStructure<User>());
    ASSERT_EQ(users.values().size(), 1u);
    EXPECT_EQ(users.values()[0].id(), 7);
}

TEST_F(CommOperatorsTest, FailuresBeforeTheResponseArePrintedAndSwallowed) {
    LogCapture log;
    StreamRecorder<ResponsePair> pairs;
    // The upstream error becomes a plain completion, so a subscriber sees an empty stream and
    // cannot tell that the request failed. The log line is what still carries the reason.
    pairs.subscribe(rx::error<std::shared_ptr<qev::DataRequest>>(rx::makeError(std::runtime_error("no network"))) |
                    qev::responsQEVJSON());
    EXPECT_TRUE(pairs.completed());
    EXPECT_FALSE(pairs.error());
    EXPECT_TRUE(pairs.values().empty());
    EXPECT_TRUE(log.contains("responsQEVJSON: no network"));
}

// A serialized value that counts its copies and notes where the one that
// holds it is freed: on the main thread or elsewhere.
struct CommTrackedValue {
    // The counters are static because the instances are made and destroyed inside the code under
    // test, and atomic because that happens on more than one thread. A test has to zero them
    // first.
    static inline std::atomic<int> copies{0};
    static inline std::atomic<int> freedOnMain{0};
    static inline std::atomic<int> freedElsewhere{0};

    explicit CommTrackedValue(std::size_t bytes) : bytes(bytes) {}
    CommTrackedValue(const CommTrackedValue& other) : bytes(other.bytes) { ++copies; }
    // The new object starts with holds set and the source loses it, so a value moved through
    // several owners is counted once, when the last owner dies.
    CommTrackedValue(CommTrackedValue&& other) noexcept : bytes(other.bytes) { other.holds = false; }
    CommTrackedValue& operator=(const CommTrackedValue&) = delete;
    CommTrackedValue& operator=(CommTrackedValue&&) = delete;
    ~CommTrackedValue() {
        // The conditional selects one of the two counters, and the increment applies to the one
        // selected.
        if (holds) ++(dispatch::MainQueue::shared().isMainThread() ? freedOnMain : freedElsewhere);
    }

    std::size_t bytes;
    bool holds = true;
};

// Reduces the answer to its byte count, with 0 for absent data, and ignores the error argument.
// The result is constructed directly in the caller, so returning it adds no copy.
class CommTrackingSerializer final : public qev::DataResponseSerializerProtocol<CommTrackedValue> {
public:
    CommTrackedValue serialize(const std::optional<qev::URLRequest>&, const std::optional<HTTPURLResponse>&,
                               const std::optional<foundation::Data>& data, std::exception_ptr) const override {
        return CommTrackedValue(data ? data->size() : 0);
    }
};

// The serialized answer reaches the main queue by moves alone, and the
// one value is freed off the main thread once its delivery has returned.
TEST_F(CommOperatorsTest, TheAnswerIsMovedToTheMainQueueAndFreedOffIt) {
    ASSERT_TRUE(comm_test_support::moduleSetupProblem().empty()) << comm_test_support::moduleSetupProblem();
    auto& main = dispatch::MainQueue::shared();
    // Remembered so that the virtual clock can be put back afterwards. The server answers in real
    // time, so the system clock is used meanwhile.
    const bool virtualClock = main.isVirtualClock();
    main.useSystemClock();
    comm_test_support::moduleServer().setHandler([](const httplib::Request&, httplib::Response& response) {
        // This body is 8 bytes long, the size expected in the final checks.
        response.set_content(R"({"id":7})", "application/json");
    });
    CommTrackedValue::copies = 0;
    CommTrackedValue::freedOnMain = 0;
    CommTrackedValue::freedElsewhere = 0;

    auto request = qev::HTTPClient::shared().request(std::make_shared<qev::PreparedURLRequest>(
        qev::URLRequest(comm_test_support::moduleServer().baseURL() + "/api/users/me")));
    std::vector<std::size_t> delivered;
    bool ended = false;
    auto subscription =
        qev::responseOperators::serializedResponse(request, std::make_shared<const CommTrackingSerializer>())
            .subscribe(
                [&](const std::pair<HTTPURLResponse, CommTrackedValue>& pair) {
                    EXPECT_TRUE(main.isMainThread());
                    // Keeps the size only, since storing the value would itself add a copy to the
                    // count.
                    delivered.push_back(pair.second.bytes);
                },
                [&](rx::Error error) {
                    ADD_FAILURE() << rx::errorMessage(error);
                    ended = true;
                },
                [&] { ended = true; });
    // Called after subscribing, so the handlers are in place when the answer arrives.
    request->resume();
    ASSERT_TRUE(comm_test_support::pumpMainQueueUntil([&] { return ended; }));
    // The end of the stream can be seen before background work has released the value, so that
    // work is drained before the counters are read.
    main.drainWithBackground();
    comm_test_support::moduleServer().setHandler(nullptr);
    if (virtualClock) main.useVirtualClock();

    EXPECT_EQ(delivered, std::vector<std::size_t>{8});
    EXPECT_EQ(CommTrackedValue::copies, 0);
    EXPECT_EQ(CommTrackedValue::freedOnMain, 0);
    EXPECT_EQ(CommTrackedValue::freedElsewhere, 1);
}

// A description gives the kind of JSON and, for objects and arrays, the count, with a singular
// form for one element. Text shows neither its content nor its length, so bodies can be traced
// without exposing what they hold.
TEST_F(CommOperatorsTest, TracesDescribeSizesNotContents) {
    EXPECT_EQ(qev::traceDescription(commPair(200, {{"id", 1}, {"secret", "x"}})),
              "status 200, JSON object of 2 members");
    EXPECT_EQ(qev::traceDescription(commPair(201, nlohmann::json::array({1}))), "status 201, JSON array of 1 element");
    EXPECT_EQ(qev::traceDescription(commPair(204, nullptr)), "status 204, JSON null");
    EXPECT_EQ(qev::traceDescription(commPair(200, "secret")), "status 200, JSON text");
}

}  // namespace comm_operators_tests
