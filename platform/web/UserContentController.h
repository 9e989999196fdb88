#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "web/Navigation.h"

namespace web {

class WebView;
class UserContentController;

// A message a page's script posts to a named handler.
struct ScriptMessage {
    std::string name;
    foundation::Value body;
    std::weak_ptr<WebView> webView;
    FrameInfo frameInfo;
};

// Receives the messages posted under the name it was added with.
class ScriptMessageHandler {
public:
    virtual ~ScriptMessageHandler() = default;
    virtual void userContentController(UserContentController& controller, const ScriptMessage& message) = 0;
};

// A script the page would run at its start or end.
struct UserScript {
    enum class InjectionTime { atDocumentStart, atDocumentEnd };
    std::string source;
    InjectionTime injectionTime = InjectionTime::atDocumentEnd;
    bool forMainFrameOnly = true;
};

// The scripts and script-message handlers a web view's pages share.
//
// The web view runs no JavaScript: user scripts are kept (and listed) but
// never run, and no page posts messages by itself. `postMessage` stands in
// for a page's `webkit.messageHandlers.<name>.postMessage(body)`, so a host
// or a test can exercise the handlers.
//
// Handlers are held strongly until removed, as on the platform: a handler
// that refers back to its web view must do so weakly. Main thread only.
class UserContentController : public std::enable_shared_from_this<UserContentController> {
public:
    static std::shared_ptr<UserContentController> make() { return std::make_shared<UserContentController>(); }

    // Throws std::invalid_argument for a null handler or a name already in
    // use (the message names it).
    void addScriptMessageHandler(std::shared_ptr<ScriptMessageHandler> handler, const std::string& name);
    // A name with no handler is ignored.
    void removeScriptMessageHandler(const std::string& name);
    void removeAllScriptMessageHandlers();
    // In name order.
    std::vector<std::string> scriptMessageHandlerNames() const;

    void addUserScript(UserScript script);
    void removeAllUserScripts();
    const std::vector<UserScript>& userScripts() const { return userScripts_; }

    // Delivers a message on a later main-queue turn to the handler that has
    // the name then; none by then, nothing happens.
    void postMessage(const std::string& name, foundation::Value body,
                     const std::shared_ptr<WebView>& webView = nullptr);

private:
    std::map<std::string, std::shared_ptr<ScriptMessageHandler>> handlers_;
    std::vector<UserScript> userScripts_;
};

}  // namespace web
