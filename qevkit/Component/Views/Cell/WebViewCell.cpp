#include "Component/Views/Cell/WebViewCell.h"

#include <functional>
#include <vector>

#include "dispatch/Cancellable.h"
#include "dispatch/MainQueue.h"
#include "rx/Debug.h"
#include "rx/Disposable.h"
#include "ui/ConstraintMaker.h"

namespace qev {

class WebViewCell::FinishRelay final : public web::NavigationDelegate {
public:
    void didFinish(web::WebView&, const std::shared_ptr<web::Navigation>&) override {
        if (onFinish) onFinish();
    }
    std::function<void()> onFinish;
    // The binding that installed `onFinish`.
    std::weak_ptr<void> owner;
};

namespace {

// The state of one height binding; it ends with the dispose bag that holds it.
struct WebCellHeightBinding {
    ::rx::BehaviorRelay<double> height;
    std::optional<gfx::Size> latestSize;
    std::optional<double> lastHeight;
    std::vector<dispatch::Cancellable> pending;
    bool ended = false;

    explicit WebCellHeightBinding(::rx::BehaviorRelay<double> relay) : height(std::move(relay)) {}

    void report() {
        if (ended) return;
        const double value = latestSize ? latestSize->height : 0.0;
        if (lastHeight && *lastHeight == value) return;
        lastHeight = value;
        ::rx::detail::debugTrace("content height", "Event next(" + std::to_string(value) + ")");
        height.accept(value);
    }
};

}  // namespace

WebViewCell::WebViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : RxTableViewCell(style, std::move(reuseIdentifier)),
      _webView(web::WebView::make()),
      finishRelay_(std::make_shared<FinishRelay>()) {
    _webView->setNavigationDelegate(finishRelay_);
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    setBackgroundColor(gfx::Color::clear());
}

WebViewCell::~WebViewCell() = default;

void WebViewCell::setItem(std::shared_ptr<const StringCellItem> item) {
    item_ = std::move(item);
    bindData();
    bindAction();
}

void WebViewCell::addSubViews() {
    RxTableViewCell::addSubViews();
    contentView()->addSubview(_webView);
}

void WebViewCell::makeConstraints() {
    RxTableViewCell::makeConstraints();
    _webView->makeConstraints([](ui::ConstraintMaker& make) {
        make.top.bottom.equalToSuperview();
        make.left.right.equalToSuperview().inset(30);
    });
}

void WebViewCell::bindData() {
    if (!item_) return;
    _webView->loadHTMLString(item_->contents());
}

void WebViewCell::bindAction() {
    if (!item_) return;
    auto binding = std::make_shared<WebCellHeightBinding>(item_->height());

    // The size is sampled only when a delayed finish arrives; a size change
    // alone reports nothing.
    binding->latestSize = _webView->scrollView()->contentSize();
    std::weak_ptr<WebCellHeightBinding> weakBinding = binding;
    const std::uint64_t observerId = _webView->addPropertyObserver(
        [weakBinding](web::WebView& webView, std::string_view keyPath) {
            if (keyPath != web::WebView::contentSizeKeyPath) return;
            if (auto b = weakBinding.lock()) b->latestSize = webView.scrollView()->contentSize();
        });

    // The delay runs on the main queue: the web view and its scroll view are
    // main-thread objects, so the size is never read from another thread.
    finishRelay_->owner = binding;
    finishRelay_->onFinish = [weakBinding] {
        auto b = weakBinding.lock();
        if (!b || b->ended) return;
        b->pending.push_back(dispatch::MainQueue::shared().asyncAfter(0.05, [weakBinding] {
            if (auto bound = weakBinding.lock()) bound->report();
        }));
    };

    std::weak_ptr<web::WebView> weakWebView = _webView;
    std::weak_ptr<FinishRelay> weakRelay = finishRelay_;
    ::rx::Disposable::create([binding, observerId, weakWebView, weakRelay] {
        binding->ended = true;
        for (const auto& timer : binding->pending) timer.cancel();
        binding->pending.clear();
        if (auto webView = weakWebView.lock()) webView->removePropertyObserver(observerId);
        // Only the binding that installed the handler clears it; a newer one
        // has replaced it already.
        auto relay = weakRelay.lock();
        if (relay && relay->owner.lock() == binding) {
            relay->onFinish = nullptr;
            relay->owner.reset();
        }
    }).disposed(disposeBag());
}

}  // namespace qev
