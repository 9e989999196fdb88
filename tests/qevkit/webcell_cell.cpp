/*
 * Checks a table cell that shows an HTML document in a web view and reports the content height
 * back to its item. An item is set on a placed cell, the main queue is drained to finish the load,
 * and time is then advanced past the 50 millisecond delay before the height is read. The tests
 * also follow the cell through reuse, where the dispose bag decides whether the old item still
 * hears anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Component/Views/Base/ReusableView.h"
#include "Component/Views/Cell/WebViewCell.h"
#include "comp4_support.h"
#include "comp5_items.h"
#include "rx/BehaviorRelay.h"

// A named namespace, so that test files can share a unity translation unit.
namespace webcell_tests {

// The two documents must differ in height at the cell's width, because the tests tell a new report
// from an old one by its value.
const char* const kWebcellShort = "<html><body><p>Terms of use.</p></body></html>";
const char* const kWebcellLong =
    "<html><body><h1>Agreement</h1><p>First clause of a long agreement that wraps over several lines of "
    "text.</p><p>Second clause.</p><p>Third clause.</p><p>Fourth clause.</p></body></html>";

class WebcellTest : public comp4test::ComponentTest {
protected:
    // Puts a new cell in the window, 375 wide and 300 high, and lays it out at once so that the
    // web view has its real width before anything is loaded into it.
    std::shared_ptr<qev::WebViewCell> placedCell() {
        auto cell = qev::makeReusable<qev::WebViewCell>();
        place(cell, {0, 0}, 375, 300);
        window->layoutIfNeeded();
        return cell;
    }
};

TEST_F(WebcellTest, WebViewSitsThirtyPointsInsideTheRow) {
    auto cell = placedCell();
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::none);
    // 30 points are taken from the left and right but none from the top and bottom, which leaves a
    // width of 315 at full height.
    EXPECT_EQ(windowFrame(*cell->webView()), (gfx::Rect{30, 0, 375 - 60, 300}));
    // Nothing is bound until an item is set.
    EXPECT_EQ(cell->disposeBag().count(), 0u);
}

TEST_F(WebcellTest, ReportsTheDocumentHeightFiftyMillisecondsAfterTheLoadFinished) {
    auto cell = placedCell();
    auto term = std::make_shared<comp5test::Document>(kWebcellLong);
    cell->setItem(term);
    main.drain();  // every load step, through the finish
    ASSERT_FALSE(cell->webView()->isLoading());
    const double measured = cell->webView()->scrollView()->contentSize().height;
    // Without a height above zero the check that follows could not tell a pending report from a
    // finished one.
    ASSERT_GT(measured, 0.0);
    EXPECT_EQ(term->height().value(), 0.0);

    // The clock stops at 49 milliseconds, just short of the delay; the next step takes it to 51.
    // Testing both sides pins the delay down without relying on the exact instant.
    advance(0.049);
    EXPECT_EQ(term->height().value(), 0.0);
    advance(0.002);
    EXPECT_DOUBLE_EQ(term->height().value(), measured);

    // Each later finished load reports again, once its delay has passed.
    cell->webView()->loadHTMLString(kWebcellShort);
    main.drain();
    const double shorter = cell->webView()->scrollView()->contentSize().height;
    ASSERT_LT(shorter, measured);
    // The load is over but its delay is not, so the item still holds the earlier height.
    EXPECT_DOUBLE_EQ(term->height().value(), measured);
    advance(0.051);
    EXPECT_DOUBLE_EQ(term->height().value(), shorter);
}

TEST_F(WebcellTest, ReuseEndsThePreviousItemsBinding) {
    auto cell = placedCell();
    auto first = std::make_shared<comp5test::Document>(kWebcellLong);
    cell->setItem(first);
    main.drain();
    advance(0.051);
    const double firstHeight = first->height().value();
    ASSERT_GT(firstHeight, 0.0);
    EXPECT_GT(cell->disposeBag().count(), 0u);

    // Reused while a report is pending: the old item hears nothing more.
    cell->webView()->loadHTMLString(kWebcellShort);
    main.drain();
    // The delayed report is already scheduled at this point, so emptying the bag must cancel it as
    // well as the subscription.
    cell->prepareForReuse();
    EXPECT_EQ(cell->disposeBag().count(), 0u);
    advance(0.1);
    EXPECT_DOUBLE_EQ(first->height().value(), firstHeight);

    auto second = std::make_shared<comp5test::Document>(kWebcellShort);
    cell->setItem(second);
    main.drain();
    advance(0.051);
    const double secondHeight = second->height().value();
    // The second item gets its own height, and the first keeps the value from before the reuse.
    EXPECT_GT(secondHeight, 0.0);
    EXPECT_LT(secondHeight, firstHeight);
    EXPECT_DOUBLE_EQ(first->height().value(), firstHeight);
}

TEST_F(WebcellTest, AbsentItemLoadsAndBindsNothing) {
    auto cell = placedCell();
    // A null item is allowed: no page is loaded and the bag stays empty.
    cell->setItem(nullptr);
    main.drain();
    EXPECT_FALSE(cell->webView()->url().has_value());
    EXPECT_EQ(cell->disposeBag().count(), 0u);
}

}  // namespace webcell_tests
