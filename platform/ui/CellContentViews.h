#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {

// The content view and the two background views of a list cell, and where
// they stand in it: the background at the bottom, the selected background
// above it while the cell is selected or highlighted, then the content
// view; views added to the cell itself lie over them all.
//
// The cell owns one and passes itself in; nothing is added to a cell that
// a shared_ptr does not own yet (a constructor may already fill the content
// view). Main thread only.
class CellContentViews {
public:
    explicit CellContentViews(std::shared_ptr<View> contentView) : contentView_(std::move(contentView)) {}

    // Attached to the cell first (see attachContentView).
    const std::shared_ptr<View>& contentView(View& cell);
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }

    // Puts the content view into the cell above the backgrounds shown, once
    // the cell is owned.
    void attachContentView(View& cell);
    void setBackgroundView(View& cell, std::shared_ptr<View> view);
    // The one before leaves the cell; false when the view is the same.
    bool setSelectedBackgroundView(std::shared_ptr<View> view);
    // Shows the selected background (when there is one) or takes it away.
    void showSelectedBackground(View& cell, bool show);
    // The content view at `contentFrame`, the backgrounds over the bounds.
    void layout(View& cell, const gfx::Rect& contentFrame);

private:
    bool isIn(const std::shared_ptr<View>& view, const View& cell) const {
        return view && view->superview().get() == &cell;
    }

    std::shared_ptr<View> contentView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
};

}  // namespace ui
