/*
 * Shows a logo and a name on a tile whose selected state lives in the item's relay, not in the
 * cell. Assigning an item fills the views, then opens two subscriptions: a tap writes the inverted
 * value to the relay, and the relay's values recolour the tile. A change made elsewhere therefore
 * shows in the same way as a tap.
 */
#include "Component/Views/Cell/BankCell.h"

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"

namespace qev {

BankCell::BankCell(const gfx::Rect& frame)
    : RxCollectionViewCell(frame), _imageView(ui::ImageView::make()), _textLabel(ui::Label::make()) {
    _textLabel->setFont(UIFont::B4_15());
    _textLabel->setTextAlignment(gfx::TextAlignment::center);
    _textLabel->setTextColor(dynamicThemeColor<UIColor::sub::one>());
    layer()->setCornerRadius(16);
}

BankCell::~BankCell() = default;

// Nothing here empties the dispose bag, so subscriptions to an earlier item last until the bag is
// reset. A null item is stored but binds nothing, and the previous logo and name stay.
void BankCell::setItem(std::shared_ptr<const IconTextSelection> item) {
    item_ = std::move(item);
    bindData();
    bindAction();
}

void BankCell::addSubViews() {
    RxCollectionViewCell::addSubViews();
    addSubview(_imageView);
    addSubview(_textLabel);
}

void BankCell::makeConstraints() {
    RxCollectionViewCell::makeConstraints();
    _imageView->makeConstraints([](ui::ConstraintMaker& make) {
        // The logo takes 11 to 71 points from the top and the name hangs from the bottom, so the
        // tile's height sets the gap between them.
        make.top.equalToSuperview().inset(11);
        make.centerX.equalToSuperview();
        make.width.height.equalTo(60);
    });
    _textLabel->makeConstraints([](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview().inset(9);
        make.left.right.equalToSuperview();
    });
}

void BankCell::bindData() {
    if (!item_) return;
    _imageView->setImage(item_->icon());
    _textLabel->setText(item_->text());
}

void BankCell::bindAction() {
    if (!item_) return;
    const ::rx::BehaviorRelay<bool> selected = item_->isSelected();
    auto self = std::static_pointer_cast<BankCell>(shared_from_this());
    ui::tapGesture(self)
        .subscribe([selected](const std::shared_ptr<ui::TapGestureRecognizer>&) { selected.accept(!selected.value()); })
        .disposed(disposeBag());
    // The relay emits its current value on subscribing, which replaces the colours a reused tile
    // still has from its last item.
    selected.asObservable()
        .subscribe(self,
                   [](BankCell& cell, const bool& isSelected) {
                       cell.setBackgroundColor(isSelected ? UIColor::sub::five() : gfx::Color::clear());
                       // The selected tile's pale fill stays light in the dark style.
                       cell._textLabel->setTextColor(isSelected ? UIColor::sub::one::light()
                                                                : dynamicThemeColor<UIColor::sub::one>());
                   })
        .disposed(disposeBag());
}

}  // namespace qev
