#pragma once

#include <memory>

#include "gfx/Color.h"
#include "ui/Control.h"

namespace ui {

// A row of dots, one per page, the current one highlighted. A tap on the
// left half goes one page back, on the right half one page on, and sends
// valueChanged when the page changed; `setCurrentPage` in code sends
// nothing. Main thread only.
class PageControl : public Control {
public:
    PageControl();
    explicit PageControl(const gfx::Rect& frame);
    ~PageControl() override;

    static std::shared_ptr<PageControl> make(const gfx::Rect& frame = {}) {
        return std::make_shared<PageControl>(frame);
    }

    int numberOfPages() const { return numberOfPages_; }
    // Negative counts as 0; the current page is kept inside the range.
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    // Clamped to 0...numberOfPages - 1.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides);

    const gfx::Color& pageIndicatorTintColor() const { return indicatorTint_; }
    void setPageIndicatorTintColor(const gfx::Color& color);
    const gfx::Color& currentPageIndicatorTintColor() const { return currentTint_; }
    void setCurrentPageIndicatorTintColor(const gfx::Color& color);

    // The size the dots of `pages` pages need.
    static gfx::Size sizeForNumberOfPages(int pages);
    // Where the dot of `page` is drawn in the bounds.
    gfx::Rect indicatorRect(int page) const;

    gfx::Size intrinsicContentSize() const override { return sizeForNumberOfPages(numberOfPages_); }
    gfx::Size sizeThatFits(gfx::Size) const override { return sizeForNumberOfPages(numberOfPages_); }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void endTracking(const Touch* touch, const Event* event) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
    gfx::Color indicatorTint_ = gfx::Color::fromWhite(1, 0.3);
    gfx::Color currentTint_ = gfx::Color::white();
};

}  // namespace ui
