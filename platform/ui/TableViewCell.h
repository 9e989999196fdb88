#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/CellContentViews.h"
#include "ui/View.h"

namespace ui {

class TableView;

enum class TableViewCellStyle { default_, value1, value2, subtitle };

// What selection and highlight look like: none shows nothing; the others
// show the selected background view.
enum class TableViewCellSelectionStyle { none, blue, gray, default_ };

// One row of a table. Its content goes into `contentView` (sized to the cell
// less the separator); views added to the cell itself lie over it.
//
// Tables make cells through their registrations, hand them out with
// `dequeueReusableCell`, and take them back when their row leaves the
// screen; `prepareForReuse` runs when a cell is handed out again. With
// automatic row heights the contentView's constraints give the row its
// height (systemLayoutSizeFitting at the table's width).
//
// Main thread only.
class TableViewCell : public View {
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::default_,
                           std::optional<std::string> reuseIdentifier = std::nullopt);
    ~TableViewCell() override;

    static std::shared_ptr<TableViewCell> make(TableViewCellStyle style = TableViewCellStyle::default_,
                                               std::optional<std::string> reuseIdentifier = std::nullopt) {
        return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
    }

    // Made with the cell; it becomes the cell's first subview as soon as the
    // cell is owned by a shared_ptr (a constructor may already fill it).
    const std::shared_ptr<View>& contentView();
    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);

    // Behind the content. Made by the caller; null for none.
    const std::shared_ptr<View>& backgroundView() const { return views_.backgroundView(); }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown behind the content while selected or highlighted (unless the
    // selection style is none). Made on first use: a light grey fill.
    std::shared_ptr<View> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    // `animated` is accepted for the platform's signature; the look changes
    // at once.
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Runs when the table hands this cell out again, before the data source
    // sees it. Resets selection and highlight; subclasses call it first.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string className() const override { return "TableViewCell"; }

private:
    friend class TableView;
    // Set by the table: the room under the content for the line under the
    // row, and whether the line shows.
    void setSeparator(bool shown, const gfx::Color& color, const gfx::EdgeInsets& inset, double height);
    void updateSelectionLook();

    TableViewCellStyle style_;
    std::optional<std::string> reuseIdentifier_;
    CellContentViews views_;
    std::shared_ptr<View> separatorView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::default_;
    bool selected_ = false;
    bool highlighted_ = false;
    double separatorHeight_ = 0;
    gfx::EdgeInsets separatorInset_;
};

}  // namespace ui
