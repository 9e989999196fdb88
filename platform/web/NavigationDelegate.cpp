/*
 * Default bodies for the delegate, so a subclass overrides just the steps it needs. Both policy
 * questions are answered through their handler; the notifications do nothing.
 */
#include "web/NavigationDelegate.h"

namespace web {

void NavigationDelegate::decidePolicyForNavigationAction(WebView&, const NavigationAction&,
                                                         std::function<void(NavigationActionPolicy)> decisionHandler) {
    // Runs before this method returns. An override that answers for itself must not also call this
    // one, or the handler runs twice.
    decisionHandler(NavigationActionPolicy::allow);
}

void NavigationDelegate::decidePolicyForNavigationResponse(
    WebView&, const NavigationResponse&, std::function<void(NavigationResponsePolicy)> decisionHandler) {
    // The response is not looked at: one with canShowMIMEType false is allowed too.
    decisionHandler(NavigationResponsePolicy::allow);
}

// Overrides of these notifications need not call the base.
void NavigationDelegate::didStartProvisionalNavigation(WebView&, const std::shared_ptr<Navigation>&) {}
void NavigationDelegate::didCommit(WebView&, const std::shared_ptr<Navigation>&) {}
void NavigationDelegate::didFinish(WebView&, const std::shared_ptr<Navigation>&) {}
void NavigationDelegate::didFail(WebView&, const std::shared_ptr<Navigation>&, const foundation::Error&) {}
void NavigationDelegate::didFailProvisionalNavigation(WebView&, const std::shared_ptr<Navigation>&,
                                                      const foundation::Error&) {}
void NavigationDelegate::webViewWebContentProcessDidTerminate(WebView&) {}

}  // namespace web
