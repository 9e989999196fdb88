#pragma once

// Shared by the web tests: a clean main queue per test with captured
// warnings, and a navigation delegate that writes down what it hears, with a
// "|" between main-queue turns.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/MainQueue.h"
#include "foundation/Logger.h"
#include "ui/Device.h"
#include "web/NavigationDelegate.h"
#include "web/WebView.h"

namespace webtest {

class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        dispatch::MainQueue::shared().reset();
        dispatch::MainQueue::shared().useVirtualClock();
        ui::Device::current().reset();
        foundation::Logger::shared().setSink([this](foundation::Logger::Level level, std::string_view line) {
            if (level >= foundation::Logger::Level::warning) warnings.emplace_back(line);
        });
    }
    void TearDown() override {
        dispatch::MainQueue::shared().runUntilIdle();
        foundation::Logger::shared().setSink(nullptr);
        ui::Device::current().reset();
        dispatch::MainQueue::shared().reset();
    }

    static void settle() { dispatch::MainQueue::shared().runUntilIdle(); }

    // A web view as the document cell has it: a width, no height of its own.
    static std::shared_ptr<web::WebView> makeWebView(double width = 330) {
        return web::WebView::make({0, 0, width, 0});
    }
    static double contentHeight(const std::shared_ptr<web::WebView>& view) {
        return view->scrollView()->contentSize().height;
    }

    std::vector<std::string> warnings;
};

// Records "action", "start", "response", "commit", "finish", "fail:<code>"
// and "failProvisional:<code>"; a "|" marks each main-queue turn boundary
// after an event. Answers policies as told (allow by default).
class RecordingNavigationDelegate : public web::NavigationDelegate {
public:
    using Action = web::NavigationActionPolicy;
    using Response = web::NavigationResponsePolicy;

    void decidePolicyForNavigationAction(web::WebView& view, const web::NavigationAction& action,
                                         std::function<void(Action)> decisionHandler) override {
        actions.push_back(action);
        note("action");
        if (onAction) onAction(view, action);
        if (keepActionHandler) {
            keptActionHandler = std::move(decisionHandler);
        } else if (!dropHandlers) {
            decisionHandler(actionPolicy);
        }
    }
    void decidePolicyForNavigationResponse(web::WebView&, const web::NavigationResponse& response,
                                           std::function<void(Response)> decisionHandler) override {
        responses.push_back(response);
        note("response");
        if (!dropHandlers) decisionHandler(responsePolicy);
    }
    void didStartProvisionalNavigation(web::WebView& view, const std::shared_ptr<web::Navigation>& n) override {
        navigations.push_back(n);
        note("start");
        if (onStart) onStart(view);
    }
    void didCommit(web::WebView& view, const std::shared_ptr<web::Navigation>& n) override {
        navigations.push_back(n);
        note("commit");
        if (onCommit) onCommit(view);
    }
    void didFinish(web::WebView& view, const std::shared_ptr<web::Navigation>& n) override {
        navigations.push_back(n);
        note("finish");
        if (onFinish) onFinish(view);
    }
    void didFail(web::WebView&, const std::shared_ptr<web::Navigation>& n, const foundation::Error& e) override {
        navigations.push_back(n);
        errors.push_back(e);
        note("fail:" + std::to_string(e.code()));
    }
    void didFailProvisionalNavigation(web::WebView&, const std::shared_ptr<web::Navigation>& n,
                                      const foundation::Error& e) override {
        navigations.push_back(n);
        errors.push_back(e);
        note("failProvisional:" + std::to_string(e.code()));
    }

    // The events without turn marks.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& e : log) {
            if (e != "|") out.push_back(e);
        }
        return out;
    }

    Action actionPolicy = Action::allow;
    Response responsePolicy = Response::allow;
    bool dropHandlers = false;
    bool keepActionHandler = false;
    std::function<void(Action)> keptActionHandler;
    std::function<void(web::WebView&, const web::NavigationAction&)> onAction;
    std::function<void(web::WebView&)> onStart, onCommit, onFinish;

    std::vector<std::string> log;
    std::vector<web::NavigationAction> actions;
    std::vector<web::NavigationResponse> responses;
    std::vector<std::shared_ptr<web::Navigation>> navigations;
    std::vector<foundation::Error> errors;

private:
    // The mark is queued before anything the event itself queues, so it
    // lands between this turn and the next step's.
    void note(std::string event) {
        log.push_back(std::move(event));
        std::weak_ptr<int> alive = alive_;
        dispatch::MainQueue::shared().async([this, alive] {
            if (!alive.expired()) log.push_back("|");
        });
    }
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace webtest
