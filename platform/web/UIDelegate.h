#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "web/Navigation.h"

namespace web {

class WebView;
class WebViewConfiguration;

// The page's requests for user interface: script panels and new windows.
// This web view runs no script and opens no windows (a link asking for one
// only asks the navigation policy), so it never calls these; they are
// declared, with the platform's defaults, for code written against the
// platform's delegate. Held weakly by the web view.
class UIDelegate {
public:
    virtual ~UIDelegate() = default;

    // Default: no new web view.
    virtual std::shared_ptr<WebView> createWebView(WebView& webView,
                                                   const std::shared_ptr<WebViewConfiguration>& configuration,
                                                   const NavigationAction& navigationAction,
                                                   const WindowFeatures& windowFeatures);
    // Default: dismissed at once.
    virtual void runJavaScriptAlertPanel(WebView& webView, const std::string& message, const FrameInfo& frame,
                                         std::function<void()> completionHandler);
    // Default: answered "no".
    virtual void runJavaScriptConfirmPanel(WebView& webView, const std::string& message, const FrameInfo& frame,
                                           std::function<void(bool)> completionHandler);
    // Default: answered with nothing.
    virtual void runJavaScriptTextInputPanel(WebView& webView, const std::string& prompt,
                                             const std::optional<std::string>& defaultText, const FrameInfo& frame,
                                             std::function<void(std::optional<std::string>)> completionHandler);
};

}  // namespace web
