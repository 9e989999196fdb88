#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Base/RxCollectionViewCell.h"
#include "Component/Views/Cell/IconTextSelectionCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace qev {

// A tile of the bank grid: the bank's logo above its name on a rounded
// (16 pt) tile. A tap on the tile inverts the item's `isSelected`, and the
// tile's background follows that relay (sub.five when selected, clear
// otherwise). The collection's own selection is not used. Registered and
// dequeued by class (ReusableView.h). Main thread only.
class BankCell : public RxCollectionViewCell {
public:
    explicit BankCell(const gfx::Rect& frame = {});
    ~BankCell() override;

    // Each assignment runs bindData then bindAction; assign once per dequeue.
    const std::shared_ptr<const IconTextSelection>& item() const { return item_; }
    void setItem(std::shared_ptr<const IconTextSelection> item);

    void addSubViews() override;
    void makeConstraints() override;
    using ui::LayoutItem::makeConstraints;

    const std::shared_ptr<ui::ImageView>& imageView() const { return _imageView; }
    const std::shared_ptr<ui::Label>& textLabel() const { return _textLabel; }

    std::string className() const override { return "BankCell"; }

protected:
    // Fills the logo and the name from the item; open to subclasses.
    virtual void bindData();

private:
    void bindAction();

    std::shared_ptr<const IconTextSelection> item_;
    std::shared_ptr<ui::ImageView> _imageView;
    std::shared_ptr<ui::Label> _textLabel;
};

}  // namespace qev
