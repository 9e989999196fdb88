/*
 * Checks how a page control keeps its current page in range and answers taps, and how an activity
 * indicator shows, hides and turns. The tests move the main queue's clock by hand, so no real time
 * passes.
 */
#include <gtest/gtest.h>

#include <memory>

#include "ControlsTestSupport.h"
#include "dispatch/MainQueue.h"
#include "ui/ActivityIndicator.h"
#include "ui/PageControl.h"

namespace controlsindicatortests {

using controlstest::ControlsTest;

class ControlsIndicatorTest : public ControlsTest {};

TEST_F(ControlsIndicatorTest, PageControlClampsAndStepsByTaps) {
    auto pages = ui::PageControl::make();
    pages->setNumberOfPages(3);
    // Three pages allow 0 to 2, so 7 becomes 2. Lowering the page count pulls the current page
    // down as well.
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
    pages->setNumberOfPages(2);
    EXPECT_EQ(pages->currentPage(), 1);
    pages->setCurrentPage(-1);
    EXPECT_EQ(pages->currentPage(), 0);

    pages->setFrame({0, 100, 200, 26});
    window->addSubview(pages);
    int changes = 0;
    pages->addAction([&] { ++changes; }, ui::ControlEvent::valueChanged);
    // Right of the centre at x = 100 steps forward, left of it steps back.
    tap({150, 113});
    EXPECT_EQ(pages->currentPage(), 1);
    tap({150, 113});  // already on the last page
    tap({50, 113});
    EXPECT_EQ(pages->currentPage(), 0);
    // The tap on the last page changed nothing and so sent nothing.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(pages->indicatorRect(1).minX() - pages->indicatorRect(0).minX(), 16);
    EXPECT_DOUBLE_EQ((pages->indicatorRect(0).minX() + pages->indicatorRect(1).maxX()) / 2, 100);
}

TEST_F(ControlsIndicatorTest, ActivityIndicatorHidesWhenStoppedAndTurnsWithTheClock) {
    auto spinner = ui::ActivityIndicator::make(ui::ActivityIndicatorStyle::large);
    EXPECT_EQ(spinner->intrinsicContentSize(), (gfx::Size{37, 37}));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    const int first = spinner->leadingSpoke();
    // Eight spokes a second: an eighth moves one spoke, and the remaining 0.875 completes the
    // turn.
    dispatch::MainQueue::shared().advance(0.125);
    EXPECT_EQ(spinner->leadingSpoke(), (first + 1) % 8);
    dispatch::MainQueue::shared().advance(0.875);
    EXPECT_EQ(spinner->leadingSpoke(), first);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

}  // namespace controlsindicatortests
