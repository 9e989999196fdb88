#include "ui/CollectionViewCell.h"

namespace ui {

CollectionReusableView::CollectionReusableView(const gfx::Rect& frame) : View(frame) {}

CollectionReusableView::~CollectionReusableView() = default;

void CollectionReusableView::prepareForReuse() {}

CollectionViewCell::CollectionViewCell(const gfx::Rect& frame)
    : CollectionReusableView(frame), contentView_(std::make_shared<View>(gfx::Rect{{0, 0}, frame.size})) {}

CollectionViewCell::~CollectionViewCell() = default;

const std::shared_ptr<View>& CollectionViewCell::contentView() {
    attachContentView();
    return contentView_;
}

void CollectionViewCell::attachContentView() {
    if (contentView_->superview().get() == this) return;
    if (weak_from_this().expired()) return;
    std::size_t index = 0;
    for (const auto& v : {backgroundView_, selectedBackgroundView_}) {
        if (v && v->superview().get() == this) ++index;
    }
    insertSubview(contentView_, index);
}

void CollectionViewCell::didMoveToSuperview() {
    CollectionReusableView::didMoveToSuperview();
    attachContentView();
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_) return;
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (view == selectedBackgroundView_) return;
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    updateSelectionLook();
}

void CollectionViewCell::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateSelectionLook();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    updateSelectionLook();
}

void CollectionViewCell::updateSelectionLook() {
    if (!selectedBackgroundView_) return;
    if (!(selected_ || highlighted_)) {
        selectedBackgroundView_->removeFromSuperview();
        return;
    }
    if (weak_from_this().expired() || selectedBackgroundView_->superview().get() == this) return;
    std::size_t index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
    insertSubview(selectedBackgroundView_, index);
    selectedBackgroundView_->setFrame(bounds());
}

void CollectionViewCell::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    attachContentView();
    gfx::Rect b = bounds();
    contentView_->setFrame(b);
    if (backgroundView_) backgroundView_->setFrame(b);
    if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
}

}  // namespace ui
