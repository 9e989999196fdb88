/*
 * Switches a check box between its states, with and without animation, and measures how much of
 * its layers shows at chosen clock times. One number per layer, taken from the presentation, lets
 * the same assertions serve every animation kind and style. The other tests check the geometry and
 * colours that the settings produce, and that touches pass through the box to the row holding it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KitsTestSupport.h"
#include "kits/CheckBox.h"
#include "ui/TapGestureRecognizer.h"

namespace kitstest_checkbox {

using kits::CheckBox;
using State = CheckBox::CheckState;
using Kind = CheckBox::StateChangeAnimation;
using Style = CheckBox::AnimationStyle;

class KitsCheckBoxTest : public kitstest::KitTest {
protected:
    std::shared_ptr<CheckBox> makeBox() {
        auto box = CheckBox::make({10, 10, 20, 20});
        root->addSubview(box);
        return box;
    }
};

// How much of a layer shows in its presentation: opacity times the drawn
// part of the stroke times the scale. 0 is gone, 1 fully there.
double shown(const std::shared_ptr<ui::ShapeLayer>& layer) {
    // The product falls to 0 as soon as one factor does, so a test need not know whether a kind
    // fades, draws or scales. Full opacity with half the stroke drawn at scale 1 gives 0.5. The
    // affine a is the horizontal scale, which holds as long as the layer is not rotated.
    auto p = std::static_pointer_cast<ui::ShapeLayer>(layer->presentation());
    return p->opacity() * p->strokeEnd() * p->transform().affine().a;
}

TEST_F(KitsCheckBoxTest, StateWithoutAnimationIsFinalAtOnce) {
    auto box = makeBox();
    EXPECT_EQ(box->checkState(), State::unchecked);
    EXPECT_EQ(shown(box->selectedBoxLayer()), 0);
    EXPECT_EQ(shown(box->markLayer()), 0);
    EXPECT_EQ(shown(box->boxLayer()), 1);

    box->setCheckState(State::checked, false);
    EXPECT_EQ(box->checkState(), State::checked);
    EXPECT_EQ(shown(box->selectedBoxLayer()), 1);
    EXPECT_EQ(shown(box->markLayer()), 1);
    // Final values alone would not rule out an animation still attached to a layer, so that is
    // asked separately.
    for (const auto& layer : {box->boxLayer(), box->selectedBoxLayer(), box->markLayer()}) {
        EXPECT_FALSE(layer->hasAnimations());
    }

    box->toggleCheckState(false);
    EXPECT_EQ(box->checkState(), State::unchecked);
    EXPECT_EQ(shown(box->selectedBoxLayer()), 0);
    EXPECT_EQ(shown(box->markLayer()), 0);
}

TEST_F(KitsCheckBoxTest, SettingTheSameStateStartsNothing) {
    auto box = makeBox();
    box->setCheckState(State::checked, false);
    // Asks for an animation on purpose: the state is already checked, so even an animated call
    // must leave the layers alone.
    box->setCheckState(State::checked, true);
    EXPECT_FALSE(box->selectedBoxLayer()->hasAnimations());
    EXPECT_FALSE(box->markLayer()->hasAnimations());
}

TEST_F(KitsCheckBoxTest, EachAnimationGoesFromTheOldLookToTheNewOverItsDuration) {
    struct Case {
        Kind kind;
        Style style;
    };
    // The stroke and fill kinds run with their own style, fade and flat with both; in two
    // directions that makes twelve runs.
    const std::vector<Case> cases = {{Kind::stroke, Style::stroke}, {Kind::fill, Style::fill},
                                     {Kind::fade, Style::stroke},   {Kind::fade, Style::fill},
                                     {Kind::flat, Style::stroke},   {Kind::flat, Style::fill}};
    for (const auto& c : cases) {
        for (bool checking : {true, false}) {
            SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + " style " +
                         std::to_string(static_cast<int>(c.style)) + (checking ? " checking" : " unchecking"));
            // Each run starts again at time 0. Without this the clock would still stand at 0.2
            // from the run before, and the times below would not fit the new animation.
            main.reset();
            main.useVirtualClock(0.0);
            auto box = makeBox();
            box->setStateChangeAnimation(c.kind, c.style);
            box->setAnimationDuration(0.2);
            // Puts the box in the old state without animation first, so that the next call is a
            // real change and the one animation being measured.
            box->setCheckState(checking ? State::unchecked : State::checked, false);
            box->setCheckState(checking ? State::checked : State::unchecked, true);
            const double before = checking ? 0 : 1;
            const double after = checking ? 1 : 0;

            // No time has passed yet, so the presentation must still show the old look although
            // the state has already changed.
            EXPECT_NEAR(shown(box->selectedBoxLayer()), before, 1e-9);
            EXPECT_NEAR(shown(box->markLayer()), before, 1e-9);
            advanceTo(0.1);
            // Each layer counts from 0 to 1, so the sum leaves room for the two to move at
            // different moments. Both still hidden (0) or both fully shown (2) would fail.
            double boxMid = shown(box->selectedBoxLayer()) + shown(box->markLayer());
            EXPECT_GT(boxMid, 0.0);
            EXPECT_LT(boxMid, 2.0);
            advanceTo(0.2);
            EXPECT_NEAR(shown(box->selectedBoxLayer()), after, 1e-9);
            EXPECT_NEAR(shown(box->markLayer()), after, 1e-9);
            EXPECT_FALSE(box->selectedBoxLayer()->hasAnimations());
            EXPECT_FALSE(box->markLayer()->hasAnimations());
            box->removeFromSuperview();
        }
    }
}

TEST_F(KitsCheckBoxTest, FlatMarkMorphsFromALine) {
    auto box = makeBox();
    box->setStateChangeAnimation(Kind::flat, Style::fill);
    box->setAnimationDuration(0.2);
    box->setCheckState(State::checked, true);
    // Fetches a new presentation on each call, since the path it returns depends on the clock.
    auto pathAt = [&] {
        auto p = std::static_pointer_cast<ui::ShapeLayer>(box->markLayer()->presentation());
        return p->path()->boundingBox();
    };
    EXPECT_NEAR(pathAt().height(), 0, 1e-9);  // a flat line at first
    advanceTo(0.2);
    EXPECT_GT(pathAt().height(), 4);
}

TEST_F(KitsCheckBoxTest, LooksFollowTheSettings) {
    auto box = makeBox();
    box->setTintColor(gfx::Color::red());
    box->setSecondaryTintColor(gfx::Color::blue());
    // A line of 2 on the 20 by 20 box insets the path by 1 on each side, leaving 18 by 18 from (1,
    // 1).
    box->setBoxLineWidth(2);
    box->setCheckmarkLineWidth(3);
    box->setStateChangeAnimation(Kind::flat, Style::fill);

    // The box is the bounds' centred square, inset by half its line.
    EXPECT_EQ(box->boxLayer()->path()->boundingBox(), gfx::Rect(1, 1, 18, 18));
    EXPECT_EQ(*box->boxLayer()->strokeColor(), gfx::Color::blue());
    EXPECT_EQ(*box->selectedBoxLayer()->strokeColor(), gfx::Color::red());
    EXPECT_EQ(*box->selectedBoxLayer()->fillColor(), gfx::Color::red());
    EXPECT_EQ(*box->markLayer()->strokeColor(), gfx::Color::white());
    EXPECT_EQ(box->markLayer()->lineWidth(), 3);

    // Outlined in the stroke style: the mark takes the tint.
    box->setStateChangeAnimation(Kind::stroke);
    // The call above names no style, yet the fill set earlier is gone: the selected box has no
    // fill colour.
    EXPECT_FALSE(box->selectedBoxLayer()->fillColor());
    EXPECT_EQ(*box->markLayer()->strokeColor(), gfx::Color::red());

    // A wider frame keeps a square box in the middle.
    box->setFrame({0, 0, 40, 20});
    // The path follows the new frame at layout. The square has the side of the shorter edge, 20,
    // and starts at (40 - 20) / 2 = 10; half the line width moves it to 11.
    box->layoutIfNeeded();
    EXPECT_EQ(box->boxLayer()->path()->boundingBox(), gfx::Rect(11, 1, 18, 18));

    // A negative width is clamped to 0.
    box->setBoxLineWidth(-4);
    EXPECT_EQ(box->boxLineWidth(), 0);
}

TEST_F(KitsCheckBoxTest, TakesNoTouchesSoTheRowGetsTheTap) {
    auto row = ui::View::make({0, 100, 300, 28});
    root->addSubview(row);
    auto box = CheckBox::make({0, 4, 20, 20});
    row->addSubview(box);
    int rowTaps = 0;
    auto tapRecognizer = ui::TapGestureRecognizer::make();
    tapRecognizer->addAction([&rowTaps] { ++rowTaps; });
    row->addGestureRecognizer(tapRecognizer);

    EXPECT_FALSE(box->isUserInteractionEnabled());
    // The box covers y 104 to 124 in the window, so this point is its centre and the hit still
    // goes to the row.
    EXPECT_EQ(window->hitTest({10, 114}, nullptr), row);
    tap({10, 114});
    EXPECT_EQ(rowTaps, 1);
    // The tap does not toggle the box; changing its state is left to whoever handles the row's
    // tap.
    EXPECT_EQ(box->checkState(), State::unchecked);
}

}  // namespace kitstest_checkbox
