#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Base/RxTableViewCell.h"
#include "rx/BehaviorRelay.h"
#include "web/WebView.h"

namespace qev {

// What a web document row shows: the HTML of one document and the relay
// that receives its rendered height in points. The relay is shared with
// the screen that owns the item; the row only writes it.
class StringCellItem {
public:
    virtual ~StringCellItem() = default;
    virtual std::string contents() const = 0;
    virtual ::rx::BehaviorRelay<double> height() const = 0;
};

// A table row that renders one HTML document (an agreement text, the body
// of an answer). The row has no height of its own: 50 ms after each
// finished load it writes the document's height into the item's relay, if
// it changed, and the screen hands that to the table at its next reload.
// The web view runs no script and never leaves its page. Main thread only.
class WebViewCell : public RxTableViewCell {
public:
    explicit WebViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::default_,
                         std::optional<std::string> reuseIdentifier = std::nullopt);
    ~WebViewCell() override;

    // Each assignment loads the document and binds its height; assign once
    // per dequeue.
    const std::shared_ptr<const StringCellItem>& item() const { return item_; }
    void setItem(std::shared_ptr<const StringCellItem> item);

    void addSubViews() override;
    void makeConstraints() override;
    using ui::LayoutItem::makeConstraints;

    const std::shared_ptr<web::WebView>& webView() const { return _webView; }

    std::string className() const override { return "WebViewCell"; }

private:
    class FinishRelay;

    void bindData();
    void bindAction();

    std::shared_ptr<const StringCellItem> item_;
    std::shared_ptr<web::WebView> _webView;
    // The web view's navigation delegate; it hands each finished load to
    // the current binding.
    std::shared_ptr<FinishRelay> finishRelay_;
};

}  // namespace qev
