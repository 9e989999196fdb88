#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Component/Views/Base/LayoutHooks.h"
#include "ui/TableViewCell.h"
#include "rx/DisposeBag.h"

namespace qev {

// Base of the module's recycled views: a subscription container that lives
// for one use of the view (renewed on reuse, so the previous item's
// bindings end) and the two layout hooks. Subclasses declare an `item`
// whose assignment runs bindData then bindAction, adding every
// subscription to `disposeBag`. There is no archive constructor.
//
// Main thread only.
class RxTableViewCell : public ui::TableViewCell, public LayoutHooks {
public:
    explicit RxTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::default_, std::optional<std::string> reuseIdentifier = std::nullopt);
    ~RxTableViewCell() override;

    // The layout hook and the constraint DSL share a name; both stay
    // reachable, told apart by their arguments.
    using LayoutHooks::makeConstraints;
    using ui::LayoutItem::makeConstraints;

    rx::DisposeBag& disposeBag() { return disposeBag_; }
    // Replacing the container ends everything the old one held.
    void setDisposeBag(rx::DisposeBag bag) { disposeBag_ = std::move(bag); }

    // The platform's reuse preparation, then a new, empty container.
    void prepareForReuse() override;

    std::string className() const override { return "RxTableViewCell"; }

private:
    rx::DisposeBag disposeBag_;
};

}  // namespace qev
