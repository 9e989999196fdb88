#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Error.h"
#include "foundation/Value.h"
#include "rx/Observable.h"
#include "rx/PublishSubject.h"
#include "web/NavigationDelegate.h"
#include "web/UIDelegate.h"
#include "web/WebView.h"

namespace qev {

// Elements of the web view's delegate streams. Each record starts with the
// web view that sent the message.
struct WebViewNavigationEvent {
    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<web::Navigation> navigation;
};
struct WebViewNavigationFailEvent {
    std::shared_ptr<web::WebView> webView;
    std::shared_ptr<web::Navigation> navigation;
    foundation::Error error;
};
// A policy `handler` answers the web view; only the first answer given to a
// message counts (the previous delegate and every subscriber share it). A
// message nobody answers is taken as `cancel` once every copy is dropped.
struct WebViewNavigationResponseEvent {
    std::shared_ptr<web::WebView> webView;
    web::NavigationResponse reponse;
    std::function<void(web::NavigationResponsePolicy)> handler;
};
struct WebViewNavigationActionEvent {
    std::shared_ptr<web::WebView> webView;
    web::NavigationAction action;
    std::function<void(web::NavigationActionPolicy)> handler;
};
struct WebViewJavaScriptAlertEvent {
    std::shared_ptr<web::WebView> webView;
    std::string message;
    web::FrameInfo frame;
    std::function<void()> handler;
};
struct WebViewJavaScriptConfirmEvent {
    std::shared_ptr<web::WebView> webView;
    std::string message;
    web::FrameInfo frame;
    std::function<void(bool)> handler;
};

// Stands in as a web view's navigation delegate: each message goes first to
// the delegate the web view had before (the forward target), then to the
// message's stream. One per web view, kept alive by the lookup in
// `proxy(for:)`; it holds the web view weakly.
class RxWebViewNavigationDelegateProxy final : public web::NavigationDelegate {
public:
    explicit RxWebViewNavigationDelegateProxy(const std::shared_ptr<web::WebView>& webView) : webView_(webView) {}

    // The web view's proxy, made and installed as its delegate on first
    // request. A delegate set on the web view since then becomes the
    // forward target and the proxy is installed again.
    static std::shared_ptr<RxWebViewNavigationDelegateProxy> proxy(const std::shared_ptr<web::WebView>& webView);
    static std::shared_ptr<web::NavigationDelegate> currentDelegate(const web::WebView& webView) {
        return webView.navigationDelegate();
    }
    static void setCurrentDelegate(const std::shared_ptr<web::NavigationDelegate>& delegate, web::WebView& webView) {
        webView.setNavigationDelegate(delegate);
    }

    std::shared_ptr<web::WebView> webView() const { return webView_.lock(); }
    // Held weakly, as the web view held it.
    std::shared_ptr<web::NavigationDelegate> forwardToDelegate() const { return forward_.lock(); }
    void setForwardToDelegate(const std::shared_ptr<web::NavigationDelegate>& delegate) { forward_ = delegate; }

