/*
 * Declines a new window and answers each panel at once, inside the call itself, so a delegate that
 * overrides nothing leaves no completion handler waiting.
 */
#include "web/UIDelegate.h"

namespace web {

std::shared_ptr<WebView> UIDelegate::createWebView(WebView&, const std::shared_ptr<WebViewConfiguration>&,
                                                   const NavigationAction&, const WindowFeatures&) {
    return nullptr;
}

void UIDelegate::runJavaScriptAlertPanel(WebView&, const std::string&, const FrameInfo&,
                                         std::function<void()> completionHandler) {
    // Calling an empty std::function would throw std::bad_function_call, so a handler that was not
    // given is skipped.
    if (completionHandler) completionHandler();
}

void UIDelegate::runJavaScriptConfirmPanel(WebView&, const std::string&, const FrameInfo&,
                                           std::function<void(bool)> completionHandler) {
    if (completionHandler) completionHandler(false);
}

void UIDelegate::runJavaScriptTextInputPanel(WebView&, const std::string&, const std::optional<std::string>&,
                                             const FrameInfo&,
                                             std::function<void(std::optional<std::string>)> completionHandler) {
    // nullopt says no text was given, which an empty string would not.
    if (completionHandler) completionHandler(std::nullopt);
}

}  // namespace web
