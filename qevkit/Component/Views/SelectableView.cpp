/*
 * Runs the selectable tile: a tap writes true into the selection relay, and setItem fills the icon
 * and title and picks one of two layouts. make() constructs the tile and then calls setUp, which
 * needs a shared_ptr to it and adds the subviews that setItem later constrains.
 */
#include "Component/Views/SelectableView.h"

#include "Component/Views/SelectableViewRx.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"

namespace qev {

SelectableView::SelectableView(Key)
    : ui::View(gfx::Rect{}), _iconView(ui::ImageView::make()), _titleLabel(ui::Label::make()) {
    _titleLabel->setFont(UIFont::textField());
    _titleLabel->setTextAlignment(gfx::TextAlignment::center);
}

SelectableView::~SelectableView() = default;

std::shared_ptr<SelectableView> SelectableView::make() {
    auto tile = std::make_shared<SelectableView>(Key{});
    tile->setUp();
    return tile;
}

void SelectableView::setUp() {
    auto self = std::static_pointer_cast<SelectableView>(shared_from_this());
    // A copy of the relay shares its state, so the handler reaches the selection without capturing
    // the tile.
    const ::rx::BehaviorRelay<bool> selected = _isSelected;
    disposeBag_.insert(ui::tapGesture(self).subscribe(
        [selected](const std::shared_ptr<ui::TapGestureRecognizer>&) { selected.accept(true); }));
    addSubview(_iconView);
    addSubview(_titleLabel);
}

void SelectableView::setItem(std::shared_ptr<const SelectableViewItemProtocol> item) {
    item_ = std::move(item);
    // Without an item the label's text is removed, and the title-only layout below applies.
    _titleLabel->setText(item_ ? std::optional<std::string>(item_->title()) : std::nullopt);
    std::optional<gfx::Image> icon = item_ ? item_->icon() : std::nullopt;
    if (icon) {
        _iconView->setImage(std::move(icon));
        // Remaking drops the constraints of the previous item. In an 80-point tile the icon spans
        // 11.5 to 35.5 and the title starts at 44.5.
        _iconView->remakeConstraints([this](ui::ConstraintMaker& make) {
            make.bottom.equalTo(centerY()).offset(-4.5);
            make.centerX.equalToSuperview();
            make.width.height.equalTo(24);
        });
        _titleLabel->remakeConstraints([this](ui::ConstraintMaker& make) {
            make.top.equalTo(centerY()).offset(4.5);
            make.left.right.equalToSuperview();
        });
    } else {
        // Remade as well, so the top edge used beneath an icon does not compete with the centring.
        _titleLabel->remakeConstraints([](ui::ConstraintMaker& make) {
            make.center.equalToSuperview();
            make.left.right.equalToSuperview();
            make.height.equalTo(16);
        });
    }
}

}  // namespace qev
