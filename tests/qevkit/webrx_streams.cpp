/*
 * Checks the reactive wrappers around a web view and its script message controller. Each test
 * subscribes to streams, starts a load or posts a message, and calls settle() to run the main
 * queue until it is idle before looking at what was collected. Navigation events arrive through a
 * delegate proxy that passes messages on to an earlier delegate, while property streams begin with
 * the current value. Subscriptions live in a shared bag that has to be disposed before the web
 * view goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Util/Rx/WKUserContentController+Rx.h"
#include "Util/Rx/WKWebView+Rx.h"
#include "dispatch/MainQueue.h"
#include "rx/Disposable.h"
#include "rx/DisposeBag.h"
#include "ui/Device.h"
#include "web/WebError.h"
#include "web/WebView.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace webrx_streams_test {

using Strings = std::vector<std::string>;

// The title lets a test see that the page was really loaded, through title().
const char* const page = "<html><head><title>약관</title></head><body><p>본문</p></body></html>";

// Writes down what the web view's own delegate hears, to show the proxy
// still passes every message on.
class EarlierDelegate : public web::NavigationDelegate {
public:
    void didStartProvisionalNavigation(web::WebView&, const std::shared_ptr<web::Navigation>&) override {
        log.push_back("start");
    }
    void didCommit(web::WebView&, const std::shared_ptr<web::Navigation>&) override { log.push_back("commit"); }
    void didFinish(web::WebView&, const std::shared_ptr<web::Navigation>&) override { log.push_back("finish"); }
    // Holds messages in the order they arrive. The policy questions are not overridden, so they
    // leave no entry here.
    Strings log;
};

// Gives each test a new web view on a main queue and device that have been reset, since both are
// shared by the whole process.
class WebRxTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        // With a virtual clock, delayed work can be run by settle() without real waiting.
        dispatch::MainQueue::shared().useVirtualClock();
        ui::Device::current().reset();
        view = web::WebView::make({0, 0, 320, 0});
    }
    void TearDown() override {
        // The order matters: the subscriptions end while the web view still exists, then work
        // already queued is run, and after that the view is released. The shared device and queue
        // are reset last, so nothing leaks into the next test.
        bag.reset();
        settle();
        view.reset();
        ui::Device::current().reset();
        dispatch::MainQueue::shared().reset();
    }
    // Delivery goes through the main queue, so expectations on a load or a posted message belong
    // after this call.
    static void settle() { dispatch::MainQueue::shared().runUntilIdle(); }

    std::shared_ptr<web::WebView> view;
    // Emptied (and so disposed) before the web view goes.
    std::optional<::rx::DisposeBag> bag{std::in_place};
};

TEST_F(WebRxTest, NavigationStreamsFollowTheLoadInOrderAndTheEarlierDelegateStillHears) {
    auto earlier = std::make_shared<EarlierDelegate>();
    // Set before the first subscription, so the proxy finds a delegate already in place and has to
    // forward to it. The local shared_ptr keeps that delegate alive for the whole test.
    view->setNavigationDelegate(earlier);
    const auto rx = qev::webViewRx(view);
    Strings log;
    std::vector<std::shared_ptr<web::Navigation>> navigations;
    // Builds an observer that logs the given step. The step is copied into the inner lambda,
    // because the parameter is gone by the time an event arrives; the two lists are captured by
    // reference and outlive the load.
    const auto note = [&](const char* step) {
        return [&log, &navigations, step, this](const qev::WebViewNavigationEvent& e) {
            EXPECT_EQ(e.webView, view);
            navigations.push_back(e.navigation);
            log.push_back(step);
        };
    };
    bag->insert(rx.decidePolicyNavigationAction().subscribe([&](const qev::WebViewNavigationActionEvent& e) {
        EXPECT_EQ(e.action.url, "https://example.com/terms");
        log.push_back("action");
        // The subscriber now makes the decision, so it has to answer through the handler for the
        // load to go on.
        e.handler(web::NavigationActionPolicy::allow);
    }));
    bag->insert(rx.didStartProvisionalNavigation().subscribe(note("start")));
    bag->insert(rx.decidePolicyNavigationResponse().subscribe([&](const qev::WebViewNavigationResponseEvent& e) {
        EXPECT_EQ(e.reponse.url, "https://example.com/terms");
        log.push_back("response");
        e.handler(web::NavigationResponsePolicy::allow);
    }));
    bag->insert(rx.didCommitNavigation().subscribe(note("commit")));
    bag->insert(rx.didFinishNavigation().subscribe(note("finish")));
    // Subscribed to show that it stays silent: a successful load must not add "failProvisional" to
    // the log.
    bag->insert(rx.didFailProvisionalNavigation().subscribe(
        [&](const qev::WebViewNavigationFailEvent&) { log.push_back("failProvisional"); }));

    const auto navigation = view->loadHTMLString(page, "https://example.com/terms");
    settle();

    EXPECT_EQ(log, (Strings{"action", "start", "response", "commit", "finish"}));
    // The start, commit and finish events must carry the very object that loadHTMLString returned,
    // not a copy made for each event.
    for (const auto& heard : navigations) EXPECT_EQ(heard, navigation);
    // Three entries, against five in the stream log, because the earlier delegate overrides no
    // policy message.
    EXPECT_EQ(earlier->log, (Strings{"start", "commit", "finish"}));
    EXPECT_EQ(view->title(), std::optional<std::string>("약관"));
}

TEST_F(WebRxTest, AResponseRefusedThroughItsHandlerFailsTheProvisionalNavigation) {
    const auto rx = qev::webViewRx(view);
    std::optional<foundation::Error> failure;
    bool finished = false;
    // The first answer settles the matter. If the later allow counted, the load would finish and
    // no failure would be seen.
    bag->insert(rx.decidePolicyNavigationResponse().subscribe([](const qev::WebViewNavigationResponseEvent& e) {
        e.handler(web::NavigationResponsePolicy::cancel);
        e.handler(web::NavigationResponsePolicy::allow);  // a second answer does not count
    }));
    bag->insert(rx.didFailProvisionalNavigation().subscribe(
        [&](const qev::WebViewNavigationFailEvent& e) { failure = e.error; }));
    bag->insert(rx.didFinishNavigation().subscribe([&](const qev::WebViewNavigationEvent&) { finished = true; }));

    view->loadHTMLString(page);
    settle();

    // An ASSERT, because the next line reads through the optional and must not run when it is
    // empty.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->code(), static_cast<std::int64_t>(web::ErrorCode::frameLoadInterrupted));
    EXPECT_FALSE(finished);
}

TEST_F(WebRxTest, PolicyMessagesNobodyListensToGetThePlatformDefault) {
    const auto rx = qev::webViewRx(view);
    bool finished = false;
    // Only the finish is heard: the proxy is installed, yet the load is
    // allowed as without it.
    bag->insert(rx.didFinishNavigation().subscribe([&](const qev::WebViewNavigationEvent&) { finished = true; }));
    view->loadHTMLString(page);
    settle();
    EXPECT_TRUE(finished);
}

// Property streams repeat no unchanged value. Two loads with different titles are run, and the
// complete history of each property is compared, including the value sent on subscription.
TEST_F(WebRxTest, PropertyStreamsStartWithTheCurrentValueAndFollowEachChange) {
    const auto rx = qev::webViewRx(view);
    std::vector<bool> loading;
    std::vector<std::optional<std::string>> titles;
    std::vector<double> progress;
    std::vector<bool> canGoBack;
    bag->insert(rx.loading().subscribe([&](bool v) { loading.push_back(v); }));
    bag->insert(rx.title().subscribe([&](const std::optional<std::string>& v) { titles.push_back(v); }));
    bag->insert(rx.estimatedProgress().subscribe([&](double v) { progress.push_back(v); }));
    bag->insert(rx.canGoBack().subscribe([&](bool v) { canGoBack.push_back(v); }));
    // Checked before any load or settle(): the first value is delivered during subscribe itself.
    EXPECT_EQ(loading, (std::vector<bool>{false}));
    EXPECT_EQ(titles, (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_EQ(progress, (std::vector<double>{0.0}));

    view->loadHTMLString(page);
    settle();
    view->loadHTMLString("<title>둘</title>");
    settle();

    // The initial false, then a true and false pair for each of the two loads.
    EXPECT_EQ(loading, (std::vector<bool>{false, true, false, true, false}));
    // The title goes straight from the first page's to the second's; it is not cleared in between.
    EXPECT_EQ(titles, (std::vector<std::optional<std::string>>{std::nullopt, "약관", "둘"}));
    // Each load runs through 0.1, 0.5 and 1.0. The drop from 1.0 to 0.1 shows that the second load
    // starts over without passing through 0.0.
    EXPECT_EQ(progress, (std::vector<double>{0.0, 0.1, 0.5, 1.0, 0.1, 0.5, 1.0}));
    // There is nothing to go back to until the second load has put the first page into the
    // history.
    EXPECT_EQ(canGoBack, (std::vector<bool>{false, true}));

    // Replaces the bag with an empty one; destroying the old bag disposes the four subscriptions.
    // The reload would otherwise add another true and false to the five values.
    bag.emplace();
    view->reload();
    settle();
    EXPECT_EQ(loading.size(), 5u) << "a disposed subscription hears nothing more";
}

TEST_F(WebRxTest, ScriptMessageSubscriptionsShareOneHandlerPerName) {
    const auto controller = view->configuration()->userContentController();
    const auto rx = qev::userContentControllerRx(controller);
    Strings first;
    Strings second;
    // Makes an observer that writes "name:body" into the given list, with "?" for a body that is
    // not a string. The list is held by reference and must outlive the subscription.
    const auto bodyOf = [](Strings& into) {
        return [&into](const web::ScriptMessage& m) {
            into.push_back(m.name + ":" + (m.body.stringValue() ? *m.body.stringValue() : std::string("?")));
        };
    };
    auto one = rx.scriptMessage("native").subscribe(bodyOf(first));
    auto two = rx.scriptMessage("native").subscribe(bodyOf(second));
    // Two subscriptions, one registered name: the second joins the handler that the first
    // installed.
    EXPECT_EQ(controller->scriptMessageHandlerNames(), (Strings{"native"}));

    controller->postMessage("native", foundation::Value("a"), view);
    settle();
    // Ending one of the two must leave the handler in place, as the other still needs it; so "b"
    // reaches the second list alone.
    one.dispose();
    controller->postMessage("native", foundation::Value("b"), view);
    settle();

    EXPECT_EQ(first, (Strings{"native:a"}));
    EXPECT_EQ(second, (Strings{"native:a", "native:b"}));
    EXPECT_EQ(controller->scriptMessageHandlerNames(), (Strings{"native"}));

    two.dispose();
    EXPECT_TRUE(controller->scriptMessageHandlerNames().empty()) << "the last disposal removes the handler";

    // A fresh subscription registers again.
    Strings third;
    bag->insert(rx.scriptMessage("native").subscribe(bodyOf(third)));
    controller->postMessage("native", foundation::Value("c"), view);
    settle();
    EXPECT_EQ(third, (Strings{"native:c"}));
}

// A name can have one handler. When somebody else has registered it, the stream reports
// std::invalid_argument through its error callback instead of replacing that handler.
TEST_F(WebRxTest, ScriptMessageOnANameTakenElsewhereFailsAndLeavesThatHandler) {
    class Other : public web::ScriptMessageHandler {
    public:
        void userContentController(web::UserContentController&, const web::ScriptMessage&) override { ++heard; }
        int heard = 0;
    };
    const auto controller = web::UserContentController::make();
    auto other = std::make_shared<Other>();
    // Registered directly on the controller, outside the reactive wrapper, so the wrapper cannot
    // share it.
    controller->addScriptMessageHandler(other, "native");

    bool failed = false;
    auto subscription = qev::userContentControllerRx(controller)
                            .scriptMessage("native")
                            .subscribe([](const web::ScriptMessage&) { ADD_FAILURE() << "no message expected"; },
                                       [&](::rx::Error error) {
                                           // The error arrives as an exception pointer, so
                                           // rethrowing it is the way to learn its type. Any other
                                           // type would pass this catch and fail the test.
                                           try {
                                               std::rethrow_exception(error);
                                           } catch (const std::invalid_argument&) {
                                               failed = true;
                                           }
                                       });
    // Disposing the failed subscription must not remove a handler it never installed; the message
    // posted next proves that it is still there.
    subscription.dispose();
    controller->postMessage("native", foundation::Value(1));
    settle();

    EXPECT_TRUE(failed);
    EXPECT_EQ(other->heard, 1);
}

TEST_F(WebRxTest, EvaluateJavaScriptFailsWithTheWebViewsErrorOnEachSubscription) {
    // One stream object is built and then subscribed to twice. Two errors are expected, so the
    // evaluation runs anew for each subscription and its result is not shared.
    const auto evaluation = qev::webViewRx(view).evaluateJavaScript("document.title");
    std::vector<std::int64_t> codes;
    int values = 0;
    // Each call adds an independent subscription that records the error code, or counts a value if
    // one should arrive.
    const auto subscribe = [&] {
        bag->insert(evaluation.subscribe([&](const std::optional<foundation::Value>&) { ++values; },
                                         [&](::rx::Error error) {
                                             try {
                                                 std::rethrow_exception(error);
                                             } catch (const foundation::Error& e) {
                                                 EXPECT_EQ(e.domain(), web::errorDomain);
                                                 codes.push_back(e.code());
                                             }
                                         }));
    };
    subscribe();
    subscribe();
    settle();

    const auto notSupported = static_cast<std::int64_t>(web::ErrorCode::javaScriptNotSupported);
    EXPECT_EQ(codes, (std::vector<std::int64_t>{notSupported, notSupported}));
    EXPECT_EQ(values, 0);
}

// The wrappers must not keep the web view or controller alive, and subscribing after the release
// must send no value, error or completion.
TEST_F(WebRxTest, StreamsOfAReleasedWebViewOrControllerStaySilent) {
    const auto rx = qev::webViewRx(view);
    // Taken while the view still exists, because the controller is reached through the view's
    // configuration.
    const auto messages = qev::userContentControllerRx(view->configuration()->userContentController());
    view.reset();
    int events = 0;
    // The three callbacks for value, error and completion raise the same counter, so a single zero
    // rules them all out.
    bag->insert(rx.evaluateJavaScript("1").subscribe([&](const auto&) { ++events; }, [&](::rx::Error) { ++events; },
                                                     [&] { ++events; }));
    // On a living view this stream would send the current title at once; here even that first
    // value is withheld.
    bag->insert(rx.title().subscribe([&](const auto&) { ++events; }));
    bag->insert(rx.didFinishNavigation().subscribe([&](const auto&) { ++events; }));
    bag->insert(
        messages.scriptMessage("native").subscribe([&](const auto&) { ++events; }, [&](::rx::Error) { ++events; }));
    settle();
    EXPECT_EQ(events, 0);
    EXPECT_EQ(rx.delegate(), nullptr);
}

}  // namespace webrx_streams_test
