/*
 * Stretches a content view over the whole header or footer, attaching it from whichever of
 * contentView, didMoveToSuperview or layoutSubviews first runs after a shared_ptr owns the view.
 */
#include "ui/TableViewHeaderFooterView.h"

namespace ui {

TableViewHeaderFooterView::TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier)
    : reuseIdentifier_(std::move(reuseIdentifier)), contentView_(std::make_shared<View>()) {}

TableViewHeaderFooterView::~TableViewHeaderFooterView() = default;

const std::shared_ptr<View>& TableViewHeaderFooterView::contentView() {
    attachContentView();
    return contentView_;
}

void TableViewHeaderFooterView::attachContentView() {
    if (contentView_->superview().get() == this) return;
    // No shared_ptr owns the view during construction, so attaching waits for a later call.
    if (weak_from_this().expired()) return;
    // Index 0 puts it behind subviews already added.
    insertSubview(contentView_, 0);
}

void TableViewHeaderFooterView::didMoveToSuperview() {
    View::didMoveToSuperview();
    attachContentView();
}

void TableViewHeaderFooterView::prepareForReuse() {}

void TableViewHeaderFooterView::layoutSubviews() {
    View::layoutSubviews();
    attachContentView();
    contentView_->setFrame(bounds());
}

}  // namespace ui
