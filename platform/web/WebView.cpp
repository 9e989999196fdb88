/*
 * Loads pages in steps on the main queue, lays them out in a scroll view, and reports progress to
 * a navigation delegate and to property observers. A load runs from start through decideAction,
 * startProvisional, receiveResponse and commit to finish, or leaves early through failProvisional
 * or cancelLoad. The steps share load_, and each carries the generation it was started with, so
 * one that belongs to a replaced load is dropped. The page on show, its address and the history
 * change at commit, so a load that fails earlier leaves them alone.
 */
#include "web/WebView.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "foundation/FileIO.h"
#include "foundation/Logger.h"
#include "ui/TapGestureRecognizer.h"
#include "web/HTMLBounds.h"
#include "web/URLResolution.h"
#include "web/WebError.h"

namespace web {

namespace {

// A policy decision handler that answers once. The answer runs on a later
// main-queue turn; a handler dropped without an answer decides `fallback`
// (the platform would stop the program; a dropped handler here is a
// delegate's mistake, logged, not a crash).
template <class Policy>
std::function<void(Policy)> webDecisionHandler(std::function<void(Policy)> decide, Policy fallback, const char* what) {
    // Copies of the returned function share one State, so "once" holds across all of them, and the
    // destructor runs when the last copy is gone.
    struct State {
        std::function<void(Policy)> decide;
        Policy fallback;
        const char* what;
        std::atomic<bool> answered{false};

        State(std::function<void(Policy)> d, Policy f, const char* w) : decide(std::move(d)), fallback(f), what(w) {}
        ~State() {
            if (answered.load()) return;
            foundation::Logger::shared().warning(std::string("web: the decision handler for ") + what +
                                                 " was never called; the navigation is cancelled");
            // Queued rather than called here, because the last copy may be dropped while the
            // delegate is still being asked.
            dispatch::MainQueue::shared().async([decide = std::move(decide), f = fallback] { decide(f); });
        }
        void answer(Policy policy) {
            // exchange returns the old value, so exactly one call sees false, even if two threads
            // answer together. After "allow" then "cancel", "allow" stands.
            if (answered.exchange(true)) {
                foundation::Logger::shared().warning(std::string("web: the decision handler for ") + what +
                                                     " was called more than once; the first answer stands");
                return;
            }
            dispatch::MainQueue::shared().async([decide = decide, policy] { decide(policy); });
        }
    };
    auto state = std::make_shared<State>(std::move(decide), fallback, what);
    return [state](Policy policy) { state->answer(policy); };
}

// Compares names without looking at the disk, so both paths must be canonical already. With the
// root "/a/b", "/a/b/c" gives "c" and is inside; "/a/bc/x" gives "../bc/x" and is not, though its
// text starts with the root's.
bool webIsInside(const std::filesystem::path& file, const std::filesystem::path& root) {
    if (file == root) return true;
    const std::filesystem::path relative = file.lexically_relative(root);
    return !relative.empty() && relative.is_relative() && *relative.begin() != "..";
}

}  // namespace

// A constructor has no shared owner yet, so weak_from_this would be empty here. Whatever needs it,
// and adding the scroll view to this view, waits for install.
WebView::WebView(const gfx::Rect& frame, std::shared_ptr<WebViewConfiguration> configuration)
    : View(frame),
      configuration_(configuration ? std::move(configuration) : WebViewConfiguration::make()),
      scrollView_(ui::ScrollView::make({0, 0, frame.size.width, frame.size.height})),
      documentView_(std::make_shared<DocumentView>()),
      linkTap_(ui::TapGestureRecognizer::make()) {
    // A page is white until it says otherwise.
    setBackgroundColor(gfx::Color::white());
    scrollView_->addSubview(documentView_);
    linkTap_->setCancelsTouchesInView(false);
    documentView_->addGestureRecognizer(linkTap_);
}

WebView::~WebView() = default;

void WebView::install() {
    // Makes repeated calls harmless: once the scroll view is in place, neither it nor the tap
    // target is added again. Without a shared owner the work is put off to a later call.
    if (scrollView_->superview().get() == this || weak_from_this().expired()) return;
    // Index 0 puts the page beneath subviews the host has added.
    insertSubview(scrollView_, 0);
    scrollView_->setFrame(bounds());
    std::weak_ptr<View> weak = weak_from_this();
    // The view owns the recognizer, which holds this closure; a strong reference here would keep
    // the view alive for ever.
    linkTap_->addTarget(weak, [weak](ui::GestureRecognizer& tap) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self || tap.state() != ui::GestureRecognizerState::recognized) return;
        // The location is taken in the document view's own coordinates, so no scroll offset is
        // added, unlike in linkAt.
        self->activateLink(tap.location(self->documentView_.get()));
    });
}

