// The web view: load steps and their order, policies, properties and their
// observers, history, script, links, files and the drawn page.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "WebTestSupport.h"
#include "gfx/Canvas.h"
#include "ui/EventDispatcher.h"
#include "ui/Renderer.h"
#include "ui/Window.h"
#include "web/HTMLBounds.h"
#include "web/URLResolution.h"
#include "web/WebError.h"

namespace web_view_tests {

using webtest::RecordingNavigationDelegate;
using Strings = std::vector<std::string>;

// Has both a title and body text, so a shown page can be told by its title and by a content height
// above zero. Several tests compare the title with its literal text, so change them together with
// this string.
const char* const page = "<html><head><title>약관</title></head><body><p>본문입니다.</p></body></html>";

// Gives a test a fresh view with a recording delegate attached. Both members may be replaced
// halfway through a test; a new delegate then has to be set on the view by hand, as some tests
// below do.
class WebViewTest : public webtest::WebTest {
protected:
    // The base fixture is set up before anything is made, and TearDown undoes things in the
    // opposite order.
    void SetUp() override {
        WebTest::SetUp();
        view = makeWebView();
        delegate = std::make_shared<RecordingNavigationDelegate>();
        view->setNavigationDelegate(delegate);
    }
    // Queued turns are run out while the view still exists, and only then is it released. This
    // happens after the test body's locals are gone, so a test whose callbacks capture locals by
    // reference must settle before it ends.
    void TearDown() override {
        settle();
        view.reset();
        WebTest::TearDown();
    }

    std::shared_ptr<web::WebView> view;
    // Held by the fixture as well as handed to the view, so its log can still be read after the
    // view is replaced.
    std::shared_ptr<RecordingNavigationDelegate> delegate;
};

// The log puts a "|" after a turn, so the expected list shows that no two steps share one. Where
// only the steps matter, other tests compare events(), which leaves the marks out.
TEST_F(WebViewTest, ALoadRunsItsStepsInOrderEachOnItsOwnTurn) {
    Strings changes;
    view->addPropertyObserver([&](web::WebView&, std::string_view key) { changes.emplace_back(key); });
    struct Seen {
        std::optional<std::string> title;
        double height;
        bool loading;
        double progress;
    };
    std::vector<Seen> seen;
    // Copies the view's state from inside the callback. After settle() only the final values could
    // be read, and the half-loaded state at the commit would be lost.
    const auto look = [&](web::WebView& v) {
        seen.push_back({v.title(), v.scrollView()->contentSize().height, v.isLoading(), v.estimatedProgress()});
    };
    // One function serves both callbacks, so seen[0] is the state at the commit and seen[1] the
    // state at the finish.
    delegate->onCommit = look;
    delegate->onFinish = look;

    const auto navigation = view->loadHTMLString(page, "https://example.com/terms/index.html");
    // The caller has the returned navigation in hand before any callback can mention it, which
    // lets it match later callbacks to this load.
    EXPECT_TRUE(delegate->log.empty()) << "nothing inside the call";
    EXPECT_TRUE(view->isLoading());
    EXPECT_DOUBLE_EQ(view->estimatedProgress(), 0.1);
    settle();

    EXPECT_EQ(delegate->log, (Strings{"action", "|", "start", "|", "response", "|", "commit", "|", "finish", "|"}));
    for (const auto& n : delegate->navigations) EXPECT_EQ(n, navigation);
    ASSERT_EQ(delegate->actions.size(), 1u);
    EXPECT_EQ(delegate->actions[0].navigationType, web::NavigationType::other);
    EXPECT_EQ(delegate->actions[0].url, "https://example.com/terms/index.html");
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].mimeType, "text/html");

    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, "약관") << "the commit has the document";
    EXPECT_GT(seen[0].height, 0);
    EXPECT_TRUE(seen[0].loading);
    EXPECT_DOUBLE_EQ(seen[0].progress, 0.5);
    EXPECT_FALSE(seen[1].loading);
    EXPECT_DOUBLE_EQ(seen[1].progress, 1.0);
    // The layout is complete at the commit; finishing changes progress and the loading flag but
    // not the height.
    EXPECT_EQ(seen[1].height, seen[0].height);

    // The three progress entries match the values 0.1 in the call, 0.5 at the commit and 1.0 at
    // the finish. Address, size and title are reported before the 0.5, and "loading" opens and
    // closes the list, so an observer that sees loading end can already read the finished state.
    EXPECT_EQ(changes, (Strings{"loading", "estimatedProgress", "URL", "scrollView.contentSize", "title",
                                "estimatedProgress", "estimatedProgress", "loading"}));
    EXPECT_EQ(view->url(), "https://example.com/terms/index.html");
    EXPECT_FALSE(view->canGoBack());
}

