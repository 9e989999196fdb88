#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/CellContentViews.h"
#include "ui/View.h"

namespace ui {

// A view that a collection view places from its layout and recycles:
// headers, footers and other supplementary views, and the base of cells.
// The collection view makes them through its registrations and runs
// `prepareForReuse` when it hands one out again.
class CollectionReusableView : public View {
public:
    explicit CollectionReusableView(const gfx::Rect& frame = {});
    ~CollectionReusableView() override;

    const std::optional<std::string>& reuseIdentifier() const { return reuseIdentifier_; }
    // Runs when the collection view hands this view out again, before the
    // data source sees it. Empty here.
    virtual void prepareForReuse();

    std::string className() const override { return "CollectionReusableView"; }

private:
    friend class CollectionView;
    std::optional<std::string> reuseIdentifier_;
    std::optional<std::string> poolKey_;  // the identifier, with the kind for supplementary views
};

// One item of a collection view. Content goes into `contentView` or onto
// the cell itself. Main thread only.
class CollectionViewCell : public CollectionReusableView {
public:
    explicit CollectionViewCell(const gfx::Rect& frame = {});
    ~CollectionViewCell() override;

    // Made with the cell; it becomes the cell's first subview as soon as the
    // cell is owned by a shared_ptr (a constructor may already fill it).
    const std::shared_ptr<View>& contentView();

    // Behind the content; null for none.
    const std::shared_ptr<View>& backgroundView() const { return views_.backgroundView(); }
    void setBackgroundView(std::shared_ptr<View> view);
    // Behind the content while selected or highlighted; null for none.
    const std::shared_ptr<View>& selectedBackgroundView() const { return views_.selectedBackgroundView(); }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // Resets selection and highlight; subclasses call it first.
    void prepareForReuse() override;

    void layoutSubviews() override;
    void didMoveToSuperview() override;
    std::string className() const override { return "CollectionViewCell"; }

private:
    void updateSelectionLook();

    CellContentViews views_;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace ui
