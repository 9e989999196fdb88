/*
 * Gives a collection's recyclable views their behaviour: the base class adds only an empty reuse
 * hook, while the cell hands its content and background views to a shared helper, `views_`.
 * Selection and highlight are separate flags behind one look, so a change in either recomputes
 * whether the selected background shows.
 */
#include "ui/CollectionViewCell.h"

namespace ui {

CollectionReusableView::CollectionReusableView(const gfx::Rect& frame) : View(frame) {}

CollectionReusableView::~CollectionReusableView() = default;

void CollectionReusableView::prepareForReuse() {}

CollectionViewCell::CollectionViewCell(const gfx::Rect& frame)
    : CollectionReusableView(frame), views_(std::make_shared<View>(gfx::Rect{{0, 0}, frame.size})) {}

CollectionViewCell::~CollectionViewCell() = default;

const std::shared_ptr<View>& CollectionViewCell::contentView() {
    return views_.contentView(*this);
}

void CollectionViewCell::didMoveToSuperview() {
    CollectionReusableView::didMoveToSuperview();
    views_.attachContentView(*this);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
    views_.setBackgroundView(*this, std::move(view));
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
    if (views_.setSelectedBackgroundView(std::move(view))) updateSelectionLook();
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
    // Either flag is enough: ending the highlight on a selected cell keeps the selected
    // background.
    views_.showSelectedBackground(*this, selected_ || highlighted_);
}

void CollectionViewCell::prepareForReuse() {
    CollectionReusableView::prepareForReuse();
    // Goes through the virtual setters, so a subclass that overrides them sees the reset too.
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    views_.layout(*this, bounds());
}

}  // namespace ui
