#include "ui/TableViewCell.h"

#include <algorithm>

namespace ui {

namespace {

gfx::Color tableCellSelectedFill() {
    return gfx::Color::dynamic(gfx::Color(0.82, 0.82, 0.84), gfx::Color(0.23, 0.23, 0.24));
}

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : View(gfx::Rect{0, 0, 320, 44}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(std::make_shared<View>(gfx::Rect{0, 0, 320, 44})) {}

TableViewCell::~TableViewCell() = default;

const std::shared_ptr<View>& TableViewCell::contentView() {
    attachContentView();
    return contentView_;
}

void TableViewCell::attachContentView() {
    if (contentView_->superview().get() == this) return;
    // Not yet owned (still in a constructor): attached later.
    if (weak_from_this().expired()) return;
    std::size_t index = 0;
    for (const auto& v : {backgroundView_, selectedBackgroundView_}) {
        if (v && v->superview().get() == this) ++index;
    }
    insertSubview(contentView_, index);
}

void TableViewCell::didMoveToSuperview() {
    View::didMoveToSuperview();
    attachContentView();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionLook();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
    if (!selectedBackgroundView_) {
        selectedBackgroundView_ = std::make_shared<View>(bounds());
        selectedBackgroundView_->setBackgroundColor(tableCellSelectedFill());
    }
    return selectedBackgroundView_;
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool) {
    if (selected == selected_) return;
    selected_ = selected;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none;
    if (!show) {
        if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
        return;
    }
    if (weak_from_this().expired()) return;
    auto view = selectedBackgroundView();
    if (view->superview().get() == this) return;
    std::size_t index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
    insertSubview(view, index);
    view->setFrame(bounds());
}

void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::setSeparator(bool shown, const gfx::Color& color, const gfx::EdgeInsets& inset, double height) {
    double h = height;
    if (!shown) {
        if (separatorView_) separatorView_->removeFromSuperview();
    } else {
        if (!separatorView_) separatorView_ = std::make_shared<View>();
        separatorView_->setBackgroundColor(color);
        if (separatorView_->superview().get() != this) addSubview(separatorView_);
    }
    if (h != separatorHeight_ || inset != separatorInset_) {
        separatorHeight_ = h;
        separatorInset_ = inset;
        setNeedsLayout();
    }
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    attachContentView();
    gfx::Rect b = bounds();
    double contentHeight = std::max(0.0, b.size.height - separatorHeight_);
    contentView_->setFrame({b.origin.x, b.origin.y, b.size.width, contentHeight});
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
    if (separatorView_ && separatorView_->superview().get() == this) {
        double x = separatorInset_.left;
        double w = std::max(0.0, b.size.width - separatorInset_.left - separatorInset_.right);
        separatorView_->setFrame({b.origin.x + x, b.origin.y + contentHeight, w, separatorHeight_});
    }
}

}  // namespace ui
