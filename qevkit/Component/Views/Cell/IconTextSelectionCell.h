#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Base/RxTableViewCell.h"
#include "gfx/Image.h"
#include "rx/BehaviorRelay.h"
#include "ui/Constraint.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace qev {

// An entry of a single-choice pick list: an optional icon, a title already
// localised, and the selection relay that is the only record of the
// choice. The relay is shared between the item, its row and the list's
// view model.
class IconTextSelection {
public:
    virtual ~IconTextSelection() = default;
    virtual std::optional<gfx::Image> icon() const = 0;
    virtual std::string text() const = 0;
    virtual ::rx::BehaviorRelay<bool> isSelected() const = 0;
};

// The row of the pick lists: icon, title and a check mark on the right. A
// tap anywhere on the row inverts its item's `isSelected`; the row restyles
// itself from that relay whoever writes it. The table's own selection is
// not used. Registered and dequeued by class (ReusableView.h). Main thread
// only.
class IconTextSelectionCell : public RxTableViewCell {
public:
    explicit IconTextSelectionCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::default_,
                                   std::optional<std::string> reuseIdentifier = std::nullopt);
    ~IconTextSelectionCell() override;

    // Each assignment runs bindData then bindAction; assign once per dequeue.
    const std::shared_ptr<const IconTextSelection>& item() const { return item_; }
    void setItem(std::shared_ptr<const IconTextSelection> item);

    // The title's left constraint, made by makeConstraints.
    const std::shared_ptr<ui::Constraint>& textLabelInsetConstraint() const { return textLabelInsetConstraint_; }
    void setTextLabelInsetConstraint(std::shared_ptr<ui::Constraint> constraint) {
        textLabelInsetConstraint_ = std::move(constraint);
    }

    void addSubViews() override;
    void makeConstraints() override;
    using ui::LayoutItem::makeConstraints;

    // The views, for the owner's inspection.
    const std::shared_ptr<ui::View>& backgroundView() const { return _backgroundView; }
    const std::shared_ptr<ui::ImageView>& iconImageView() const { return _iconImageView; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return _titleLabel; }
    const std::shared_ptr<ui::ImageView>& checkImageView() const { return _checkImageView; }

    std::string className() const override { return "IconTextSelectionCell"; }

private:
    void bindData();
    void bindAction();

    std::shared_ptr<const IconTextSelection> item_;
    std::shared_ptr<ui::Constraint> textLabelInsetConstraint_;
    std::shared_ptr<ui::View> _backgroundView;
    std::shared_ptr<ui::ImageView> _iconImageView;
    std::shared_ptr<ui::Label> _titleLabel;
    std::shared_ptr<ui::ImageView> _checkImageView;
};

}  // namespace qev
