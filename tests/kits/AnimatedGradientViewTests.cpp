/*
 * Starts the colour cycle of a gradient view, moves the fixture's clock to chosen times and
 * compares what the presentation layer shows with the colours that were set. The model list stays
 * as set while the presented one rotates, so both are read. The remaining tests cover restarting
 * with other colours, rejected durations and the colour list a skeleton gradient builds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/AnimatedGradientView.h"

namespace kitstest_gradient {

using kits::AnimatedGradientView;

class KitsGradientTest : public kitstest::KitTest {};

// Reads the colours as animated at the current clock time; the view's own colors() would give the
// set order throughout. The cast relies on the view being backed by a gradient layer.
std::vector<gfx::Color> presentedColors(const AnimatedGradientView& view) {
    return std::static_pointer_cast<ui::GradientLayer>(view.layer()->presentation())->colors();
}

TEST_F(KitsGradientTest, ColoursShiftOnePlaceEveryStepAndGoRound) {
    const gfx::Color a = gfx::Color::red(), b = gfx::Color::green(), c = gfx::Color::blue();
    auto view = AnimatedGradientView::make({0, 0, 100, 50});
    view->setStartPoint({0.5, 0});
    view->setEndPoint({0.5, 1});
    view->setColors({a, b, c});
    // The duration is that of one step, not of the whole round: three colours at 100 each come
    // back to their set order at 300.
    view->setAnimationDuration(100);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());

    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{a, b, c}));
    advanceTo(50);
    auto half = presentedColors(*view)[0].rgba();
    EXPECT_NEAR(half.red, 0.5, 1e-6);  // half way from red to green
    EXPECT_NEAR(half.green, 0.5, 1e-6);
    advanceTo(100);
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{b, c, a}));
    advanceTo(200);
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{c, a, b}));
    advanceTo(300);
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{a, b, c}));
    // Past the full round the list matches the one at 100, so the cycle repeats instead of ending
    // at 300.
    advanceTo(400);
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{b, c, a}));

    // The model keeps what was set.
    EXPECT_EQ(view->colors(), (std::vector<gfx::Color>{a, b, c}));
    EXPECT_EQ(view->gradientLayer()->startPoint(), gfx::Point(0.5, 0));
    EXPECT_EQ(view->gradientLayer()->endPoint(), gfx::Point(0.5, 1));

    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{a, b, c}));
}

TEST_F(KitsGradientTest, RunsWithoutTimersSoTheQueueStillGoesIdle) {
    auto view = AnimatedGradientView::make({0, 0, 100, 50});
    view->setColors({gfx::Color::white(), gfx::Color::black()});
    view->startAnimating();
    EXPECT_EQ(main.pendingTimers(), 0u);
    EXPECT_TRUE(main.runUntilIdle(1));
}

TEST_F(KitsGradientTest, NewColoursWhileRunningRestartTheCycle) {
    auto view = AnimatedGradientView::make({0, 0, 100, 50});
    view->setAnimationDuration(10);
    view->setColors({gfx::Color::white(), gfx::Color::black()});
    view->startAnimating();
    advanceTo(10);
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{gfx::Color::black(), gfx::Color::white()}));

    // The clock stands at 10 here, so the new first step ends at 20. Had the old cycle run on, two
    // steps of 10 would have brought the list back to red, blue at 20; the swapped order shows
    // that the count began afresh.
    view->setColors({gfx::Color::red(), gfx::Color::blue()});
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{gfx::Color::red(), gfx::Color::blue()}));
    advanceTo(20);
    EXPECT_EQ(presentedColors(*view), (std::vector<gfx::Color>{gfx::Color::blue(), gfx::Color::red()}));

    // One colour has nothing to move between.
    view->setColors({gfx::Color::red()});
    EXPECT_FALSE(view->layer()->hasAnimations());
}

TEST_F(KitsGradientTest, DurationMustBePositive) {
    auto view = AnimatedGradientView::make();
    // NaN compares false with everything, so a plain test for values at or below zero would let it
    // through.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_THROW(view->setAnimationDuration(bad), std::invalid_argument);
    }
    // A rejected value leaves the default in place.
    EXPECT_EQ(view->animationDuration(), 5);
}

TEST_F(KitsGradientTest, SkeletonGradientSweepsTheSecondaryColourAcrossTheBase) {
    kits::SkeletonGradient gradient(gfx::Color(1, 230 / 255.0, 201 / 255.0), gfx::Color(1, 207 / 255.0, 188 / 255.0));
    EXPECT_EQ(gradient.colors(),
              (std::vector<gfx::Color>{gradient.baseColor, gradient.secondaryColor, gradient.baseColor}));
    EXPECT_EQ(gradient, kits::SkeletonGradient(gradient.baseColor, gradient.secondaryColor));
}

}  // namespace kitstest_gradient
