/*
 * Keeps a cell's backgrounds and content view stacked in order by computing subview indexes from
 * what is attached at that moment. Attaching the content view can be put off while the cell has no
 * owner, so contentView and layout both try again.
 */
#include "ui/CellContentViews.h"

namespace ui {

const std::shared_ptr<View>& CellContentViews::contentView(View& cell) {
    attachContentView(cell);
    return contentView_;
}

void CellContentViews::attachContentView(View& cell) {
    if (isIn(contentView_, cell)) return;
    // Not yet owned (still in a constructor): attached later.
    if (cell.weak_from_this().expired()) return;
    // With both backgrounds in the cell the index is 2, with one it is 1, with none 0, so the
    // content view lands just above them and below the cell's own subviews.
    std::size_t index = 0;
    for (const auto& v : {backgroundView_, selectedBackgroundView_}) {
        if (isIn(v, cell)) ++index;
    }
    cell.insertSubview(contentView_, index);
}

void CellContentViews::setBackgroundView(View& cell, std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        cell.insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(cell.bounds());
    }
}

bool CellContentViews::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_) return false;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    return true;
}

void CellContentViews::showSelectedBackground(View& cell, bool show) {
    if (!selectedBackgroundView_) return;
    if (!show) {
        selectedBackgroundView_->removeFromSuperview();
        return;
    }
    // A second call must not insert the view again, since selection and highlighting can both ask
    // for it.
    if (cell.weak_from_this().expired() || isIn(selectedBackgroundView_, cell)) return;
    cell.insertSubview(selectedBackgroundView_, isIn(backgroundView_, cell) ? 1 : 0);
    selectedBackgroundView_->setFrame(cell.bounds());
}

void CellContentViews::layout(View& cell, const gfx::Rect& contentFrame) {
    attachContentView(cell);
    contentView_->setFrame(contentFrame);
    gfx::Rect b = cell.bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

}  // namespace ui
