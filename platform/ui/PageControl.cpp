/*
 * Draws a centred row of page dots and turns a finished touch into a step of one page. The setters
 * store a value and ask for a redraw; drawing and sizing then work from the page count and the
 * constants below. The current page stays within the count whichever of the two is set, and is 0
 * when there are no pages.
 */
#include "ui/PageControl.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "gfx/Path.h"

namespace ui {

namespace {

constexpr double pageDotSide = 7;
constexpr double pageDotSpacing = 9;
constexpr double pageControlPadding = 8;
constexpr double pageControlHeight = 26;

}  // namespace

PageControl::PageControl() : PageControl(gfx::Rect{}) {}

PageControl::PageControl(const gfx::Rect& frame) : Control(frame) {}

PageControl::~PageControl() = default;

void PageControl::setNumberOfPages(int pages) {
    numberOfPages_ = std::max(0, pages);
    // Uses the new count, so going from 5 pages to 3 moves current page 4 to 2. The inner max
    // keeps the upper bound at 0 for no pages, since std::clamp needs low <= high.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, numberOfPages_ - 1));
    // The intrinsic width follows from the number of dots, so layout has to ask for it again.
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(const gfx::Color& color) {
    indicatorTint_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(const gfx::Color& color) {
    currentTint_ = color;
    setNeedsDisplay();
}

gfx::Size PageControl::sizeForNumberOfPages(int pages) {
    if (pages <= 0) return {0, 0};
    // There is one gap fewer than dots. Three pages give 3 * 7 + 2 * 9 + 2 * 8 = 55 wide and 26
    // high.
    return {pages * pageDotSide + (pages - 1) * pageDotSpacing + 2 * pageControlPadding, pageControlHeight};
}

gfx::Rect PageControl::indicatorRect(int page) const {
    const gfx::Rect b = bounds();
    const double row = numberOfPages_ * pageDotSide + std::max(0, numberOfPages_ - 1) * pageDotSpacing;
    // Centres the row whatever the width: with 3 pages in bounds 55 wide from 0, the row is 39, so
    // the dots start at 8, 24 and 40. The page is not checked against the count.
    const double x = b.midX() - row / 2 + page * (pageDotSide + pageDotSpacing);
    return {x, b.midY() - pageDotSide / 2, pageDotSide, pageDotSide};
}

void PageControl::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    if (numberOfPages_ == 0 || (hidesForSinglePage_ && numberOfPages_ == 1)) return;
    for (int page = 0; page < numberOfPages_; ++page) {
        canvas.fillPath(gfx::Path::ellipse(indicatorRect(page)), page == currentPage_ ? currentTint_ : indicatorTint_);
    }
}

void PageControl::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    if (!touch || !isTouchInside() || numberOfPages_ == 0) return;
    const int before = currentPage_;
    // A touch exactly on the middle goes forward. At either end the clamp in setCurrentPage leaves
    // the page as it is, and the comparison below then keeps valueChanged from being sent.
    setCurrentPage(currentPage_ + (touch->location(this).x < bounds().midX() ? -1 : 1));
    if (currentPage_ != before) sendActions(ControlEvent::valueChanged);
}

}  // namespace ui
