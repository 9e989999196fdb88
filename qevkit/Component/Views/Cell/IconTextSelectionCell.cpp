/*
 * Shows an icon, a title and a check mark in a table row and keeps the choice in the item's relay.
 * Assigning an item fills the content, then subscribes: taps write the inverted value to the
 * relay, and its values, brought to the main scheduler, restyle the title and show or hide the
 * check mark. The title's left constraint is kept after layout so that binding can move the title
 * for items without an icon.
 */
#include "Component/Views/Cell/IconTextSelectionCell.h"

#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"

namespace qev {

IconTextSelectionCell::IconTextSelectionCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier)
    : RxTableViewCell(style, std::move(reuseIdentifier)),
      _backgroundView(ui::View::make()),
      _iconImageView(ui::ImageView::make()),
      _titleLabel(ui::Label::make()),
      _checkImageView(ui::ImageView::make()) {
    // The tap recogniser is attached to this container, so it has to accept touches.
    _backgroundView->setUserInteractionEnabled(true);
    _iconImageView->setContentMode(ui::ContentMode::scaleAspectFit);
    _titleLabel->setFont(UIFont::R1_17());
    _titleLabel->setTextColor(dynamicThemeColor<UIColor::sub::one>());
    _checkImageView->setContentMode(ui::ContentMode::scaleAspectFit);
    // Template rendering drops the image's own colours, so the tint set below decides the check
    // mark's colour.
    _checkImageView->setImage(UIImage::image("Check").withRenderingMode(gfx::Image::RenderingMode::alwaysTemplate));
    _checkImageView->setTintColor(UIColor::primary::main_dark::green1());
    setSelectionStyle(ui::TableViewCellSelectionStyle::none);
    setBackgroundColor(gfx::Color::clear());
}

IconTextSelectionCell::~IconTextSelectionCell() = default;

// The item is stored first because both bind steps read it; with a null item they return at once
// and the row keeps its earlier content.
void IconTextSelectionCell::setItem(std::shared_ptr<const IconTextSelection> item) {
    item_ = std::move(item);
    bindData();
    bindAction();
}

// The views must be in the hierarchy before makeConstraints runs, since its constraints refer to
// their superviews.
void IconTextSelectionCell::addSubViews() {
    RxTableViewCell::addSubViews();
    contentView()->addSubview(_backgroundView);
    _backgroundView->addSubview(_iconImageView);
    _backgroundView->addSubview(_titleLabel);
    _backgroundView->addSubview(_checkImageView);
}

void IconTextSelectionCell::makeConstraints() {
    RxTableViewCell::makeConstraints();
    _backgroundView->makeConstraints([](ui::ConstraintMaker& make) { make.edges.equalToSuperview(); });
    _iconImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.left.equalToSuperview().inset(36);
        make.centerY.equalToSuperview();
        make.width.height.equalTo(24);
    });
    _titleLabel->makeConstraints([this](ui::ConstraintMaker& make) {
        // Starts at the distance for a row with an icon: the icon spans 36 to 60 points from the
        // left, which leaves 23 before the title at 83.
        textLabelInsetConstraint_ = make.left.equalToSuperview().inset(83).constraint();
        make.right.equalToSuperview();
        make.centerY.equalToSuperview();
    });
    _checkImageView->makeConstraints([](ui::ConstraintMaker& make) {
        make.right.equalToSuperview().inset(20);
        make.centerY.equalToSuperview();
        make.width.height.equalTo(28);
    });
}

void IconTextSelectionCell::bindData() {
    if (!item_) return;
    _titleLabel->setText(item_->text());
    std::optional<gfx::Image> icon = item_->icon();
    // Noted before the icon is moved away, as both the hiding and the inset depend on it.
    const bool hasIcon = icon.has_value();
    _iconImageView->setImage(std::move(icon));
    // Hiding and inset are written for both cases because a reused row may still have the other
    // one. Without an icon the title moves from 83 to 36, where the icon would have started. If
    // the constraint has not been made yet, the inset is skipped.
    _iconImageView->setHidden(!hasIcon);
    // A left inset: the constraint's constant is the distance itself.
    if (textLabelInsetConstraint_) textLabelInsetConstraint_->setConstant(hasIcon ? 83 : 36);
}

void IconTextSelectionCell::bindAction() {
    if (!item_) return;
    const ::rx::BehaviorRelay<bool> selected = item_->isSelected();
    // With the relay at false a tap sends true and the next tap false, so tapping a chosen row
    // clears it. The handler writes to this item's relay only.
    ui::tapGesture(_backgroundView)
        .subscribe([selected](const std::shared_ptr<ui::TapGestureRecognizer>&) { selected.accept(!selected.value()); })
        .disposed(disposeBag());

    auto self = std::static_pointer_cast<IconTextSelectionCell>(shared_from_this());
    (selected.asObservable() | ::rx::observeOn(::rx::MainScheduler::instance()))
        .subscribe(self,
                   [](IconTextSelectionCell& cell, const bool& isSelected) {
                       // Both branches set colour and font, since a reused row may still carry the
                       // other style.
                       if (isSelected) {
                           cell._titleLabel->setTextColor(UIColor::primary::main_dark::green1());
                           cell._titleLabel->setFont(UIFont::B3_17());
                       } else {
                           cell._titleLabel->setTextColor(dynamicThemeColor<UIColor::sub::one>());
                           cell._titleLabel->setFont(UIFont::R1_17());
                       }
                       // The constructor leaves the check mark visible; the relay's current value,
                       // emitted on subscribing, first settles whether it shows.
                       cell._checkImageView->setHidden(!isSelected);
                   })
        .disposed(disposeBag());
}

}  // namespace qev
