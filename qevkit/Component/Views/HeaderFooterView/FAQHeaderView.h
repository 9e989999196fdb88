#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Base/RxTableViewHeaderFooterView.h"
#include "kits/AnimatedGradientView.h"
#include "rx/BehaviorRelay.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace qev {

class FAQHeaderViewReactive;

// The header of a section of the FAQ page: the section title over a slowly
// moving two-colour gradient, with a fold arrow near the right edge. A tap
// on the arrow flips `isExpanded` and the arrow follows every write
// (pointing down when unfolded, up when folded). The header never touches
// the table: its owner forwards `isExpanded` into its section model.
// Main thread only.
class FAQHeaderView : public RxTableViewHeaderFooterView {
public:
    explicit FAQHeaderView(std::optional<std::string> reuseIdentifier = std::nullopt);
    ~FAQHeaderView() override;

    // Each assignment runs bindData then bindAction, also for none or for
    // the same text; assign once per dequeue.
    const std::optional<std::string>& item() const { return item_; }
    void setItem(std::optional<std::string> item);

    void addSubViews() override;
    void makeConstraints() override;
    using ui::LayoutItem::makeConstraints;

    // Reactive wrappers (FAQHeaderViewRx.h): `isExpanded`.
    FAQHeaderViewReactive rx();

    const std::shared_ptr<kits::AnimatedGradientView>& gradientView() const { return _gradientView; }
    const std::shared_ptr<ui::Label>& label() const { return _label; }
    const std::shared_ptr<ui::ImageView>& foldArrowImageView() const { return _foldArrowImageView; }

    std::string className() const override { return "FAQHeaderView"; }

private:
    friend class FAQHeaderViewReactive;

    void bindData();
    void bindAction();

    ::rx::BehaviorRelay<bool> _isExpanded{true};
    std::optional<std::string> item_;
    std::shared_ptr<kits::AnimatedGradientView> _gradientView;
    std::shared_ptr<ui::Label> _label;
    std::shared_ptr<ui::ImageView> _foldArrowImageView;
};

}  // namespace qev
