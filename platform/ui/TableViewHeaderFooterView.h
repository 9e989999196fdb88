#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {

// A section header or footer of a table. Tables make them through their
// registrations (`dequeueReusableHeaderFooterView`) and take them back when
// their section leaves the screen; `prepareForReuse` runs when one is handed
// out again. Content goes into `contentView` or onto the view itself.
//
// Main thread only.
class TableViewHeaderFooterView : public View {
public:
    explicit TableViewHeaderFooterView(std::optional<std::string> reuseIdentifier = std::nullopt);
    ~TableViewHeaderFooterView() override;

    static std::shared_ptr<TableViewHeaderFooterView> make(std::optional<std::string> reuseIdentifier = std::nullopt) {
        return std::make_shared<TableViewHeaderFooterView>(std::move(reuseIdentifier));
    }

    // Made with the view; it becomes its first subview as soon as the view
    // is owned by a shared_ptr.
    const std::shared_ptr<View>& contentView();
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }

    // The section title the table shows in a header it makes itself
    // (`titleForHeaderInSection`).
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Runs when the table hands this view out again. Empty by default.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string className() const override { return "TableViewHeaderFooterView"; }

private:
    void attachContentView();

    std::optional<std::string> reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::string title_;
};

}  // namespace ui