const std::shared_ptr<ui::ScrollView>& WebView::scrollView() {
    // A host may ask for the scroll view before this view is in a hierarchy, so it is installed
    // here too.
    install();
    return scrollView_;
}

void WebView::didMoveToSuperview() {
    View::didMoveToSuperview();
    install();
}

void WebView::layoutSubviews() {
    View::layoutSubviews();
    install();
    scrollView_->setFrame(bounds());
    // The layout depends on the width alone; a change of height just resizes the scroll view.
    if (document_ && (!layout_ || layout_->width() != bounds().size.width)) relayout();
}

void WebView::relayout() {
    const double width = bounds().size.width;
    // The layout is replaced whole rather than changed, so anyone still holding the old one keeps
    // a consistent page.
    layout_ = document_ ? std::make_shared<const DocumentLayout>(*document_, width) : nullptr;
    documentView_->setDocumentLayout(layout_);
    const gfx::Size size = layout_ ? layout_->contentSize() : gfx::Size();
    const gfx::Size before = scrollView_->contentSize();
    // Observers hear of the content size when it differs, and after the document view has its new
    // layout.
    if (size.width != before.width || size.height != before.height) {
        scrollView_->setContentSize(size);
        notify(contentSizeKeyPath);
    }
}

// ---- loading

std::shared_ptr<Navigation> WebView::loadHTMLString(std::string html, std::optional<std::string> baseURL) {
    Source source;
    source.url = baseURL.value_or("about:blank");
    source.html = std::move(html);
    return start(std::move(source));
}

std::shared_ptr<Navigation> WebView::loadFileURL(const std::string& url, const std::string& readAccessURL) {
    const auto path = URLResolution::filePath(url);
    // Both arguments are checked before start is called, so a bad one throws without disturbing
    // the load under way. The file itself is not looked at until receiveResponse, whose failures
    // go to the delegate.
    if (!path)
        throw std::invalid_argument("WebView: loadFileURL needs a file URL or an absolute path, not '" + url + "'");
    const auto access = URLResolution::filePath(readAccessURL);
    if (!access) {
        throw std::invalid_argument(
            "WebView: the read access of loadFileURL must be a file URL or an absolute path, not '" + readAccessURL +
            "'");
    }
    Source source;
    // Rebuilt from the path, so a plain path is also reported as a file URL.
    source.url = URLResolution::fileURL(*path);
    source.filePath = *path;
    source.readAccessPath = *access;
    return start(std::move(source));
}

std::shared_ptr<Navigation> WebView::goBack() {
    if (!canGoBack()) return nullptr;
    const auto& entry = history_[static_cast<std::size_t>(historyIndex_ - 1)];
    // The entry's stored HTML is loaded, so no file is read again. historyIndex_ moves at commit:
    // from entry 2, two calls in a row before then both aim at entry 1, and a cancelled one leaves
    // the position at 2.
    return start({entry.url, entry.html, {}, {}, NavigationType::backForward, historyIndex_ - 1});
}

std::shared_ptr<Navigation> WebView::goForward() {
    if (!canGoForward()) return nullptr;
    const auto& entry = history_[static_cast<std::size_t>(historyIndex_ + 1)];
    return start({entry.url, entry.html, {}, {}, NavigationType::backForward, historyIndex_ + 1});
}

std::shared_ptr<Navigation> WebView::reload() {
    if (historyIndex_ < 0) return nullptr;
    const auto& entry = history_[static_cast<std::size_t>(historyIndex_)];
    // Passing the current index makes commit keep the history as it is rather than add an entry.
    return start({entry.url, entry.html, {}, {}, NavigationType::reload, historyIndex_});
}

void WebView::stopLoading() {
    // The load ends now, while the delegate hears of it on a later turn. A page already on show
    // stays.
    cancelLoad();
    setLoadingValue(false);
}