    void decidePolicyForNavigationAction(web::WebView& webView, const web::NavigationAction& navigationAction,
                                         std::function<void(web::NavigationActionPolicy)> decisionHandler) override;
    void decidePolicyForNavigationResponse(web::WebView& webView, const web::NavigationResponse& navigationResponse,
                                           std::function<void(web::NavigationResponsePolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(web::WebView& webView,
                                       const std::shared_ptr<web::Navigation>& navigation) override;
    void didCommit(web::WebView& webView, const std::shared_ptr<web::Navigation>& navigation) override;
    void didFinish(web::WebView& webView, const std::shared_ptr<web::Navigation>& navigation) override;
    void didFail(web::WebView& webView, const std::shared_ptr<web::Navigation>& navigation,
                 const foundation::Error& error) override;
    void didFailProvisionalNavigation(web::WebView& webView, const std::shared_ptr<web::Navigation>& navigation,
                                      const foundation::Error& error) override;
    void webViewWebContentProcessDidTerminate(web::WebView& webView) override;

    // What the streams read, one subject per message.
    struct Subjects {
        ::rx::PublishSubject<WebViewNavigationEvent> didCommitNavigation;
        ::rx::PublishSubject<WebViewNavigationEvent> didStartProvisionalNavigation;
        ::rx::PublishSubject<WebViewNavigationEvent> didFinishNavigation;
        ::rx::PublishSubject<std::shared_ptr<web::WebView>> didTerminate;
        ::rx::PublishSubject<WebViewNavigationFailEvent> didFailNavigation;
        ::rx::PublishSubject<WebViewNavigationFailEvent> didFailProvisionalNavigation;
        ::rx::PublishSubject<WebViewNavigationResponseEvent> decidePolicyNavigationResponse;
        ::rx::PublishSubject<WebViewNavigationActionEvent> decidePolicyNavigationAction;
    };
    const Subjects& subjects() const { return subjects_; }

private:
    Subjects subjects_;
    std::weak_ptr<web::WebView> webView_;
    std::weak_ptr<web::NavigationDelegate> forward_;
};

// The same for the UI delegate. Messages it has no stream for go to the
// forward target, or get the platform's default without one.
class RxWebViewUIDelegateProxy final : public web::UIDelegate {
public:
    explicit RxWebViewUIDelegateProxy(const std::shared_ptr<web::WebView>& webView) : webView_(webView) {}

    static std::shared_ptr<RxWebViewUIDelegateProxy> proxy(const std::shared_ptr<web::WebView>& webView);
    static std::shared_ptr<web::UIDelegate> currentDelegate(const web::WebView& webView) {
        return webView.uiDelegate();
    }
    static void setCurrentDelegate(const std::shared_ptr<web::UIDelegate>& delegate, web::WebView& webView) {
        webView.setUIDelegate(delegate);
    }

    std::shared_ptr<web::WebView> webView() const { return webView_.lock(); }
    std::shared_ptr<web::UIDelegate> forwardToDelegate() const { return forward_.lock(); }
    void setForwardToDelegate(const std::shared_ptr<web::UIDelegate>& delegate) { forward_ = delegate; }

    std::shared_ptr<web::WebView> createWebView(web::WebView& webView,
                                                const std::shared_ptr<web::WebViewConfiguration>& configuration,
                                                const web::NavigationAction& navigationAction,
                                                const web::WindowFeatures& windowFeatures) override;
    void runJavaScriptAlertPanel(web::WebView& webView, const std::string& message, const web::FrameInfo& frame,
                                 std::function<void()> completionHandler) override;
    void runJavaScriptConfirmPanel(web::WebView& webView, const std::string& message, const web::FrameInfo& frame,
                                   std::function<void(bool)> completionHandler) override;
    void runJavaScriptTextInputPanel(web::WebView& webView, const std::string& prompt,
                                     const std::optional<std::string>& defaultText, const web::FrameInfo& frame,
                                     std::function<void(std::optional<std::string>)> completionHandler) override;

    struct Subjects {
        ::rx::PublishSubject<WebViewJavaScriptAlertEvent> javaScriptAlertPanel;
        ::rx::PublishSubject<WebViewJavaScriptConfirmEvent> javaScriptConfirmPanel;
    };
    const Subjects& subjects() const { return subjects_; }

private:
    Subjects subjects_;
    std::weak_ptr<web::WebView> webView_;
    std::weak_ptr<web::UIDelegate> forward_;
};

// The web view's reactive wrappers. They hold the web view weakly; a
// stream taken after the web view is gone stays silent. Main thread only.
//
// This web view has no server redirects, authentication challenges or
// previews, so there are no streams for them. `didTerminate` and the two
// panel streams are fed whenever the delegate messages come, which this
// web view itself never sends.
class WebViewReactive {
public:
    explicit WebViewReactive(const std::shared_ptr<web::WebView>& webView) : webView_(webView) {}

    // The proxies (made on first request).
    std::shared_ptr<RxWebViewNavigationDelegateProxy> delegate() const;
    std::shared_ptr<RxWebViewUIDelegateProxy> uiDelegate() const;

    ::rx::Observable<WebViewNavigationEvent> didCommitNavigation() const;
    ::rx::Observable<WebViewNavigationEvent> didStartProvisionalNavigation() const;
    ::rx::Observable<WebViewNavigationEvent> didFinishNavigation() const;
    ::rx::Observable<std::shared_ptr<web::WebView>> didTerminate() const;
    ::rx::Observable<WebViewNavigationFailEvent> didFailNavigation() const;
    ::rx::Observable<WebViewNavigationFailEvent> didFailProvisionalNavigation() const;
    ::rx::Observable<WebViewNavigationResponseEvent> decidePolicyNavigationResponse() const;
    ::rx::Observable<WebViewNavigationActionEvent> decidePolicyNavigationAction() const;
    ::rx::Observable<WebViewJavaScriptAlertEvent> javaScriptAlertPanel() const;
    ::rx::Observable<WebViewJavaScriptConfirmEvent> javaScriptConfirmPanel() const;

    // The current value on subscription, then every change.
    ::rx::Observable<std::optional<std::string>> title() const;
    ::rx::Observable<bool> loading() const;
    ::rx::Observable<double> estimatedProgress() const;
    ::rx::Observable<std::optional<std::string>> url() const;
    ::rx::Observable<bool> canGoBack() const;
    ::rx::Observable<bool> canGoForward() const;

    // Evaluates anew for each subscription: the result (none when the script
    // yields none) and completion, or the web view's error
    // (a foundation::Error). Disposal does not cancel an evaluation.
    ::rx::Observable<std::optional<foundation::Value>> evaluateJavaScript(std::string script) const;

private:
    std::weak_ptr<web::WebView> webView_;
};

inline WebViewReactive webViewRx(const std::shared_ptr<web::WebView>& webView) {
    return WebViewReactive(webView);
}

}  // namespace qev