// A load can be turned down at two points, and what the delegate hears depends on which. Refused
// at the action, it ends without a start and without an error; refused at the response, it has
// already started, so it must be closed with a provisional failure.
TEST_F(WebViewTest, PoliciesCanStopALoad) {
    using Action = web::NavigationActionPolicy;
    using Response = web::NavigationResponsePolicy;
    struct Case {
        const char* name;
        Action action;
        Response response;
        // When set, the delegate is asked but leaves the policy handler uncalled. The load has to
        // end anyway instead of staying in the loading state.
        bool drop;
        Strings events;
    };
    const Case cases[] = {
        {"action cancelled", Action::cancel, Response::allow, false, {"action"}},
        {"action download", Action::download, Response::allow, false, {"action"}},
        {"response cancelled",
         Action::allow,
         Response::cancel,
         false,
         {"action", "start", "response", "failProvisional:102"}},
        {"response download",
         Action::allow,
         Response::download,
         false,
         {"action", "start", "response", "failProvisional:102"}},
        {"handler never called", Action::allow, Response::allow, true, {"action"}},
    };
    for (const auto& c : cases) {
        // A new view for each row, so an empty title and zero height speak for this row's load and
        // not for an earlier one.
        view = makeWebView();
        delegate = std::make_shared<RecordingNavigationDelegate>();
        delegate->actionPolicy = c.action;
        delegate->responsePolicy = c.response;
        delegate->dropHandlers = c.drop;
        view->setNavigationDelegate(delegate);
        // The list belongs to the fixture and would otherwise carry a warning from one row into
        // the next.
        warnings.clear();
        view->loadHTMLString(page);
        settle();
        EXPECT_EQ(delegate->events(), c.events) << c.name;
        EXPECT_FALSE(view->isLoading()) << c.name;
        EXPECT_EQ(view->title(), std::nullopt) << c.name << ": nothing shown";
        EXPECT_EQ(contentHeight(view), 0) << c.name;
        // A cancelled or download policy is a proper answer and passes silently; an unanswered one
        // gives exactly one warning.
        EXPECT_EQ(warnings.size(), c.drop ? 1u : 0u) << c.name;
        // Rows that end at the action have no error to look at. For the others the domain shows
        // that code 102 is the web view's own.
        if (!delegate->errors.empty()) {
            EXPECT_EQ(delegate->errors[0].domain(), web::errorDomain) << c.name;
        }
    }
}