std::shared_ptr<Navigation> WebView::start(Source source) {
    install();
    // The old load is ended before load_ is overwritten, as its navigation and stage are needed
    // for the report. The loading flag is left alone, so replacing one load with another does not
    // make it flicker.
    cancelLoad();
    const std::uint64_t generation = ++generation_;
    auto navigation = std::make_shared<Navigation>(source.url);
    // load_ is filled before observers are told, so one that calls stopLoading at once finds
    // something to stop. The address was copied into the navigation above, before `source` is
    // moved from.
    load_ = Load{navigation, generation, Stage::deciding, std::move(source), nullptr};
    setLoadingValue(true);
    setProgressValue(0.1);
    post(generation, [generation](WebView& view) { view.decideAction(generation); });
    return navigation;
}

void WebView::cancelLoad() {
    if (!load_) return;
    const Load old = std::move(*load_);
    load_.reset();
    // Before its start the load was never reported; nothing to end.
    if (old.stage == Stage::deciding) return;
    // The stage picks the callback: a load stopped after commit gets didFail, one stopped between
    // start and commit gets didFailProvisionalNavigation.
    const bool committed = old.stage == Stage::committed;
    std::weak_ptr<View> weak = weak_from_this();
    // Reported on a later turn so that the delegate is not called from within the caller's
    // loadHTMLString or stopLoading. The navigation is captured because load_ may hold another one
    // by then.
    dispatch::MainQueue::shared().async([weak, navigation = old.navigation, committed] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self) return;
        auto delegate = self->navigationDelegate();
        if (!delegate) return;
        const auto error = makeError(ErrorCode::cancelled, "The navigation was cancelled.");
        if (committed) {
            delegate->didFail(*self, navigation, error);
        } else {
            delegate->didFailProvisionalNavigation(*self, navigation, error);
        }
    });
}

void WebView::post(std::uint64_t generation, std::function<void(WebView&)> step) {
    std::weak_ptr<View> weak = weak_from_this();
    dispatch::MainQueue::shared().async([weak, generation, step = std::move(step)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        // Tested when the step runs, not when it is queued. The steps use load_ without a test of
        // their own, so isCurrent must be false once load_ is reset, even with the generation
        // unchanged, as after stopLoading. `self` also keeps the view alive through the step.
        if (self && self->isCurrent(generation)) step(*self);
    });
}

