/*
 * Exercises the tooltip's placement, sizing, preferences, fades, tap handling and argument checks
 * through a fixture built on KitTest. Each layout test puts a target view in the shared root,
 * shows a tooltip against it unanimated, then compares the arrow tip and bubble in root
 * coordinates with numbers worked out by hand. The fade tests move time on with advance() and look
 * at the state before, during and after. Global preferences are shared by the whole process, so
 * the test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/TooltipView.h"
#include "ui/TapGestureRecognizer.h"

namespace kitstest_tooltip {

using kits::ArrowPosition;
using kits::TooltipPreferences;
using kits::TooltipView;

class KitsTooltipTest : public kitstest::KitTest {
protected:
    // Bubble insets 4 on every side, so every gap is told apart from 0.
    TooltipPreferences preferences(ArrowPosition arrow) {
        // The animating group keeps its defaults, and the tap test relies on that: with this
        // object as it stands, a tap on the bubble dismisses the tooltip.
        TooltipPreferences p;
        p.drawing.arrowPosition = arrow;
        p.drawing.arrowHeight = 6;
        // Half of this width, 6, and the corner radius of 8 come back as bare numbers in the edge
        // test's limit. Change them together.
        p.drawing.arrowWidth = 12;
        p.drawing.cornerRadius = 8;
        p.positioning.bubbleInsets = {4, 4, 4, 4};
        p.positioning.contentInsets = {10, 10, 10, 10};
        p.positioning.maxWidth = 250;
        return p;
    }
    // The view has to be in root before show() runs, since show() throws for a view outside the
    // given superview.
    std::shared_ptr<ui::View> anchor(gfx::Rect frame) {
        auto v = ui::View::make(frame);
        root->addSubview(v);
        return v;
    }
    // The arrow's tip and the bubble in the root view's coordinates.
    static gfx::Point tipIn(const TooltipView& t) {
        // arrowTip() is relative to the tooltip's own frame, so the frame's origin is added. The
        // sum is in root coordinates only while the tooltip is a direct subview of root.
        return {t.frame().minX() + t.arrowTip().x, t.frame().minY() + t.arrowTip().y};
    }
    static gfx::Rect bubbleIn(const TooltipView& t) {
        return {t.frame().minX() + t.bubbleFrame().minX(), t.frame().minY() + t.bubbleFrame().minY(),
                t.bubbleFrame().width(), t.bubbleFrame().height()};
    }
};

// The side names where the arrow sits on the bubble, so top means a bubble below the target. For
// top, the target ends at 420, the inset of 4 puts the tip at 424 and the arrow height of 6 starts
// the bubble at 430.
TEST_F(KitsTooltipTest, TheArrowPointsAtTheViewFromEachSide) {
    const gfx::Rect target{150, 400, 40, 20};  // centre (170, 410)
    struct Case {
        ArrowPosition arrow;
        gfx::Point tip;
    };
    const std::vector<Case> cases = {
        {ArrowPosition::top, {170, 420 + 4}},
        {ArrowPosition::bottom, {170, 400 - 4}},
        {ArrowPosition::left, {190 + 4, 410}},
        {ArrowPosition::right, {150 - 4, 410}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.arrow));
        auto view = anchor(target);
        auto tip = TooltipView::make("Hello", preferences(c.arrow));
        // Unanimated, so the frames can be read at once without advancing time.
        tip->show(view, root, false);
        ASSERT_EQ(tip->superview(), root);
        EXPECT_EQ(tip->arrowPosition(), c.arrow);
        EXPECT_NEAR(tipIn(*tip).x, c.tip.x, 1e-9);
        EXPECT_NEAR(tipIn(*tip).y, c.tip.y, 1e-9);

        gfx::Rect bubble = bubbleIn(*tip);
        switch (c.arrow) {
            case ArrowPosition::top:  // below the view, the arrow between
                EXPECT_NEAR(bubble.minY(), 424 + 6, 1e-9);
                EXPECT_NEAR(bubble.midX(), 170, 1e-9);
                break;
            case ArrowPosition::bottom:
                EXPECT_NEAR(bubble.maxY(), 396 - 6, 1e-9);
                EXPECT_NEAR(bubble.midX(), 170, 1e-9);
                break;
            case ArrowPosition::left:
                EXPECT_NEAR(bubble.minX(), 194 + 6, 1e-9);
                EXPECT_NEAR(bubble.midY(), 410, 1e-9);
                break;
            case ArrowPosition::right:
                EXPECT_NEAR(bubble.maxX(), 146 - 6, 1e-9);
                EXPECT_NEAR(bubble.midY(), 410, 1e-9);
                break;
            // Not reached, because the table holds the four concrete sides. It has no fixed
            // geometry to check.
            case ArrowPosition::any:
                break;
        }
        // The text sits inside the bubble by the content insets.
        EXPECT_EQ(tip->textLabel()->frame(), tip->bubbleFrame().insetBy(10, 10));
        // Both go before the next case, which places a new target at the same spot in the same
        // root.
        tip->removeFromSuperview();
        view->removeFromSuperview();
    }
}

TEST_F(KitsTooltipTest, StaysInsideTheSuperviewWithTheArrowStillOnTarget) {
    auto view = anchor({370, 100, 16, 16});  // near the right edge, centre x 378
    auto tip = TooltipView::make("A longer tooltip text", preferences(ArrowPosition::top));
    tip->show(view, root, false);
    EXPECT_NEAR(tip->frame().maxX(), 390, 1e-9);
    // As far right as the rounded corner lets the arrow go.
    double limit = bubbleIn(*tip).maxX() - 8 - 6;
    // The limit is the bubble's right edge less the corner radius 8 and half the arrow's width 6.
    // A bubble ending at 386 would give 372, so the tip would stop there and not reach 378. The
    // min also covers a bubble wide enough to the right for the exact centre.
    EXPECT_NEAR(tipIn(*tip).x, std::min(378.0, limit), 1e-9);
    EXPECT_LE(tipIn(*tip).x, limit);
}

// The same preferences are used for both targets, so only the room under them can decide the side.
// Below, with the arrow on top, is the first choice, and the low target forces the bubble above.
TEST_F(KitsTooltipTest, AnyChoosesBelowUnlessThereIsNoRoom) {
    auto high = anchor({100, 100, 20, 20});
    auto low = anchor({100, 820, 20, 20});
    auto first = TooltipView::make("Hi", preferences(ArrowPosition::any));
    first->show(high, root, false);
    EXPECT_EQ(first->arrowPosition(), ArrowPosition::top);
    auto second = TooltipView::make("Hi", preferences(ArrowPosition::any));
    second->show(low, root, false);
    EXPECT_EQ(second->arrowPosition(), ArrowPosition::bottom);
    // The low target starts at y 820, so a frame ending there or higher does not cover it.
    EXPECT_LE(second->frame().maxY(), 820);
}

TEST_F(KitsTooltipTest, LongTextWrapsWithinTheMaximumWidth) {
    auto view = anchor({100, 100, 20, 20});
    auto shortTip = TooltipView::make("Short", preferences(ArrowPosition::top));
    shortTip->show(view, root, false);
    auto longTip =
        TooltipView::make("A tooltip text long enough to need more than one line at two hundred and fifty points",
                          preferences(ArrowPosition::top));
    longTip->show(view, root, false);
    // The limit applies to the bubble with its content insets, which leaves the text at most 250 -
    // 10 - 10 = 230.
    EXPECT_LE(longTip->bubbleFrame().width(), 250);
    // The factor is 1.5 and not 2 because the 20 points of vertical inset count once however many
    // lines there are. Lines of 24 points would give 44 for one and 68 for two, a ratio of about
    // 1.55. Larger insets or a smaller font bring the ratio down and can fail this check.
    EXPECT_GT(longTip->bubbleFrame().height(), shortTip->bubbleFrame().height() * 1.5);
    // A short text shrinks the bubble to fit and does not fill the 250 allowed.
    EXPECT_LT(shortTip->bubbleFrame().width(), 100);
    // Two lines by a line break.
    auto twoLines = TooltipView::make("line one\nline two", preferences(ArrowPosition::top));
    twoLines->show(view, root, false);
    EXPECT_GT(twoLines->bubbleFrame().height(), shortTip->bubbleFrame().height() * 1.5);
}

// Preferences are taken when make() runs, so one tooltip is made before the change and one between
// the change and the restore. Neither may follow a later change.
TEST_F(KitsTooltipTest, NewTooltipsStartFromTheGlobalPreferencesOfTheirMoment) {
    const TooltipPreferences saved = TooltipView::globalPreferences();
    auto before = TooltipView::make("before");
    TooltipPreferences p = saved;
    p.drawing.cornerRadius = 8;
    p.drawing.backgroundColor = gfx::Color::green();
    p.drawing.arrowPosition = ArrowPosition::top;
    p.positioning.maxWidth = 250;
    TooltipView::setGlobalPreferences(p);
    auto after = TooltipView::make("after");
    // Restored ahead of the checks, so a failing one cannot leak these settings into other tests.
    // It also shows that the second tooltip no longer depends on the global value.
    TooltipView::setGlobalPreferences(saved);

    EXPECT_EQ(before->preferences().drawing.cornerRadius, saved.drawing.cornerRadius);
    EXPECT_EQ(after->preferences().drawing.cornerRadius, 8);
    EXPECT_EQ(after->preferences().positioning.maxWidth, 250);
    after->show(anchor({10, 10, 10, 10}), root, false);
    EXPECT_EQ(*after->bubbleLayer()->fillColor(), gfx::Color::green());
    // The text colour was not touched in p, so white comes from the saved preferences.
    EXPECT_EQ(after->textLabel()->textColor(), gfx::Color::white());
}

TEST_F(KitsTooltipTest, ShowFadesInAndDismissRemovesItAfterFadingOut) {
    auto view = anchor({100, 100, 20, 20});
    auto tip = TooltipView::make("Hi", preferences(ArrowPosition::top));
    tip->show(view, root, true);
    EXPECT_TRUE(tip->isShowing());
    // The presentation layer holds the value on screen during an animation. Read before any time
    // passes, it is still at the start of the fade.
    EXPECT_EQ(tip->layer()->presentation()->opacity(), 0);
    advance(0.3);
    EXPECT_EQ(tip->layer()->presentation()->opacity(), 1);

    bool done = false;
    tip->dismiss([&done] { done = true; });
    // The flag drops as soon as dismiss() is called, while the view stays attached until the fade
    // ends. The two must not be used for one another.
    EXPECT_FALSE(tip->isShowing());
    EXPECT_EQ(tip->superview(), root);  // still fading
    advance(0.3);
    EXPECT_TRUE(done);
    EXPECT_EQ(tip->superview(), nullptr);

    // Dismissing one that is not shown only runs the completion.
    int again = 0;
    tip->dismiss([&again] { ++again; });
    // No time is advanced here, so the completion has to run within the call itself.
    EXPECT_EQ(again, 1);
}

TEST_F(KitsTooltipTest, ShowingAgainDuringTheFadeOutKeepsIt) {
    auto view = anchor({100, 100, 20, 20});
    auto tip = TooltipView::make("Hi", preferences(ArrowPosition::top));
    tip->show(view, root, false);
    tip->dismiss();
    // Long enough to be under way but short of the end, so the second show() meets a dismissal
    // still pending.
    advance(0.1);
    tip->show(view, root, false);
    // Runs well past the fade, so a removal left over from the first dismissal would have happened
    // by now.
    advance(1);
    EXPECT_EQ(tip->superview(), root);
    EXPECT_TRUE(tip->isShowing());
}

TEST_F(KitsTooltipTest, TapDismissesOnlyWhenAskedTo) {
    auto view = anchor({100, 100, 20, 20});
    int screenTaps = 0;
    auto screenTap = ui::TapGestureRecognizer::make();
    screenTap->addAction([&screenTaps] { ++screenTaps; });
    // Counts the taps that reach the screen behind the tooltip, which tells a tap taken by the
    // bubble from one passed on.
    root->addGestureRecognizer(screenTap);

    auto dismissing = TooltipView::make("Hi", preferences(ArrowPosition::top));
    dismissing->show(view, root, false);
    gfx::Rect bubble = bubbleIn(*dismissing);
    tap({bubble.midX(), bubble.midY()});
    advance(0.5);
    EXPECT_EQ(dismissing->superview(), nullptr);
    EXPECT_EQ(screenTaps, 0);  // the bubble's own recogniser took the tap

    TooltipPreferences p = preferences(ArrowPosition::top);
    p.animating.dismissOnTap = false;
    auto staying = TooltipView::make("Hi", p);
    staying->show(view, root, false);
    // The old bubble's centre still fits: text, target and layout preferences are the same, so the
    // second bubble lands in the same place.
    tap({bubble.midX(), bubble.midY()});
    advance(0.5);
    EXPECT_EQ(staying->superview(), root);
    EXPECT_EQ(screenTaps, 1);  // the tap went on to the screen
}

// Covers a view outside the superview, a null view and a null superview. The last check shows that
// a refused call has not attached the tooltip.
TEST_F(KitsTooltipTest, TheViewMustBeInsideTheSuperview) {
    auto tip = TooltipView::make("Hi");
    auto elsewhere = ui::View::make({0, 0, 10, 10});
    EXPECT_THROW(tip->show(elsewhere, root), std::invalid_argument);
    EXPECT_THROW(tip->show(nullptr, root), std::invalid_argument);
    EXPECT_THROW(tip->show(root, nullptr), std::invalid_argument);
    EXPECT_EQ(tip->superview(), nullptr);
}

}  // namespace kitstest_tooltip