TEST_F(WebViewTest, ANewerLoadOrAStopEndsTheOneInFlight) {
    std::shared_ptr<web::Navigation> second;
    delegate->onStart = [&](web::WebView& v) {
        // The second load reports a start too. Without this check the callback would begin another
        // load on each start, and settle() would have no end to reach.
        if (!second) second = v.loadHTMLString("<title>second</title>");
    };
    const auto first = view->loadHTMLString("<title>first</title>");
    settle();
    // The first load is closed with -999 before the second one's action is asked, so the two
    // sequences do not mix.
    EXPECT_EQ(delegate->events(),
              (Strings{"action", "start", "failProvisional:-999", "action", "start", "response", "commit", "finish"}));
    ASSERT_GE(delegate->navigations.size(), 2u);
    EXPECT_EQ(delegate->navigations[0], first);
    // The failure carries the first navigation even though the second already exists by then.
    EXPECT_EQ(delegate->navigations[1], first) << "the first one fails";
    EXPECT_EQ(delegate->navigations.back(), second);
    EXPECT_EQ(view->title(), "second");

    // Stopped after its commit: it fails instead of finishing.
    delegate = std::make_shared<RecordingNavigationDelegate>();
    // The commit decides the kind of failure: the same -999 arrives as "fail" here, but as
    // "failProvisional" for the load above, which was replaced before it had committed.
    delegate->onCommit = [](web::WebView& v) { v.stopLoading(); };
    view->setNavigationDelegate(delegate);
    view->loadHTMLString("<title>third</title>");
    settle();
    EXPECT_EQ(delegate->events(), (Strings{"action", "start", "response", "commit", "fail:-999"}));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->title(), "third") << "what was committed stays";

    // Without a delegate the load goes through all the same.
    auto plain = makeWebView();
    // With nobody to ask, both policies count as allowed.
    plain->loadHTMLString(page);
    settle();
    EXPECT_EQ(plain->title(), "약관");
    EXPECT_GT(contentHeight(plain), 0);

    // A web view that goes away mid-load takes its load with it.
    auto gone = makeWebView();
    auto heard = std::make_shared<RecordingNavigationDelegate>();
    gone->setNavigationDelegate(heard);
    gone->loadHTMLString(page);
    // Released before the first queued turn runs. The empty log shows that the steps left in the
    // queue do not reach the delegate, though the test still holds it.
    gone.reset();
    settle();
    EXPECT_TRUE(heard->log.empty());
}

// Walks a list of two pages, A then B. The steps build on each other: back to A, forward to B,
// reload in place, back to A again, then a new page C.
TEST_F(WebViewTest, HistoryGoesBackAndForward) {
    // With no page loaded there is nowhere to go, and a null navigation says that no load was
    // begun.
    EXPECT_EQ(view->goBack(), nullptr);
    EXPECT_EQ(view->reload(), nullptr);
    view->loadHTMLString("<title>A</title>", "https://example.com/a");
    settle();
    view->loadHTMLString("<title>B</title>", "https://example.com/b");
    settle();
    EXPECT_TRUE(view->canGoBack());
    EXPECT_FALSE(view->canGoForward());

    ASSERT_NE(view->goBack(), nullptr);
    settle();
    EXPECT_EQ(view->title(), "A");
    EXPECT_EQ(view->url(), "https://example.com/a");
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
    // The actions pile up over the whole test, so the newest load's is the last one.
    EXPECT_EQ(delegate->actions.back().navigationType, web::NavigationType::backForward);

    ASSERT_NE(view->goForward(), nullptr);
    settle();
    EXPECT_EQ(view->title(), "B");
    // Reloading keeps the place in the list: afterwards B still has A behind it and nothing ahead.
    ASSERT_NE(view->reload(), nullptr);
    settle();
    EXPECT_EQ(delegate->actions.back().navigationType, web::NavigationType::reload);
    EXPECT_TRUE(view->canGoBack());
    EXPECT_FALSE(view->canGoForward());

    // Puts B ahead of the current page again, so that loading C has something to drop.
    view->goBack();
    settle();
    view->loadHTMLString("<title>C</title>");
    settle();
    EXPECT_FALSE(view->canGoForward()) << "a new page drops what was ahead";
    // C was loaded without a base address, and this is what the view reports in that case.
    EXPECT_EQ(view->url(), "about:blank");
}