void WebView::decideAction(std::uint64_t generation) {
    NavigationAction action;
    action.navigationType = load_->source.type;
    action.url = load_->source.url;
    action.targetFrame = FrameInfo{true, load_->source.url};
    auto delegate = navigationDelegate();
    if (!delegate) {
        // No delegate means the load is allowed. It still takes another turn, as an answered
        // decision would.
        post(generation, [generation](WebView& view) { view.startProvisional(generation); });
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    auto handler = webDecisionHandler<NavigationActionPolicy>(
        [weak, generation](NavigationActionPolicy policy) {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            // The delegate may answer much later, when this load has been stopped or replaced; the
            // answer then counts for nothing.
            if (!self || !self->isCurrent(generation)) return;
            if (policy == NavigationActionPolicy::allow) {
                self->startProvisional(generation);
            } else {
                // Refused before it started: nothing was reported, nothing ends.
                self->load_.reset();
                self->setLoadingValue(false);
            }
        },
        NavigationActionPolicy::cancel, "a navigation action");
    delegate->decidePolicyForNavigationAction(*this, action, std::move(handler));
}

void WebView::startProvisional(std::uint64_t generation) {
    load_->stage = Stage::provisional;
    // Copied because the observers of the address, told next, may stop or replace the load; the
    // check after them relies on the same fact.
    const auto navigation = load_->navigation;
    // The address on show changes here, ahead of the page. Links go on resolving against
    // documentURL_ until commit.
    setURLValue(load_->source.url);
    if (!isCurrent(generation)) return;
    if (auto delegate = navigationDelegate()) delegate->didStartProvisionalNavigation(*this, navigation);
    post(generation, [generation](WebView& view) { view.receiveResponse(generation); });
}

void WebView::receiveResponse(std::uint64_t generation) {
    // Refers into load_, which failProvisional resets; each failure below builds its error first
    // and returns straight after.
    Source& source = load_->source;
    if (!source.html) {
        std::error_code fileError, rootError;
        // Symbolic links and ".." are resolved on both sides before comparing, so a link inside
        // the folder that leads out of it is judged by its target.
        const auto file = std::filesystem::weakly_canonical(source.filePath, fileError);
        const auto root = std::filesystem::weakly_canonical(source.readAccessPath, rootError);
        if (fileError || rootError || !webIsInside(file, root)) {
            failProvisional(generation, makeError(ErrorCode::fileOutsideReadAccess,
                                                  "The file \"" + source.filePath +
                                                      "\" is outside the folder the web view may read."));
            return;
        }
        std::uintmax_t fileSize = 0;
        try {
            if (!std::filesystem::is_regular_file(file)) {
                // Thrown so that a missing file or a folder shares the wording and path of a
                // failed read in the catch below.
                throw foundation::Error(errorDomain, static_cast<std::int64_t>(ErrorCode::fileNotReadable),
                                        "no such file");
            }
            fileSize = std::filesystem::file_size(file);
            // Not read at all when it is longer than a page may be.
            if (fileSize <= HTMLBounds::maxBytes) source.html = foundation::FileIO::read(file);
        } catch (const std::exception& e) {
            failProvisional(generation,
                            makeError(ErrorCode::fileNotReadable,
                                      "The file \"" + source.filePath + "\" couldn't be opened: " + e.what()));
            return;
        }
        // Still empty after a try that threw nothing means the size check held the file back.
        if (!source.html) {
            failProvisional(generation, makeError(ErrorCode::documentTooLarge,
                                                  "The file \"" + source.filePath + "\" is " +
                                                      std::to_string(fileSize) + " bytes long; a page may hold at most " +
                                                      std::to_string(HTMLBounds::maxBytes) + " bytes."));
            return;
        }
    }
    try {
        // Parsed before the response policy is asked, so a page that cannot be parsed fails
        // without a question to the delegate. The result waits in load_ and the old page stays on
        // show until commit.
        load_->document = std::make_shared<const HTMLDocument>(HTMLDocument::parse(*source.html));
    } catch (const foundation::Error& e) {
        failProvisional(generation, e);
        return;
    }
    NavigationResponse response;
    response.url = source.url;
    // A count of bytes, not characters.
    response.expectedContentLength = static_cast<std::int64_t>(source.html->size());
    auto delegate = navigationDelegate();
    if (!delegate) {
        post(generation, [generation](WebView& view) { view.commit(generation); });
        return;
    }
    std::weak_ptr<View> weak = weak_from_this();
    auto handler = webDecisionHandler<NavigationResponsePolicy>(
        [weak, generation](NavigationResponsePolicy policy) {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            if (!self || !self->isCurrent(generation)) return;
            if (policy == NavigationResponsePolicy::allow) {
                self->commit(generation);
            } else {
                // Unlike a refused action, this load was already reported as started, so it has to
                // end with a failure.
                self->failProvisional(generation, makeError(ErrorCode::frameLoadInterrupted, "Frame load interrupted"));
            }
        },
        NavigationResponsePolicy::cancel, "a navigation response");
    delegate->decidePolicyForNavigationResponse(*this, response, std::move(handler));
}

void WebView::commit(std::uint64_t generation) {
    // Set first, so that a load stopped by one of the observers below is reported through didFail.
    load_->stage = Stage::committed;
    const auto navigation = load_->navigation;
    const Source& source = load_->source;
    document_ = load_->document;
    documentURL_ = source.url;

    // Taken before the history changes, to tell below whether either answer has flipped.
    const bool couldGoBack = canGoBack(), couldGoForward = canGoForward();
    // Back, forward and reload move to their entry and keep the rest. A new page drops the entries
    // ahead: with four entries at index 1, the list is cut to two, the page is added and the index
    // becomes 2. The first page starts from index -1, which cuts to zero.
    if (source.historyIndex && *source.historyIndex < static_cast<std::ptrdiff_t>(history_.size())) {
        historyIndex_ = *source.historyIndex;
    } else {
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back({source.url, *source.html});
        historyIndex_ = static_cast<std::ptrdiff_t>(history_.size()) - 1;
    }

    // Observers run from here on and may replace load_, so neither it nor `source` is read again;
    // `navigation` was copied for that reason.
    relayout();
    setTitleValue(document_->title());
    if (canGoBack() != couldGoBack) notify(canGoBackKeyPath);
    if (canGoForward() != couldGoForward) notify(canGoForwardKeyPath);
    setProgressValue(0.5);
    if (!isCurrent(generation)) return;
    if (auto delegate = navigationDelegate()) delegate->didCommit(*this, navigation);
    post(generation, [generation](WebView& view) { view.finish(generation); });
}

void WebView::finish(std::uint64_t) {
    const auto navigation = load_->navigation;
    // Cleared before anyone is told, so a load begun from didFinish finds nothing to cancel and
    // this one is not reported as cancelled too.
    load_.reset();
    setProgressValue(1.0);
    setLoadingValue(false);
    if (auto delegate = navigationDelegate()) delegate->didFinish(*this, navigation);
}

void WebView::failProvisional(std::uint64_t, const foundation::Error& error) {
    const auto navigation = load_->navigation;
    // Cleared first, as in finish. The progress stays where it stood, and so does the page on
    // show.
    load_.reset();
    setLoadingValue(false);
    if (auto delegate = navigationDelegate()) delegate->didFailProvisionalNavigation(*this, navigation, error);
}

// ---- links

std::optional<std::string> WebView::linkAt(gfx::Point point) const {
    if (!layout_) return std::nullopt;
    const gfx::Point offset = scrollView_->contentOffset();
    // The point is in this view's coordinates, so the scroll offset is added: y 20 with the page
    // scrolled by 300 looks at 320 in the document.
    return layout_->linkAt({point.x + offset.x, point.y + offset.y});
}

void WebView::activateLink(gfx::Point pointInDocument) {
    if (!layout_) return;
    const auto href = layout_->linkAt(pointInDocument);
    if (!href) return;
    NavigationAction action;
    action.navigationType = NavigationType::linkActivated;
    // Resolved now, against the page that was tapped; by the time the queued question runs another
    // page may have been committed.
    action.url = URLResolution::resolve(*href, documentURL_);
    action.sourceFrame = FrameInfo{true, documentURL_};
    action.targetFrame = FrameInfo{true, documentURL_};
    std::weak_ptr<View> weak = weak_from_this();
    dispatch::MainQueue::shared().async([weak, action = std::move(action)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (!self) return;
        auto delegate = self->navigationDelegate();
        // Whatever the answer, the page stays.
        if (delegate) delegate->decidePolicyForNavigationAction(*self, action, [](NavigationActionPolicy) {});
    });
}

// ---- script

void WebView::evaluateJavaScript(
    const std::string&,
    std::function<void(const std::optional<foundation::Value>& result, const std::optional<foundation::Error>& error)>
        completion) {
    if (!completion) return;
    // The view is not captured, so the completion is called even if the view is gone by then.
    dispatch::MainQueue::shared().async([completion = std::move(completion)] {
        completion(std::nullopt, makeError(ErrorCode::javaScriptNotSupported,
                                           "JavaScript is not supported: this web view runs no scripts."));
    });
}

// ---- properties

std::uint64_t WebView::addPropertyObserver(PropertyObserver observer) {
    const std::uint64_t id = nextObserverId_++;
    // An empty observer is not stored but still uses up an id, which can be passed to
    // removePropertyObserver without effect. The shared pointer keeps a function alive while it
    // runs, even if it removes itself.
    if (observer) observers_.push_back({id, std::make_shared<PropertyObserver>(std::move(observer))});
    return id;
}

void WebView::removePropertyObserver(std::uint64_t id) {
    observers_.erase(
        std::remove_if(observers_.begin(), observers_.end(), [id](const Observer& o) { return o.id == id; }),
        observers_.end());
}

void WebView::notify(std::string_view keyPath) {
    // Observers may add or remove observers as they run, so a copy is walked. One added during the
    // walk waits for the next change; one removed is skipped by the search below.
    const auto snapshot = observers_;
    for (const auto& observer : snapshot) {
        const bool present =
            std::any_of(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.id == observer.id; });
        if (present) (*observer.fn)(*this, keyPath);
    }
}

void WebView::setLoadingValue(bool loading) {
    if (loading_ == loading) return;
    // Stored before the notice goes out, so observers read the new value. The setters below follow
    // the same order.
    loading_ = loading;
    notify(loadingKeyPath);
}

void WebView::setProgressValue(double progress) {
    // An exact comparison is enough, as the steps set the same constants each time: 0.1, 0.5 and
    // 1.0.
    if (progress_ == progress) return;
    progress_ = progress;
    notify(estimatedProgressKeyPath);
}

void WebView::setURLValue(std::optional<std::string> url) {
    if (url_ == url) return;
    url_ = std::move(url);
    notify(urlKeyPath);
}

void WebView::setTitleValue(std::optional<std::string> title) {
    // No title and an empty title count as different, so going from one to the other is reported.
    if (title_ == title) return;
    title_ = std::move(title);
    notify(titleKeyPath);
}

}  // namespace web
