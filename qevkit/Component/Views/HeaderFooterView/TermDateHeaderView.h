#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Base/RxTableViewHeaderFooterView.h"
#include "Component/Views/Label/InsetLabel.h"
#include "rx/BehaviorRelay.h"
#include "ui/ImageView.h"

namespace qev {

class TermDateHeaderViewReactive;

// The header of a dated version of an agreement: the title in a rounded,
// bordered box with a fold arrow at the box's right end. A tap on the
// arrow flips `isExpanded` and the arrow follows every write (pointing
// down when unfolded, up when folded). The header never touches the table:
// its owner forwards `isExpanded` into its section model. Main thread
// only.
class TermDateHeaderView : public RxTableViewHeaderFooterView {
public:
    explicit TermDateHeaderView(std::optional<std::string> reuseIdentifier = std::nullopt);
    ~TermDateHeaderView() override;

    // Each assignment runs bindData then bindAction, also for none or for
    // the same text; assign once per dequeue.
    const std::optional<std::string>& item() const { return item_; }
    void setItem(std::optional<std::string> item);

    void addSubViews() override;
    void makeConstraints() override;
    using ui::LayoutItem::makeConstraints;

    // Reactive wrappers (TermDateHeaderViewRx.h): `isExpanded`.
    TermDateHeaderViewReactive rx();

    const std::shared_ptr<InsetLabel>& borderLineLabel() const { return _borderLineLabel; }
    const std::shared_ptr<ui::ImageView>& foldArrowImageView() const { return _foldArrowImageView; }

    std::string className() const override { return "TermDateHeaderView"; }

private:
    friend class TermDateHeaderViewReactive;

    void bindData();
    void bindAction();

    ::rx::BehaviorRelay<bool> _isExpanded{true};
    std::optional<std::string> item_;
    std::shared_ptr<InsetLabel> _borderLineLabel;
    std::shared_ptr<ui::ImageView> _foldArrowImageView;
};

}  // namespace qev
