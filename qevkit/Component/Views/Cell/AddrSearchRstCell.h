#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Base/RxTableViewCell.h"
#include "Component/Views/Button/RoundButton.h"
#include "rx/BehaviorRelay.h"
#include "ui/Constraint.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace qev {

// One address found by the address search: its road-name and lot-number
// forms, and whether it is the chosen one (a relay shared with the
// screen's view model).
class AddrSearchResult {
public:
    virtual ~AddrSearchResult() = default;
    virtual std::string roadNm() const = 0;
    virtual std::string grndNm() const = 0;
    virtual ::rx::BehaviorRelay<bool> isSelected() const = 0;
};

// A row of the address-search results: the two address lines, a "선택"
// button on the right and a separator under the text. The lines turn bold
// and green while the result is selected. The row only follows
// `isSelected`: its button has no action, its container takes no touches,
// and choosing a result is the screen's business. Main thread only.
class AddrSearchRstCell : public RxTableViewCell {
public:
    // Room kept under the separator when the row is as tall as its content.
    static constexpr double separatorClearance = 12;

    explicit AddrSearchRstCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::default_,
                               std::optional<std::string> reuseIdentifier = std::nullopt);
    ~AddrSearchRstCell() override;

    // Each assignment runs bindData then bindAction; assign once per dequeue.
    const std::shared_ptr<const AddrSearchResult>& item() const { return item_; }
    void setItem(std::shared_ptr<const AddrSearchResult> item);

    // Nothing in the row sets it; when a caller does, binding moves its
    // inset to 83.
    const std::shared_ptr<ui::Constraint>& textLabelInsetConstraint() const { return textLabelInsetConstraint_; }
    void setTextLabelInsetConstraint(std::shared_ptr<ui::Constraint> constraint) {
        textLabelInsetConstraint_ = std::move(constraint);
    }

    void addSubViews() override;
    void makeConstraints() override;
    using ui::LayoutItem::makeConstraints;

    const std::shared_ptr<ui::View>& backgroundView() const { return _backgroundView; }
    const std::shared_ptr<ui::Label>& roadNmLabel() const { return _roadNmLabel; }
    const std::shared_ptr<ui::Label>& grndNmLabel() const { return _grndNmLabel; }
    const std::shared_ptr<RoundButton>& selectBtn() const { return _selectBtn; }
    const std::shared_ptr<ui::ImageView>& underLineImg() const { return _underLineImg; }

    std::string className() const override { return "AddrSearchRstCell"; }

private:
    void bindData();
    void bindAction();

    std::shared_ptr<const AddrSearchResult> item_;
    std::shared_ptr<ui::Constraint> textLabelInsetConstraint_;
    std::shared_ptr<ui::View> _backgroundView;
    std::shared_ptr<ui::Label> _roadNmLabel;
    std::shared_ptr<ui::Label> _grndNmLabel;
    std::shared_ptr<RoundButton> _selectBtn;
    std::shared_ptr<ui::ImageView> _underLineImg;
};

}  // namespace qev
