/*
 * Turns a web view's delegate callbacks, property changes and script results into streams. A proxy
 * takes the web view's delegate slot, remembers the delegate it displaced, and hands callbacks to
 * that delegate before publishing them to a subject; two UI callbacks have no subject and go to
 * the delegate alone. Event streams look the proxy up when subscribed, so building a stream leaves
 * the web view untouched. Where the platform waits for an answer, delegate and subscribers share
 * one reply. The proxy tables are process-wide and have no lock, so lookups must not run on
 * several threads at once.
 */
#include <utility>
#include <vector>

#include "Util/Rx/WKWebView+Rx.h"
#include "rx/Create.h"
#include "rx/Disposable.h"

namespace qev {

namespace {

// One proxy per web view and delegate kind, kept here because the web view
// holds its delegates weakly. Entries of released web views are dropped on
// the next lookup.
template <class Proxy>
std::vector<std::pair<std::weak_ptr<web::WebView>, std::shared_ptr<Proxy>>>& webRxProxyTable() {
    // Each proxy type gets a table of its own, so navigation and UI proxies never mix. The proxy
    // is held strongly to keep it alive, the web view weakly so that the table does not prolong
    // its life.
    static std::vector<std::pair<std::weak_ptr<web::WebView>, std::shared_ptr<Proxy>>> table;
    return table;
}

// Finds or creates the proxy and makes sure it sits in the delegate slot. The slot is checked on
// every call: if other code has set a delegate since the last lookup, that delegate becomes the
// new forward target and the proxy goes back in front of it. Until such a lookup, callbacks go
// straight to that delegate and the streams hear nothing.
template <class Proxy>
std::shared_ptr<Proxy> webRxLookUpProxy(const std::shared_ptr<web::WebView>& webView) {
    auto& table = webRxProxyTable<Proxy>();
    std::erase_if(table, [](const auto& entry) { return entry.first.expired(); });
    std::shared_ptr<Proxy> proxy;
    for (const auto& entry : table) {
        if (entry.first.lock() == webView) proxy = entry.second;
    }
    if (!proxy) {
        proxy = std::make_shared<Proxy>(webView);
        table.emplace_back(webView, proxy);
    }
    auto current = Proxy::currentDelegate(*webView);
    // Without this test a second lookup would make the proxy its own forward target, and a
    // callback would call itself without end. The old delegate is read from the slot before the
    // slot is overwritten, since afterwards it could no longer be found there.
    if (current != proxy) {
        proxy->setForwardToDelegate(current);
        Proxy::setCurrentDelegate(proxy, *webView);
    }
    return proxy;
}

// Shares one platform completion among several recipients: the first call
// answers, later ones are ignored. The platform's handler is released with
// the last copy, so an unanswered message gets the platform's treatment.
template <class... Args>
std::function<void(Args...)> webRxAnswerOnce(std::function<void(Args...)> handler) {
    // Copies of the returned function share this slot, so an answer given through one copy is seen
    // by the others.
    auto slot = std::make_shared<std::function<void(Args...)>>(std::move(handler));
    return [slot](Args... args) {
        if (!*slot) return;
        // The slot is emptied before the answer runs, so a call that comes back in from inside the
        // answer finds nothing left to do. Moving alone is not enough, as a moved-from
        // std::function is not guaranteed to be empty.
        auto answer = std::move(*slot);
        *slot = nullptr;
        answer(std::move(args)...);
    };
}

// Callbacks bring a reference, but events carry an owning pointer, so a stored event keeps its web
// view alive. The web view must itself be owned by a shared_ptr for this to work.
std::shared_ptr<web::WebView> webRxSender(web::WebView& webView) {
    return std::static_pointer_cast<web::WebView>(webView.shared_from_this());
}

}  // namespace

// ---- navigation proxy

std::shared_ptr<RxWebViewNavigationDelegateProxy> RxWebViewNavigationDelegateProxy::proxy(
    const std::shared_ptr<web::WebView>& webView) {
    return webRxLookUpProxy<RxWebViewNavigationDelegateProxy>(webView);
}

// The delegate is asked first, yet it is the first answer that counts: if the delegate postpones
// its decision and a subscriber answers at once, the subscriber's policy is used.
void RxWebViewNavigationDelegateProxy::decidePolicyForNavigationAction(
    web::WebView& webView, const web::NavigationAction& navigationAction,
    std::function<void(web::NavigationActionPolicy)> decisionHandler) {
    // Locked once for the whole call, so the delegate tested below is the same one that is then
    // called.
    auto forward = forward_.lock();
    // Matters only when there is no delegate; with one, the event is published whether or not
    // somebody listens.
    const bool heard = subjects_.decidePolicyNavigationAction.hasObservers();
    if (!forward && !heard) {
        // Nobody to decide: the platform's default.
        NavigationDelegate::decidePolicyForNavigationAction(webView, navigationAction, std::move(decisionHandler));
        return;
    }
    auto handler = webRxAnswerOnce(std::move(decisionHandler));
    if (forward) forward->decidePolicyForNavigationAction(webView, navigationAction, handler);
    subjects_.decidePolicyNavigationAction.onNext({webRxSender(webView), navigationAction, handler});
}

// Shares the reply in the same way as for navigation actions. With a subscriber but no delegate,
// the base version is skipped and the decision rests with the subscriber.
void RxWebViewNavigationDelegateProxy::decidePolicyForNavigationResponse(
    web::WebView& webView, const web::NavigationResponse& navigationResponse,
    std::function<void(web::NavigationResponsePolicy)> decisionHandler) {
    auto forward = forward_.lock();
    const bool heard = subjects_.decidePolicyNavigationResponse.hasObservers();
    if (!forward && !heard) {
        // The qualified call picks the base class's version. The handler can be moved in unwrapped
        // because it has a single recipient here.
        NavigationDelegate::decidePolicyForNavigationResponse(webView, navigationResponse, std::move(decisionHandler));
        return;
    }
    auto handler = webRxAnswerOnce(std::move(decisionHandler));
    if (forward) forward->decidePolicyForNavigationResponse(webView, navigationResponse, handler);
    subjects_.decidePolicyNavigationResponse.onNext({webRxSender(webView), navigationResponse, handler});
}

// A plain notification: nothing waits for a reply, so there is no check for listeners and no
// wrapped handler. The delegate is told first, so subscribers run after it has reacted. The
// notifications below keep the same order.
void RxWebViewNavigationDelegateProxy::didStartProvisionalNavigation(
    web::WebView& webView, const std::shared_ptr<web::Navigation>& navigation) {
    if (auto forward = forward_.lock()) forward->didStartProvisionalNavigation(webView, navigation);
    subjects_.didStartProvisionalNavigation.onNext({webRxSender(webView), navigation});
}

void RxWebViewNavigationDelegateProxy::didCommit(web::WebView& webView,
                                                 const std::shared_ptr<web::Navigation>& navigation) {
    if (auto forward = forward_.lock()) forward->didCommit(webView, navigation);
    subjects_.didCommitNavigation.onNext({webRxSender(webView), navigation});
}

void RxWebViewNavigationDelegateProxy::didFinish(web::WebView& webView,
                                                 const std::shared_ptr<web::Navigation>& navigation) {
    if (auto forward = forward_.lock()) forward->didFinish(webView, navigation);
    subjects_.didFinishNavigation.onNext({webRxSender(webView), navigation});
}

// The failure is published as an ordinary value, not as a stream error, so a subscription lives on
// and hears of later navigations too.
void RxWebViewNavigationDelegateProxy::didFail(web::WebView& webView,
                                               const std::shared_ptr<web::Navigation>& navigation,
                                               const foundation::Error& error) {
    if (auto forward = forward_.lock()) forward->didFail(webView, navigation, error);
    subjects_.didFailNavigation.onNext({webRxSender(webView), navigation, error});
}

// Has its own subject, so a subscriber who wants both kinds of failure must listen to this stream
// and to didFailNavigation.
void RxWebViewNavigationDelegateProxy::didFailProvisionalNavigation(web::WebView& webView,
                                                                    const std::shared_ptr<web::Navigation>& navigation,
                                                                    const foundation::Error& error) {
    if (auto forward = forward_.lock()) forward->didFailProvisionalNavigation(webView, navigation, error);
    subjects_.didFailProvisionalNavigation.onNext({webRxSender(webView), navigation, error});
}

// There is no navigation to report, so the element is the web view itself. Despite the name, the
// event does not end the stream.
void RxWebViewNavigationDelegateProxy::webViewWebContentProcessDidTerminate(web::WebView& webView) {
    if (auto forward = forward_.lock()) forward->webViewWebContentProcessDidTerminate(webView);
    subjects_.didTerminate.onNext(webRxSender(webView));
}

// ---- UI proxy

std::shared_ptr<RxWebViewUIDelegateProxy> RxWebViewUIDelegateProxy::proxy(
    const std::shared_ptr<web::WebView>& webView) {
    return webRxLookUpProxy<RxWebViewUIDelegateProxy>(webView);
}

// The caller needs exactly one web view back, which several listeners could not supply, so no
// event is published. A delegate's result is final, even when it is null.
std::shared_ptr<web::WebView> RxWebViewUIDelegateProxy::createWebView(
    web::WebView& webView, const std::shared_ptr<web::WebViewConfiguration>& configuration,
    const web::NavigationAction& navigationAction, const web::WindowFeatures& windowFeatures) {
    if (auto forward = forward_.lock()) {
        return forward->createWebView(webView, configuration, navigationAction, windowFeatures);
    }
    return UIDelegate::createWebView(webView, configuration, navigationAction, windowFeatures);
}

// The completion carries no value, but it is still wrapped: a delegate and a subscriber may both
// report the panel as closed, and the platform must be told once.
void RxWebViewUIDelegateProxy::runJavaScriptAlertPanel(web::WebView& webView, const std::string& message,
                                                       const web::FrameInfo& frame,
                                                       std::function<void()> completionHandler) {
    auto forward = forward_.lock();
    if (!forward && !subjects_.javaScriptAlertPanel.hasObservers()) {
        UIDelegate::runJavaScriptAlertPanel(webView, message, frame, std::move(completionHandler));
        return;
    }
    auto handler = webRxAnswerOnce(std::move(completionHandler));
    if (forward) forward->runJavaScriptAlertPanel(webView, message, frame, handler);
    subjects_.javaScriptAlertPanel.onNext({webRxSender(webView), message, frame, handler});
}

// If the delegate answers true and a subscriber then answers false, the page gets true, because
// the second call finds the slot empty.
void RxWebViewUIDelegateProxy::runJavaScriptConfirmPanel(web::WebView& webView, const std::string& message,
                                                         const web::FrameInfo& frame,
                                                         std::function<void(bool)> completionHandler) {
    auto forward = forward_.lock();
    if (!forward && !subjects_.javaScriptConfirmPanel.hasObservers()) {
        UIDelegate::runJavaScriptConfirmPanel(webView, message, frame, std::move(completionHandler));
        return;
    }
    auto handler = webRxAnswerOnce(std::move(completionHandler));
    if (forward) forward->runJavaScriptConfirmPanel(webView, message, frame, handler);
    subjects_.javaScriptConfirmPanel.onNext({webRxSender(webView), message, frame, handler});
}

// Not published to a subject. The handler has one recipient, the delegate or the base version, so
// it is passed on without the once-only wrapper.
void RxWebViewUIDelegateProxy::runJavaScriptTextInputPanel(
    web::WebView& webView, const std::string& prompt, const std::optional<std::string>& defaultText,
    const web::FrameInfo& frame, std::function<void(std::optional<std::string>)> completionHandler) {
    if (auto forward = forward_.lock()) {
        forward->runJavaScriptTextInputPanel(webView, prompt, defaultText, frame, std::move(completionHandler));
        return;
    }
    UIDelegate::runJavaScriptTextInputPanel(webView, prompt, defaultText, frame, std::move(completionHandler));
}

// ---- reactive wrappers

namespace {

// A delegate stream over the proxy's subject, reached through the proxy on
// each subscription so that the proxy is installed only when listened to.
template <class Proxy, class T, class Pick>
::rx::Observable<T> webRxDelegateEvent(std::weak_ptr<web::WebView> weak, Pick pick) {
    // Runs for each subscription, so a new subscriber also puts the proxy back in the slot if
    // another delegate has replaced it.
    return ::rx::Observable<T>([weak = std::move(weak), pick](const ::rx::Subscriber<T>& subscriber) {
        auto webView = weak.lock();
        // The subscriber gets no event at all in this case, not even completion.
        if (!webView) return;
        // The proxy lives as long as its web view, in the lookup table; the
        // subscription holds only the subject.
        pick(Proxy::proxy(webView)->subjects()).asObservable().subscribe(subscriber);
    });
}

// Current value first, then one per change of `keyPath`.
template <class T, class Read>
::rx::Observable<T> webRxProperty(std::weak_ptr<web::WebView> weak, const char* keyPath, Read read) {
    return ::rx::create<T>([weak = std::move(weak), keyPath, read](const ::rx::Observer<T>& observer) {
        auto webView = weak.lock();
        if (!webView) return ::rx::Disposable::empty();
        // Sent before the observer is registered, so the current value comes ahead of any change.
        observer.onNext(read(*webView));
        const std::string key = keyPath;
        // The observer is told which property changed instead of being bound to one, hence the
        // comparison. When the loading state flips, the callback of a title stream finds a
        // different key and sends nothing.
        const auto id =
            webView->addPropertyObserver([observer, key, read](web::WebView& sender, std::string_view changed) {
                // The notice carries just the key, so the value is read afresh from the web view.
                if (changed == key) observer.onNext(read(sender));
            });
        // Holds the web view weakly, so an open subscription does not keep it alive. Once the web
        // view is gone there is nothing left to unregister.
        return ::rx::Disposable::create([weak, id] {
            if (auto alive = weak.lock()) alive->removePropertyObserver(id);
        });
    });
}

}  // namespace

// Not a mere getter: asking for the proxy also installs it in front of the current delegate. Null
// when the web view is gone.
std::shared_ptr<RxWebViewNavigationDelegateProxy> WebViewReactive::delegate() const {
    auto webView = webView_.lock();
    return webView ? RxWebViewNavigationDelegateProxy::proxy(webView) : nullptr;
}

// Installs the UI proxy in the same way and leaves the navigation delegate alone.
std::shared_ptr<RxWebViewUIDelegateProxy> WebViewReactive::uiDelegate() const {
    auto webView = webView_.lock();
    return webView ? RxWebViewUIDelegateProxy::proxy(webView) : nullptr;
}

// `member` names both the method and the field of Subjects, so the two must be spelled alike, and
// Element must be the type that subject emits. The lambda returns the subject by value, which
// relies on copies sharing their listeners.
#define QEV_WEB_RX_NAVIGATION_EVENT(member, Element)                                                 \
    ::rx::Observable<Element> WebViewReactive::member() const {                                      \
        return webRxDelegateEvent<RxWebViewNavigationDelegateProxy, Element>(                        \
            webView_, [](const RxWebViewNavigationDelegateProxy::Subjects& s) { return s.member; }); \
    }
// For the two policy events that close this list, subscribing has a side effect: with no delegate
// set, the platform's default no longer applies and the subscriber has to call the handler in the
// event.
QEV_WEB_RX_NAVIGATION_EVENT(didCommitNavigation, WebViewNavigationEvent)
QEV_WEB_RX_NAVIGATION_EVENT(didStartProvisionalNavigation, WebViewNavigationEvent)
QEV_WEB_RX_NAVIGATION_EVENT(didFinishNavigation, WebViewNavigationEvent)
QEV_WEB_RX_NAVIGATION_EVENT(didTerminate, std::shared_ptr<web::WebView>)
QEV_WEB_RX_NAVIGATION_EVENT(didFailNavigation, WebViewNavigationFailEvent)
QEV_WEB_RX_NAVIGATION_EVENT(didFailProvisionalNavigation, WebViewNavigationFailEvent)
QEV_WEB_RX_NAVIGATION_EVENT(decidePolicyNavigationResponse, WebViewNavigationResponseEvent)
QEV_WEB_RX_NAVIGATION_EVENT(decidePolicyNavigationAction, WebViewNavigationActionEvent)
#undef QEV_WEB_RX_NAVIGATION_EVENT

::rx::Observable<WebViewJavaScriptAlertEvent> WebViewReactive::javaScriptAlertPanel() const {
    // A subscriber here replaces the base version of the panel when no delegate is set, and must
    // then call the completion itself. The same goes for the confirm panel below, whose completion
    // takes the user's choice.
    return webRxDelegateEvent<RxWebViewUIDelegateProxy, WebViewJavaScriptAlertEvent>(
        webView_, [](const RxWebViewUIDelegateProxy::Subjects& s) { return s.javaScriptAlertPanel; });
}

::rx::Observable<WebViewJavaScriptConfirmEvent> WebViewReactive::javaScriptConfirmPanel() const {
    return webRxDelegateEvent<RxWebViewUIDelegateProxy, WebViewJavaScriptConfirmEvent>(
        webView_, [](const RxWebViewUIDelegateProxy::Subjects& s) { return s.javaScriptConfirmPanel; });
}

::rx::Observable<std::optional<std::string>> WebViewReactive::title() const {
    // A missing title is delivered as an empty optional, so the first value arrives even before a
    // page has one.
    return webRxProperty<std::optional<std::string>>(webView_, web::WebView::titleKeyPath,
                                                     [](const web::WebView& w) { return w.title(); });
}

::rx::Observable<bool> WebViewReactive::loading() const {
    return webRxProperty<bool>(webView_, web::WebView::loadingKeyPath,
                               [](const web::WebView& w) { return w.isLoading(); });
}

::rx::Observable<double> WebViewReactive::estimatedProgress() const {
    return webRxProperty<double>(webView_, web::WebView::estimatedProgressKeyPath,
                                 [](const web::WebView& w) { return w.estimatedProgress(); });
}

::rx::Observable<std::optional<std::string>> WebViewReactive::url() const {
    return webRxProperty<std::optional<std::string>>(webView_, web::WebView::urlKeyPath,
                                                     [](const web::WebView& w) { return w.url(); });
}

::rx::Observable<bool> WebViewReactive::canGoBack() const {
    return webRxProperty<bool>(webView_, web::WebView::canGoBackKeyPath,
                               [](const web::WebView& w) { return w.canGoBack(); });
}

::rx::Observable<bool> WebViewReactive::canGoForward() const {
    return webRxProperty<bool>(webView_, web::WebView::canGoForwardKeyPath,
                               [](const web::WebView& w) { return w.canGoForward(); });
}

::rx::Observable<std::optional<foundation::Value>> WebViewReactive::evaluateJavaScript(std::string script) const {
    using Result = std::optional<foundation::Value>;
    // The script runs once per subscription: two subscribers run it twice, and without a
    // subscriber it does not run.
    return ::rx::create<Result>([weak = webView_, script = std::move(script)](const ::rx::Observer<Result>& observer) {
        if (auto webView = weak.lock()) {
            webView->evaluateJavaScript(
                script, [observer](const Result& result, const std::optional<foundation::Error>& error) {
                    // The error is looked at first, so a result that came along with it is
                    // dropped. An empty result without an error counts as success and is sent as a
                    // value before completion.
                    if (error) {
                        observer.onError(::rx::makeError(*error));
                        return;
                    }
                    observer.onNext(result);
                    observer.onCompleted();
                });
        }
        // Disposing does not stop a script that has already started. If the web view was gone,
        // nothing has been sent by this point and the stream stays silent.
        return ::rx::Disposable::empty();
    });
}

}  // namespace qev
