#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Error.h"
#include "foundation/Value.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "web/DocumentLayout.h"
#include "web/DocumentView.h"
#include "web/HTMLDocument.h"
#include "web/NavigationDelegate.h"
#include "web/UIDelegate.h"
#include "web/WebViewConfiguration.h"

namespace ui {
class TapGestureRecognizer;
}

namespace web {

// A view that shows an HTML document: parsed with gumbo, its text laid out
// with Pango at the view's width (a real, deterministic height), scrolled in
// an internal scroll view whose content size is the document's size, drawn
// through the view's draw hook.
//
// Loading (`loadHTMLString`, `loadFileURL`, `goBack`, `goForward`,
// `reload`) runs as the platform's steps, each on its own main-queue turn:
// action policy, start, response (the page is read and parsed; a page over
// HTMLBounds fails here), response policy, commit (the document is laid
// out, the title and content size change), finish. The navigation
// delegate hears each step (see NavigationDelegate). A newer load or
// `stopLoading` ends a load in flight with a `cancelled` error.
//
// Not a browser: it runs no JavaScript (`evaluateJavaScript` fails with a
// clear error), fetches nothing from the network, and never leaves its page:
// a tap on a link asks the navigation-action policy and then does nothing
// further. A document laid out at a width of 0 has no size; the layout
// follows every width change.
//
// Properties (`title`, `isLoading`, `estimatedProgress`, `url`, `canGoBack`,
// `canGoForward`) are plain getters; observers added with
// `addPropertyObserver` hear each change by key path right after it,
// including the scroll view's content size ("scrollView.contentSize").
//
// Delegates are held weakly. Main thread only.
class WebView : public ui::View {
public:
    static constexpr const char* titleKeyPath = "title";
    static constexpr const char* loadingKeyPath = "loading";
    static constexpr const char* estimatedProgressKeyPath = "estimatedProgress";
    static constexpr const char* urlKeyPath = "URL";
    static constexpr const char* canGoBackKeyPath = "canGoBack";
    static constexpr const char* canGoForwardKeyPath = "canGoForward";
    static constexpr const char* contentSizeKeyPath = "scrollView.contentSize";

    // A null configuration gets a default one.
    explicit WebView(const gfx::Rect& frame = {}, std::shared_ptr<WebViewConfiguration> configuration = nullptr);
    ~WebView() override;

    static std::shared_ptr<WebView> make(const gfx::Rect& frame = {},
                                         std::shared_ptr<WebViewConfiguration> configuration = nullptr) {
        return std::make_shared<WebView>(frame, std::move(configuration));
    }

    const std::shared_ptr<WebViewConfiguration>& configuration() const { return configuration_; }
    // Fills the web view; its content is the document.
    const std::shared_ptr<ui::ScrollView>& scrollView();

    std::shared_ptr<NavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
    void setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate) {
        navigationDelegate_ = std::move(delegate);
    }
    std::shared_ptr<UIDelegate> uiDelegate() const { return uiDelegate_.lock(); }
    void setUIDelegate(std::weak_ptr<UIDelegate> delegate) { uiDelegate_ = std::move(delegate); }

    // ---- loading
    // The document's address is `baseURL`, or "about:blank" without one;
    // links are read against it.
    std::shared_ptr<Navigation> loadHTMLString(std::string html, std::optional<std::string> baseURL = std::nullopt);
    // A local file ("file://" URL or absolute path), readable only inside
    // `readAccessURL` (a folder, or the file itself). Throws
    // std::invalid_argument for a URL that names no local file; a file
    // outside the access or unreadable fails the navigation
    // (didFailProvisionalNavigation, errors fileOutsideReadAccess and
    // fileNotReadable); so does a file longer than a page may be
    // (documentTooLarge).
    std::shared_ptr<Navigation> loadFileURL(const std::string& url, const std::string& readAccessURL);
    // Null when there is nowhere to go.
    std::shared_ptr<Navigation> goBack();
    std::shared_ptr<Navigation> goForward();
    std::shared_ptr<Navigation> reload();
    void stopLoading();