TEST_F(WebViewTest, JavaScriptIsNotRun) {
    std::optional<foundation::Error> error;
    bool called = false;
    // Starts with a value, so an empty result afterwards proves that the handler was passed an
    // empty one, and not merely that nothing was written.
    std::optional<foundation::Value> result = foundation::Value("untouched");
    view->evaluateJavaScript("document.title", [&](const auto& r, const auto& e) {
        called = true;
        result = r;
        error = e;
    });
    EXPECT_FALSE(called) << "answers later";
    settle();
    // Stops the test here if no answer came, since the checks below would read variables the
    // handler had not filled.
    ASSERT_TRUE(called);
    EXPECT_FALSE(result.has_value());
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain(), web::errorDomain);
    EXPECT_EQ(error->code(), static_cast<std::int64_t>(web::ErrorCode::javaScriptNotSupported));
    EXPECT_NE(error->localizedDescription().find("JavaScript"), std::string::npos);
    // Not settled here: the turn runs in TearDown, where an attempt to call the empty handler
    // would show.
    view->evaluateJavaScript("1", nullptr);  // nothing to tell
}

// Keeps a copy of each message, so that name, body and sender can be checked after delivery.
class RecordingHandler : public web::ScriptMessageHandler {
public:
    void userContentController(web::UserContentController&, const web::ScriptMessage& message) override {
        messages.push_back(message);
    }
    std::vector<web::ScriptMessage> messages;
};

TEST_F(WebViewTest, ScriptMessageHandlersComeAndGoByName) {
    auto config = web::WebViewConfiguration::make();
    auto controller = config->userContentController();
    auto shared = web::WebView::make({0, 0, 100, 0}, config);
    EXPECT_EQ(shared->configuration(), config);

    auto handler = std::make_shared<RecordingHandler>();
    controller->addScriptMessageHandler(handler, "bridge");
    // A taken name and a null handler are refused on the spot, and neither attempt alters the list
    // of names checked below.
    EXPECT_THROW(controller->addScriptMessageHandler(std::make_shared<RecordingHandler>(), "bridge"),
                 std::invalid_argument);
    EXPECT_THROW(controller->addScriptMessageHandler(nullptr, "other"), std::invalid_argument);
    EXPECT_EQ(controller->scriptMessageHandlerNames(), Strings{"bridge"});

    controller->postMessage("bridge", foundation::Value::Dictionary{{"step", 1}}, shared);
    // Posting to a name without a handler is no error; the message is dropped.
    controller->postMessage("nobody", "lost");
    EXPECT_TRUE(handler->messages.empty()) << "delivered later";
    settle();
    ASSERT_EQ(handler->messages.size(), 1u);
    EXPECT_EQ(handler->messages[0].name, "bridge");
    EXPECT_EQ(handler->messages[0].body.find("step")->integerValue(), 1);
    // The message refers to its web view weakly, so a handler that stores messages does not keep
    // the view alive and must lock the reference before use.
    EXPECT_EQ(handler->messages[0].webView.lock(), shared);

    // Removed before its turn: the message finds no one.
    controller->postMessage("bridge", 2);
    // The handler is sought at delivery, not at posting: the name was still registered when the
    // message was sent, yet the count stays at 1.
    controller->removeScriptMessageHandler("bridge");
    settle();
    EXPECT_EQ(handler->messages.size(), 1u);
    EXPECT_TRUE(controller->scriptMessageHandlerNames().empty());
    controller->addScriptMessageHandler(handler, "bridge");  // the name is free again
    controller->removeAllScriptMessageHandlers();
    // Removing a name that is not registered does nothing and does not throw.
    controller->removeScriptMessageHandler("never there");

    controller->addUserScript({"window.x = 1;", web::UserScript::InjectionTime::atDocumentStart, false});
    // Given only its source, a script takes the default injection time, which the check below
    // shows to be the document's end.
    controller->addUserScript({"window.y = 2;"});
    ASSERT_EQ(controller->userScripts().size(), 2u);
    EXPECT_EQ(controller->userScripts()[1].injectionTime, web::UserScript::InjectionTime::atDocumentEnd);
    controller->removeAllUserScripts();
    EXPECT_TRUE(controller->userScripts().empty());
}

