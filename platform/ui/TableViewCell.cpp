/*
 * Keeps a row's content, backgrounds and separator in step with its state and size. The setters
 * for selection, highlight and style store their value and then run updateSelectionLook, which
 * decides whether the selected background shows. Content and background views are held by views_,
 * which is handed the cell whenever it has to work on it. The separator is a direct subview
 * instead, and layoutSubviews takes its height off the room given to the content.
 */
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
      views_(std::make_shared<View>(gfx::Rect{0, 0, 320, 44})) {}

TableViewCell::~TableViewCell() = default;

const std::shared_ptr<View>& TableViewCell::contentView() {
    return views_.contentView(*this);
}

void TableViewCell::didMoveToSuperview() {
    View::didMoveToSuperview();
    views_.attachContentView(*this);
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    selectionStyle_ = style;
    updateSelectionLook();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
    views_.setBackgroundView(*this, std::move(view));
}

std::shared_ptr<View> TableViewCell::selectedBackgroundView() {
    if (!views_.selectedBackgroundView()) {
        // Stored through views_ and not the public setter, which could run updateSelectionLook
        // again while that method is the caller.
        auto fill = std::make_shared<View>(bounds());
        fill->setBackgroundColor(tableCellSelectedFill());
        views_.setSelectedBackgroundView(std::move(fill));
    }
    return views_.selectedBackgroundView();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (views_.setSelectedBackgroundView(std::move(view))) updateSelectionLook();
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
    // Either flag is enough, so a selected cell keeps its look when a passing highlight ends.
    bool show = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none;
    // The default fill is made only for a cell that can show it.
    if (show && !weak_from_this().expired()) selectedBackgroundView();
    views_.showSelectedBackground(*this, show);
}

void TableViewCell::prepareForReuse() {
    // Both calls are virtual, so a subclass's overrides run here too.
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
    // The height is kept even when the line is not shown, so the content still leaves room for it.
    if (h != separatorHeight_ || inset != separatorInset_) {
        separatorHeight_ = h;
        separatorInset_ = inset;
        setNeedsLayout();
    }
}

void TableViewCell::layoutSubviews() {
    View::layoutSubviews();
    gfx::Rect b = bounds();
    // A 44 point cell with a 0.5 point separator gives the content 43.5 points and puts the line
    // at 43.5. A separator taller than the cell leaves the content 0, not a negative height.
    double contentHeight = std::max(0.0, b.size.height - separatorHeight_);
    views_.layout(*this, {b.origin.x, b.origin.y, b.size.width, contentHeight});
    if (separatorView_ && separatorView_->superview().get() == this) {
        double x = separatorInset_.left;
        double w = std::max(0.0, b.size.width - separatorInset_.left - separatorInset_.right);
        separatorView_->setFrame({b.origin.x + x, b.origin.y + contentHeight, w, separatorHeight_});
    }
}

}  // namespace ui