    // ---- properties
    // The document's <title> ("" without one); none before the first commit.
    const std::optional<std::string>& title() const { return title_; }
    bool isLoading() const { return loading_; }
    // 0.1 when a load starts, 0.5 at its commit, 1 at its finish.
    double estimatedProgress() const { return progress_; }
    // The address of the page being loaded or shown; none before any load.
    const std::optional<std::string>& url() const { return url_; }
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < static_cast<std::ptrdiff_t>(history_.size()); }

    using PropertyObserver = std::function<void(WebView& webView, std::string_view keyPath)>;
    // Returns an id for removePropertyObserver. Observers run in the order
    // added; one may remove itself while it runs.
    std::uint64_t addPropertyObserver(PropertyObserver observer);
    void removePropertyObserver(std::uint64_t id);

    // ---- script
    // Always fails: `completion` gets no result and a foundation::Error
    // (`errorDomain`, ErrorCode::javaScriptNotSupported) on a later
    // main-queue turn.
    void evaluateJavaScript(const std::string& script,
                            std::function<void(const std::optional<foundation::Value>& result,
                                               const std::optional<foundation::Error>& error)>
                                completion);

    // ---- the page
    // The document shown (after the last commit), and its layout at the
    // current width.
    const std::shared_ptr<const HTMLDocument>& document() const { return document_; }
    const std::shared_ptr<const DocumentLayout>& documentLayout() const { return layout_; }
    // The link under a point of the web view (its bounds coordinates), as
    // written in the page.
    std::optional<std::string> linkAt(gfx::Point point) const;

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string className() const override { return "WebView"; }

private:
    struct Source {
        std::string url;
        std::optional<std::string> html;  // none: read the file at the response step
        std::string filePath;
        std::string readAccessPath;
        NavigationType type = NavigationType::other;
        std::optional<std::ptrdiff_t> historyIndex;  // back, forward, reload: the entry it shows
    };
    enum class Stage { deciding, provisional, committed };
    struct Load {
        std::shared_ptr<Navigation> navigation;
        std::uint64_t generation;
        Stage stage;
        Source source;
        std::shared_ptr<const HTMLDocument> document;  // read at the response step
    };
    struct HistoryEntry {
        std::string url;
        std::string html;
    };

    std::shared_ptr<Navigation> start(Source source);
    void cancelLoad();
    // Runs `step` on the next main-queue turn if this load is still the one
    // in flight then.
    void post(std::uint64_t generation, std::function<void(WebView&)> step);
    bool isCurrent(std::uint64_t generation) const { return load_ && load_->generation == generation; }
    void decideAction(std::uint64_t generation);
    void startProvisional(std::uint64_t generation);
    void receiveResponse(std::uint64_t generation);
    void commit(std::uint64_t generation);
    void finish(std::uint64_t generation);
    void failProvisional(std::uint64_t generation, const foundation::Error& error);

    void activateLink(gfx::Point pointInDocument);
    void install();
    void relayout();
    void notify(std::string_view keyPath);
    void setLoadingValue(bool loading);
    void setProgressValue(double progress);
    void setURLValue(std::optional<std::string> url);
    void setTitleValue(std::optional<std::string> title);

    std::shared_ptr<WebViewConfiguration> configuration_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<DocumentView> documentView_;
    std::shared_ptr<ui::TapGestureRecognizer> linkTap_;
    std::weak_ptr<NavigationDelegate> navigationDelegate_;
    std::weak_ptr<UIDelegate> uiDelegate_;

    std::optional<Load> load_;
    std::uint64_t generation_ = 0;
    std::vector<HistoryEntry> history_;
    std::ptrdiff_t historyIndex_ = -1;

    std::shared_ptr<const HTMLDocument> document_;
    std::shared_ptr<const DocumentLayout> layout_;
    std::optional<std::string> title_;
    bool loading_ = false;
    double progress_ = 0;
    std::optional<std::string> url_;
    // The address links are read against (the committed page's).
    std::string documentURL_;

    struct Observer {
        std::uint64_t id;
        std::shared_ptr<PropertyObserver> fn;
    };
    std::vector<Observer> observers_;
    std::uint64_t nextObserverId_ = 1;
};

}  // namespace web
