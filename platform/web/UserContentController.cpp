/*
 * Keeps script-message handlers by name and user scripts in the order they were added, and
 * delivers posted messages through the main queue. A message carries a name rather than a handler,
 * and the lookup happens at delivery, so changes made to the handlers after posting still count.
 */
#include "web/UserContentController.h"

#include <stdexcept>

#include "dispatch/MainQueue.h"

namespace web {

void UserContentController::addScriptMessageHandler(std::shared_ptr<ScriptMessageHandler> handler,
                                                    const std::string& name) {
    if (!handler) throw std::invalid_argument("UserContentController: no handler for the name '" + name + "'");
    // Checked first because emplace would leave the existing handler in place without a word.
    if (handlers_.count(name)) {
        throw std::invalid_argument("UserContentController: a script message handler named '" + name +
                                    "' is already there");
    }
    handlers_.emplace(name, std::move(handler));
}

void UserContentController::removeScriptMessageHandler(const std::string& name) {
    handlers_.erase(name);
}

void UserContentController::removeAllScriptMessageHandlers() {
    handlers_.clear();
}

std::vector<std::string> UserContentController::scriptMessageHandlerNames() const {
    std::vector<std::string> names;
    // The map is sorted by its keys, which gives the names their order.
    for (const auto& [name, handler] : handlers_) names.push_back(name);
    return names;
}

void UserContentController::addUserScript(UserScript script) {
    userScripts_.push_back(std::move(script));
}

void UserContentController::removeAllUserScripts() {
    userScripts_.clear();
}

void UserContentController::postMessage(const std::string& name, foundation::Value body,
                                        const std::shared_ptr<WebView>& webView) {
    // The message holds the web view weakly, so waiting in the queue does not keep it alive.
    ScriptMessage message{name, std::move(body), webView, FrameInfo{}};
    // The controller may go before the turn comes; then the message is lost,
    // as a page's would be.
    std::weak_ptr<UserContentController> self = weak_from_this();
    dispatch::MainQueue::shared().async([self, message = std::move(message)] {
        auto controller = self.lock();
        if (!controller) return;
        auto it = controller->handlers_.find(message.name);
        if (it == controller->handlers_.end()) return;
        auto handler = it->second;  // kept while it runs, even if it removes itself
        // The iterator is not used past this point, since the handler may change the map.
        handler->userContentController(*controller, message);
    });
}

}  // namespace web