TEST_F(WebViewTest, TheLayoutFollowsTheWidth) {
    view = makeWebView(0);
    Strings changes;
    view->addPropertyObserver([&](web::WebView&, std::string_view key) {
        // Loading reports other keys as well; only changes of the content size are counted here.
        if (key == web::WebView::contentSizeKeyPath) changes.emplace_back(key);
    });
    // Two runs of 40 letters with a single space between them, so the number of lines depends on
    // the width.
    view->loadHTMLString(std::string("<p>") + std::string(40, 'a') + " " + std::string(40, 'b') + "</p>");
    settle();
    EXPECT_EQ(contentHeight(view), 0) << "no width, nothing laid out";
    // The size was zero before the load and is zero after it, so there is no change to report.
    EXPECT_TRUE(changes.empty());

    view->setFrame({0, 0, 390, 0});
    view->layoutIfNeeded();
    const double wide = contentHeight(view);
    EXPECT_GT(wide, 0);
    EXPECT_EQ(view->scrollView()->contentSize().width, 390);
    view->setFrame({0, 0, 150, 0});
    view->layoutIfNeeded();
    EXPECT_GT(contentHeight(view), wide);
    // One report for each of the two widths. The first comes without a new load: the page loaded
    // at width 0 is laid out once there is room.
    EXPECT_EQ(changes.size(), 2u);
    // The scroll view follows the web view's frame. Its height is 0 throughout, so the content
    // height comes from the width alone.
    EXPECT_EQ(view->scrollView()->frame(), (gfx::Rect{0, 0, 150, 0}));
}

TEST_F(WebViewTest, TappingALinkOnlyAsksThePolicy) {
    ui::EventDispatcher::install();
    auto window = ui::Window::make();
    // Set 100 down in the window, so view and window coordinates differ and a tap sent without
    // conversion would miss the link.
    view->setFrame({0, 100, 390, 300});
    window->addSubview(view);
    view->loadHTMLString("<p>Read the <a href='terms.html#fees'>terms</a>.</p>", "https://example.com/docs/index.html");
    settle();
    window->layoutIfNeeded();
    ASSERT_EQ(view->documentLayout()->linkAreas().size(), 1u);
    const gfx::Rect area = view->documentLayout()->linkAreas()[0].rect;
    // The area is given in the page's coordinates. It can be used as a point in the view because
    // the page has not been scrolled.
    const gfx::Point inView{area.midX(), area.midY()};
    // Gives the href as written in the page; it is resolved against the page's address only when
    // the action is made.
    EXPECT_EQ(view->linkAt(inView), "terms.html#fees");
    // Removes what the page's own load recorded, so the counts below belong to the taps.
    delegate->actions.clear();
    delegate->log.clear();

    ui::EventDispatcher::tap(window, view->convertTo(inView, nullptr));
    settle();
    ASSERT_EQ(delegate->actions.size(), 1u);
    EXPECT_EQ(delegate->actions[0].navigationType, web::NavigationType::linkActivated);
    // The last part of /docs/index.html is replaced by terms.html, and the fragment is kept.
    EXPECT_EQ(delegate->actions[0].url, "https://example.com/docs/terms.html#fees");
    EXPECT_EQ(delegate->events(), Strings{"action"}) << "allowed, and still nothing more";
    EXPECT_EQ(view->url(), "https://example.com/docs/index.html");
    EXPECT_FALSE(view->isLoading());

    // The same line of text but near the left edge, before the link begins. The count stays at 1
    // from the first tap.
    ui::EventDispatcher::tap(window, view->convertTo(gfx::Point{10, area.midY()}, nullptr));
    settle();
    EXPECT_EQ(delegate->actions.size(), 1u) << "plain text is no link";
}

