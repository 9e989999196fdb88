#pragma once

#include <functional>
#include <memory>

#include "foundation/Error.h"
#include "web/Navigation.h"

namespace web {

class WebView;

// Hears the steps of a web view's loads, each on its own main-queue turn and
// in the platform's order:
//   decidePolicyForNavigationAction → didStartProvisionalNavigation →
//   decidePolicyForNavigationResponse → didCommit → didFinish,
// or a failure (didFailProvisionalNavigation before the commit, didFail
// after it) in place of the rest. A policy handler must be called once; a
// handler dropped without being called counts as `cancel`.
//
// Every method has a default: policies allow, the rest do nothing. The web
// view holds its delegate weakly.
class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;

    virtual void decidePolicyForNavigationAction(WebView& webView, const NavigationAction& navigationAction,
                                                 std::function<void(NavigationActionPolicy)> decisionHandler);
    virtual void decidePolicyForNavigationResponse(WebView& webView, const NavigationResponse& navigationResponse,
                                                   std::function<void(NavigationResponsePolicy)> decisionHandler);
    virtual void didStartProvisionalNavigation(WebView& webView, const std::shared_ptr<Navigation>& navigation);
    virtual void didCommit(WebView& webView, const std::shared_ptr<Navigation>& navigation);
    virtual void didFinish(WebView& webView, const std::shared_ptr<Navigation>& navigation);
    virtual void didFail(WebView& webView, const std::shared_ptr<Navigation>& navigation,
                         const foundation::Error& error);
    virtual void didFailProvisionalNavigation(WebView& webView, const std::shared_ptr<Navigation>& navigation,
                                              const foundation::Error& error);
    // There is no separate content process here, so nothing calls it; it is
    // declared for code written against the platform's delegate.
    virtual void webViewWebContentProcessDidTerminate(WebView& webView);
};

}  // namespace web