// The first load puts a readable page in the view. The failing loads that follow use the same
// view, so its title shows whether any of them disturbed the page.
TEST_F(WebViewTest, FilesLoadOnlyFromWhereReadingIsAllowed) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path(QEV_TEST_OUTPUT_DIR) / "web";
    const fs::path allowed = root / "allowed";
    fs::create_directories(allowed);
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before a load reads it.
    const auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path) << text; };
    write(allowed / "page one.html", "<title>file</title><p>from a file</p>");
    write(root / "secret.html", "<title>secret</title>");
    // One byte over the limit, the smallest file that must be refused for its length.
    write(allowed / "long.html", std::string(web::HTMLBounds::maxBytes + 1, 'x'));
    // A thousand open tags take only 5000 bytes, so this file is about depth, not length. The
    // lambda is called on the spot to build the text.
    write(allowed / "deep.html", "<title>deep</title>" + [] {
        std::string nested;
        for (int i = 0; i < 1000; ++i) nested += "<div>";
        return nested;
    }());
    std::error_code ignored;
    // The folder may remain from an earlier run, and a symlink cannot be created over an existing
    // name.
    fs::remove(allowed / "escape.html", ignored);
    fs::create_symlink(root / "secret.html", allowed / "escape.html", ignored);

    const std::string access = web::URLResolution::fileURL(allowed.string());
    view->loadFileURL(web::URLResolution::fileURL((allowed / "page one.html").string()), access);
    settle();
    EXPECT_EQ(delegate->events(), (Strings{"action", "start", "response", "commit", "finish"}));
    EXPECT_EQ(view->title(), "file");
    EXPECT_EQ(view->url(), web::URLResolution::fileURL((allowed / "page one.html").string()));
    // The space in the file name is percent-encoded in the address.
    EXPECT_NE(view->url()->find("page%20one.html"), std::string::npos);

    struct Case {
        const char* name;
        fs::path file;
        web::ErrorCode code;
    };
    // The second and third rows begin with the allowed folder's path but end up outside it, so
    // comparing the paths as text would let them through. The check has to use the place a path
    // really leads to.
    const Case cases[] = {
        {"outside the folder", root / "secret.html", web::ErrorCode::fileOutsideReadAccess},
        {"out through ..", allowed / ".." / "secret.html", web::ErrorCode::fileOutsideReadAccess},
        {"out through a link", allowed / "escape.html", web::ErrorCode::fileOutsideReadAccess},
        {"missing", allowed / "missing.html", web::ErrorCode::fileNotReadable},
        {"a folder", allowed, web::ErrorCode::fileNotReadable},
        {"longer than a page may be", allowed / "long.html", web::ErrorCode::documentTooLarge},
        {"nested deeper than a page may be", allowed / "deep.html", web::ErrorCode::documentTooLarge},
    };
    for (const auto& c : cases) {
        delegate->log.clear();
        delegate->errors.clear();
        // Plain absolute paths are given here and file URLs above; both forms are accepted for the
        // file and for the folder.
        view->loadFileURL(c.file.string(), allowed.string());
        settle();
        // These loads fail after the start and before any response, so the delegate is not asked
        // for a response policy.
        EXPECT_EQ(delegate->events(),
                  (Strings{"action", "start", "failProvisional:" + std::to_string(static_cast<int>(c.code))}))
            << c.name;
        EXPECT_EQ(view->title(), "file") << c.name << ": the page stays";
    }
    // Arguments that cannot name a local file throw from the call itself, unlike a bad file, which
    // is reported to the delegate later. The four are another scheme, a relative path, a file URL
    // with a host, and a read-access folder that is no URL.
    EXPECT_THROW(view->loadFileURL("https://example.com/x.html", access), std::invalid_argument);
    EXPECT_THROW(view->loadFileURL("relative/x.html", access), std::invalid_argument);
    EXPECT_THROW(view->loadFileURL("file://elsewhere/x.html", access), std::invalid_argument);
    EXPECT_THROW(view->loadFileURL((allowed / "page one.html").string(), "not a url"), std::invalid_argument);
}

TEST_F(WebViewTest, APageOverTheBoundsFailsItsLoadAndTheShownPageStays) {
    view->loadHTMLString(page, "https://example.com/");
    settle();
    const double height = contentHeight(view);
    delegate->log.clear();
    std::string deep;
    // The tags are left open, so each one sits inside the one before: 80000 levels in 240000
    // bytes. An unknown element counts towards the depth like any other.
    for (int i = 0; i < 80000; ++i) deep += "<x>";
    view->loadHTMLString("<title>deep</title>" + deep, "https://example.com/deep.html");
    settle();
    // The length of the nesting is found out before the response step, so nothing of the new page,
    // not even its title, replaces the old one.
    EXPECT_EQ(delegate->events(), (Strings{"action", "start", "failProvisional:5"}));
    ASSERT_EQ(delegate->errors.size(), 1u);
    EXPECT_EQ(delegate->errors[0].domain(), web::errorDomain);
    EXPECT_NE(delegate->errors[0].localizedDescription().find("nests more than"), std::string::npos);
    EXPECT_EQ(view->title(), "약관");
    EXPECT_EQ(contentHeight(view), height);
    EXPECT_FALSE(view->isLoading());
}

TEST_F(WebViewTest, ThePageIsDrawnThroughTheDrawHook) {
    view->setFrame({0, 0, 200, 100});
    view->loadHTMLString("<h1>Title</h1>");
    settle();
    ASSERT_EQ(view->scrollView()->subviews().size(), 1u);
    // Hides the page text of the same name declared at the top. From here on it means the view
    // that draws the document.
    auto page = view->scrollView()->subviews()[0];
    EXPECT_EQ(page->className(), "DocumentView");
    // The document view is as large as the whole content, not just the part the scroll view shows.
    EXPECT_EQ(page->frame().size, view->scrollView()->contentSize());

    // At scale 1 a pixel is a point, so the row numbers below are also page coordinates.
    gfx::Canvas canvas(page->bounds().size, 1.0);
    page->draw(canvas, page->bounds());
    const gfx::Image drawn = canvas.makeImage();
    // Counts pixels more than half opaque in rows y0 up to but not including y1. It goes by alpha,
    // which works because the document view leaves its background clear.
    const auto inked = [&](int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = 0; x < drawn.pixelWidth(); ++x) count += drawn.pixelAt(x, y).a > 128 ? 1 : 0;
        }
        return count;
    };
    // The heading's top margin is 0.67 of its 32-point font size: 21.44, cut to 21. Letters are
    // sought in rows 21 to 60, and rows 0 to 18 must be empty, which leaves two rows of slack.
    const int top = static_cast<int>(0.67 * 32);
    EXPECT_GT(inked(top, top + 40), 50) << "the heading's letters";
    EXPECT_EQ(inked(0, top - 2), 0) << "the margin above stays clear";
    EXPECT_EQ(view->backgroundColor(), gfx::Color::white());

    // And so in a rendered screen, white page and all.
    auto window = ui::Window::make();
    window->addSubview(view);
    // The view sits at the window's origin, so the same rows hold the heading here.
    const gfx::Image screen = ui::Renderer::renderWindow(*window, 1);
    int dark = 0;
    for (int y = top; y < top + 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            const auto p = screen.pixelAt(x, y);
            // With the white background painted, every pixel may be opaque, so alpha no longer
            // marks the letters and a low red value is used instead.
            dark += p.r < 100 && p.a == 255 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
    // A point inside the 200 by 100 view but below the rows searched for the heading.
    EXPECT_EQ(screen.pixelAt(150, 90), (gfx::Image::Pixel{255, 255, 255, 255})) << "the page is white";
}

}  // namespace web_view_tests
