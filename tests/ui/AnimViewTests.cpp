/*
 * Checks block-based view animation on the virtual clock. Changes made inside an animate block
 * reach the model at once, while the presentation of the view's layer travels from the old value
 * to the new one. A block has one completion however many properties it changes, and it comes
 * through the main queue even when nothing was animated. Times passed to advanceTo are absolute,
 * so the end of an animation is the clock at its start plus delay and duration.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "ui/AnimationEngine.h"
#include "ui/ConstraintMaker.h"
#include "ui/Layer.h"
#include "ui/MediaTimingFunction.h"
#include "ui/SpringAnimation.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace anim_view_tests {

using animtest::Completions;
using ui::AnimationOptions;
using ui::MediaTimingFunction;
using ui::MediaTimingFunctionName;
using ui::View;

class AnimViewTest : public animtest::AnimClockTest {
protected:
    // This frame puts the centre at (50, 25), the starting position that later expectations build
    // on.
    std::shared_ptr<View> view = View::make({0, 0, 100, 50});

    double alphaOnScreen() const { return view->layer()->presentation()->opacity(); }
    // A layer's frame follows from its position and bounds, so this reading covers the animations
    // of both.
    gfx::Rect frameOnScreen() const { return view->layer()->presentation()->frame(); }
};

TEST_F(AnimViewTest, ModelIsFinalAtOncePresentationFollowsTheCurveAndOneCompletionComesAtTheEnd) {
    struct Case {
        AnimationOptions curve;
        MediaTimingFunctionName name;
    };
    for (const Case c : std::vector<Case>{{AnimationOptions::curveEaseInOut, MediaTimingFunctionName::easeInEaseOut},
                                          {AnimationOptions::curveEaseIn, MediaTimingFunctionName::easeIn},
                                          {AnimationOptions::curveEaseOut, MediaTimingFunctionName::easeOut},
                                          {AnimationOptions::curveLinear, MediaTimingFunctionName::linear}}) {
        SCOPED_TRACE(std::string(ui::rawValue(c.name)));
        // Clears work of the previous case and restarts at 0, so the same sample times fit each
        // curve.
        main.reset();
        main.useVirtualClock(0.0);
        auto v = View::make({0, 0, 100, 50});
        Completions done;
        View::animate(
            0.4, 0, c.curve,
            [&] {
                v->setAlpha(0.0);
                v->setCenter({250, 25});
            },
            done.callback());

        EXPECT_DOUBLE_EQ(v->alpha(), 0.0);
        EXPECT_EQ(v->center(), gfx::Point(250, 25));
        // At 0.2 of 0.4 s the progress is 0.5. With f as the eased value, alpha going from 1 to 0
        // shows 1 - f, and x going from 50 to 250 shows 50 + 200 * f.
        const double f = MediaTimingFunction::named(c.name)->valueAt(0.5);
        advanceTo(0.2);
        auto shown = v->layer()->presentation();
        EXPECT_NEAR(shown->opacity(), 1 - f, 1e-9);
        EXPECT_NEAR(shown->position().x, 50 + 200 * f, 1e-9);
        advanceTo(0.399);
        EXPECT_EQ(done.count(), 0u);
        advanceTo(1.0);
        // Alpha and centre are animated separately, yet the block reports once, at 0.4.
        ASSERT_EQ(done.count(), 1u);
        EXPECT_TRUE(done.calls[0].finished);
        EXPECT_DOUBLE_EQ(done.calls[0].at, 0.4);
        EXPECT_FALSE(v->layer()->hasAnimations());
    }
}

TEST_F(AnimViewTest, DelayHoldsTheOldValueAndMovesTheCompletion) {
    Completions done;
    View::animate(
        0.5, 1.0, AnimationOptions::curveLinear, [&] { view->setAlpha(0.0); }, done.callback());
    // Still inside the 1 s delay: the model is already 0, but the screen keeps the old alpha. The
    // fade itself covers 1.0 to 1.5, so 1.25 shows one half.
    advanceTo(0.9);
    EXPECT_DOUBLE_EQ(alphaOnScreen(), 1.0);
    advanceTo(1.25);
    EXPECT_NEAR(alphaOnScreen(), 0.5, 1e-9);
    advanceTo(1.49);
    EXPECT_EQ(done.count(), 0u);
    advanceTo(2.0);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_DOUBLE_EQ(done.calls[0].at, 1.5);
}

TEST_F(AnimViewTest, FrameChangesAnimatePositionAndSizeTogether) {
    Completions done;
    View::animate(
        1.0, 0, AnimationOptions::curveLinear,
        [&] {
            view->setFrame({100, 200, 300, 150});
        },
        done.callback());
    EXPECT_EQ(view->frame(), gfx::Rect(100, 200, 300, 150));
    advanceTo(0.5);
    // Half way from (0, 0, 100, 50) to (100, 200, 300, 150). Position and size have to keep the
    // same pace for the derived frame to land on these numbers.
    EXPECT_EQ(frameOnScreen(), gfx::Rect(50, 100, 200, 100));
    advanceTo(1.0);
    EXPECT_EQ(frameOnScreen(), gfx::Rect(100, 200, 300, 150));
    EXPECT_EQ(done.count(), 1u);  // one completion for the block's two animations
}

TEST_F(AnimViewTest, ANewAnimationOfTheSamePropertyReplacesTheRunningOne) {
    struct Case {
        const char* name;
        AnimationOptions options;
        double startsAt;  // alpha shown right after the second call
    };
    // When the second call comes, the model is already 0.0 while the screen shows 0.5. Plain
    // options start from the former; beginFromCurrentState starts from the latter.
    for (const Case c :
         std::vector<Case>{{"from the old model value", AnimationOptions::curveLinear, 0.0},
                           {"from the value on screen",
                            AnimationOptions::curveLinear | AnimationOptions::beginFromCurrentState, 0.5}}) {
        SCOPED_TRACE(c.name);
        main.reset();
        main.useVirtualClock(0.0);
        auto v = View::make({0, 0, 10, 10});
        Completions first, second;
        View::animate(
            1.0, 0, AnimationOptions::curveLinear, [&] { v->setAlpha(0.0); }, first.callback());
        advanceTo(0.5);
        View::animate(
            1.0, 0, c.options, [&] { v->setAlpha(0.8); }, second.callback());
        EXPECT_NEAR(v->layer()->presentation()->opacity(), c.startsAt, 1e-9);
        // The replaced animation's completion is waiting in the queue; draining delivers it
        // without moving the clock.
        main.drain();
        ASSERT_EQ(first.count(), 1u);
        EXPECT_FALSE(first.calls[0].finished);
        advanceTo(1.49);
        EXPECT_EQ(second.count(), 0u);
        advanceTo(2.0);
        ASSERT_EQ(second.count(), 1u);
        EXPECT_TRUE(second.calls[0].finished);
        // The second animation started at 0.5 and lasts 1 s. The first one's planned end at 1.0
        // has passed without another call.
        EXPECT_DOUBLE_EQ(second.calls[0].at, 1.5);
        EXPECT_EQ(first.count(), 1u);
    }
}

TEST_F(AnimViewTest, RemovingTheAnimationsCompletesWithFalseExactlyOnce) {
    Completions done;
    View::animate(
        1.0,
        [&] {
            // Changes both position and size, so removal stops more than one animation and must
            // still give a single completion.
            view->setFrame({0, 0, 10, 10});
        },
        done.callback());
    advanceTo(0.3);
    view->layer()->removeAllAnimations();
    // Removal does not call the completion from inside removeAllAnimations; it comes with the
    // drain.
    EXPECT_EQ(done.count(), 0u);
    main.drain();
    ASSERT_EQ(done.count(), 1u);
    EXPECT_FALSE(done.calls[0].finished);
    EXPECT_EQ(frameOnScreen(), gfx::Rect(0, 0, 10, 10));
    // Goes past 1.0, the planned end, to show that it brings no second call.
    advanceTo(2.0);
    EXPECT_EQ(done.count(), 1u);
}

TEST_F(AnimViewTest, ZeroDurationOrNothingToAnimateCompletesOnTheNextTurn) {
    struct Case {
        const char* name;
        double duration;
        std::function<void()> block;
    };
    auto v = view;
    // The order matters, because the cases share one view: alpha becomes 0.3, then 0.2, and the
    // third block writes back the value it finds. That is why 0.2 is left at the end.
    const std::vector<Case> cases{
        {"zero duration", 0.0, [v] { v->setAlpha(0.3); }},
        {"negative duration", -1.0, [v] { v->setAlpha(0.2); }},
        {"no change", 1.0, [v] { v->setAlpha(v->alpha()); }},
        {"empty block", 1.0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback points at this object, so the queue has to be drained before the iteration
        // ends.
        Completions done;
        View::animate(c.duration, c.block, done.callback());
        EXPECT_EQ(done.count(), 0u);
        EXPECT_FALSE(view->layer()->hasAnimations());
        main.drain();
        ASSERT_EQ(done.count(), 1u);
        EXPECT_TRUE(done.calls[0].finished);
        // The completion waits for the next turn of the queue but not for time: the clock reads
        // the same as before, even for the cases with a duration of 1 s.
        EXPECT_DOUBLE_EQ(done.calls[0].at, main.now());
    }
    EXPECT_DOUBLE_EQ(view->alpha(), 0.2);
}

TEST_F(AnimViewTest, NothingAnimatesWithAnimationsOffOrWithoutAnimation) {
    Completions off, inner;
    View::setAnimationsEnabled(false);
    View::animate(
        1.0, [&] { view->setAlpha(0.5); }, off.callback());
    // The switch is static and shared by views in general, so it is turned on again before the
    // next part.
    View::setAnimationsEnabled(true);
    View::animate(1.0, [&] {
        // Runs inside an animating block to show that the inner setting wins over the outer one.
        View::performWithoutAnimation([&] {
            EXPECT_FALSE(View::areAnimationsEnabled());
            view->setCenter({5, 5});
            // Nested here, animate applies its change directly, and its completion still comes.
            View::animate(
                1.0, [&] { view->setAlpha(0.1); }, inner.callback());
        });
    });
    // The state from before performWithoutAnimation is back once it returns.
    EXPECT_TRUE(View::areAnimationsEnabled());
    EXPECT_FALSE(view->layer()->hasAnimations());
    EXPECT_DOUBLE_EQ(view->alpha(), 0.1);
    main.drain();
    EXPECT_EQ(off.count(), 1u);
    EXPECT_EQ(inner.count(), 1u);
}

TEST_F(AnimViewTest, SpringSwingsPastItsTargetAndCompletesAtTheDuration) {
    // The popup's bounce: the content starts one screen lower and springs up.
    view->setBounds({0, -844, 100, 50});
    Completions done;
    View::animate(
        0.6, 0, 0.6, 0, AnimationOptions::curveEaseOut,
        [&] {
            view->setBounds({0, 0, 100, 50});
        },
        done.callback());
    EXPECT_EQ(view->bounds().origin, gfx::Point(0, 0));
    double highest = -844;
    for (int i = 1; i < 60; ++i) {
        // i hundredths of a second are i / 60 of the 0.6 s duration: for i = 30 that is 0.3 s, or
        // one half.
        advanceTo(i / 100.0);
        const double y = view->layer()->presentation()->bounds().origin.y;
        // The distance still to go is 844 * (1 - progress), so progress above 1 turns y positive.
        // The curve option has no part in this; the spring alone sets the pace.
        EXPECT_NEAR(y, -844 * (1 - ui::SpringAnimation::springProgress(i / 60.0, 0.6, 0.6, 0)), 1e-6);
        highest = std::max(highest, y);
    }
    EXPECT_GT(highest, 0.0);  // past its place, then back
    advanceTo(0.599);
    EXPECT_EQ(done.count(), 0u);
    advanceTo(0.7);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_TRUE(done.calls[0].finished);
    EXPECT_DOUBLE_EQ(done.calls[0].at, 0.6);
}

TEST_F(AnimViewTest, KeyframesHappenInTheirShareOfTheDuration) {
    Completions done;
    View::animateKeyframes(
        2.0, 0, ui::KeyframeAnimationOptions::none,
        [&] {
            // Start and length are shares of the 2 s. Alpha falls to 0.5 during 0 to 1 s and to 0
            // during 1 to 1.5 s, while the centre moves from 0.5 to 1.5 s.
            View::addKeyframe(0.0, 0.5, [&] { view->setAlpha(0.5); });
            View::addKeyframe(0.5, 0.25, [&] { view->setAlpha(0.0); });
            View::addKeyframe(0.25, 0.5, [&] { view->setCenter({150, 25}); });
        },
        done.callback());
    EXPECT_DOUBLE_EQ(view->alpha(), 0.0);
    struct Sample {
        double t, alpha, x;
    };
    // At 1.0 s the first fade is done and the move is half way, giving 0.5 and 100. At 1.75 s both
    // have ended and hold their last values.
    for (const Sample s : std::vector<Sample>{
             {0.25, 0.875, 50}, {0.5, 0.75, 50}, {1.0, 0.5, 100}, {1.25, 0.25, 125}, {1.75, 0.0, 150}}) {
        advanceTo(s.t);
        EXPECT_NEAR(alphaOnScreen(), s.alpha, 1e-9) << "at " << s.t;
        EXPECT_NEAR(view->layer()->presentation()->position().x, s.x, 1e-9) << "at " << s.t;
    }
    // The last keyframe ended at 1.5 s, but the completion waits for the full duration.
    EXPECT_EQ(done.count(), 0u);
    advanceTo(2.0);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_TRUE(done.calls[0].finished);

    // Keyframes can be added only while an animateKeyframes block is running.
    EXPECT_THROW(View::addKeyframe(0, 1, [] {}), std::logic_error);
}

TEST_F(AnimViewTest, DiscreteKeyframesHoldEachValue) {
    View::animateKeyframes(1.0, 0, ui::KeyframeAnimationOptions::calculationModeDiscrete, [&] {
        View::addKeyframe(0.0, 0.5, [&] { view->setAlpha(0.5); });
        View::addKeyframe(0.5, 0.5, [&] { view->setAlpha(0.0); });
    });
    // A discrete value appears when its keyframe's share is over, not when it begins: the old 1.0
    // holds until 0.5 s, then the first keyframe's 0.5 holds until the end.
    advanceTo(0.25);
    EXPECT_DOUBLE_EQ(alphaOnScreen(), 1.0);
    advanceTo(0.75);
    EXPECT_DOUBLE_EQ(alphaOnScreen(), 0.5);
}

TEST_F(AnimViewTest, TransitionAppliesChangesAtOnceAndCompletesAtTheEnd) {
    Completions done;
    View::transition(
        view, 0.3, AnimationOptions::transitionCrossDissolve,
        [&] {
            view->setBackgroundColor(gfx::Color::red());
            view->setAlpha(0.5);
        },
        done.callback());
    // One animation stands for the whole change. Neither colour nor alpha gets one of its own.
    EXPECT_EQ(view->layer()->animationKeys(), std::vector<std::string>{"transition"});
    // The layer hands out the base type, so a cast is needed to read the transition's type.
    auto transition = std::dynamic_pointer_cast<ui::TransitionAnimation>(view->layer()->animation("transition"));
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->type(), ui::TransitionType::crossDissolve);
    EXPECT_DOUBLE_EQ(alphaOnScreen(), 0.5);  // not animated: the whole look cross-dissolves
    advanceTo(0.299);
    EXPECT_EQ(done.count(), 0u);
    advanceTo(0.4);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_TRUE(done.calls[0].finished);
    EXPECT_DOUBLE_EQ(done.calls[0].at, 0.3);
    // Without a view there is no layer to put the transition on, so null is refused with an
    // exception.
    EXPECT_THROW(View::transition(nullptr, 0.3, AnimationOptions::none, [] {}), std::invalid_argument);
}

TEST_F(AnimViewTest, RepeatingAutoreversingAnimationCompletesOnlyWhenRemoved) {
    Completions done;
    View::animate(
        1.0, 0, AnimationOptions::repeat | AnimationOptions::autoreverse | AnimationOptions::curveLinear,
        [&] { view->setAlpha(0.0); }, done.callback());
    // A cycle is 1 s down and 1 s up, so 1.5 s is half way back. 100.25 s is 50 full cycles plus
    // 0.25 s, which gives 1 - 0.25 = 0.75.
    advanceTo(1.5);
    EXPECT_NEAR(alphaOnScreen(), 0.5, 1e-9);
    advanceTo(100.25);
    EXPECT_NEAR(alphaOnScreen(), 0.75, 1e-9);
    EXPECT_EQ(done.count(), 0u);
    // Block animations sit on the layer under their property's key path, so a single one can be
    // removed by name.
    view->layer()->removeAnimation("opacity");
    main.drain();
    ASSERT_EQ(done.count(), 1u);
    EXPECT_FALSE(done.calls[0].finished);
}

TEST_F(AnimViewTest, AnimatingViewsTakeNoTouchesUnlessInteractionIsAllowed) {
    auto other = View::make({0, 0, 10, 10});
    View::animate(1.0, 0.5, AnimationOptions::none, [&] { view->setAlpha(0.5); });
    View::animate(1.0, 0, AnimationOptions::allowUserInteraction, [&] { other->setAlpha(0.5); });
    EXPECT_TRUE(ui::viewAnimationBlocksInteraction(*view));  // the delay counts
    EXPECT_FALSE(ui::viewAnimationBlocksInteraction(*other));
    // The first animation ends at 0.5 + 1.0 = 1.5 s, after which its view takes touches again.
    advanceTo(1.6);
    EXPECT_FALSE(ui::viewAnimationBlocksInteraction(*view));
}

TEST_F(AnimViewTest, PlainSublayersAndLayerKeyPathsAnimateWithTheBlock) {
    auto border = ui::Layer::make();
    // Added before the block, so what animates is the border's opacity and not its arrival.
    view->layer()->addSublayer(border);
    View::animate(1.0, 0, AnimationOptions::curveLinear, [&] {
        border->setOpacity(0.0);
        view->layer()->setCornerRadius(10);
        view->setTransform(gfx::AffineTransform::scale(2, 2));
        view->setBackgroundColor(gfx::Color::black());
    });
    advanceTo(0.5);
    EXPECT_NEAR(border->presentation()->opacity(), 0.5, 1e-9);
    auto shown = view->layer()->presentation();
    EXPECT_NEAR(shown->cornerRadius(), 5.0, 1e-9);
    EXPECT_NEAR(shown->affineTransform().a, 1.5, 1e-9);
    // No background was set before the block. The missing colour counts as transparent, so half
    // way to opaque black is black at alpha 0.5.
    EXPECT_EQ(shown->backgroundColor(), gfx::Color(0, 0, 0, 0.5));
}

// Lays its one subview out to fill its bounds inset by 10.
class AnimInsetContainer : public View {
public:
    using View::View;
    // Made along with the container but not added to it; the test has to call addSubview.
    std::shared_ptr<View> child = View::make();
    void layoutSubviews() override {
        // Works from bounds, so a container of 200 by 100 gives a child of 180 by 80.
        gfx::Rect b = bounds();
        child->setFrame({10, 10, b.size.width - 20, b.size.height - 20});
    }
};

TEST_F(AnimViewTest, LayoutSubviewsOptionAnimatesTheSubviewsOfAResizedView) {
    auto container = std::make_shared<AnimInsetContainer>(gfx::Rect{0, 0, 100, 100});
    container->addSubview(container->child);
    // Settles the child at 80 by 80 before the block, which gives the animation a known start.
    container->layoutIfNeeded();
    ASSERT_EQ(container->child->frame(), gfx::Rect(10, 10, 80, 80));

    View::animate(1.0, 0, AnimationOptions::layoutSubviews | AnimationOptions::curveLinear, [&] {
        // Nothing asks for layout here. The option makes it happen as part of the block, so the
        // child's frame is final right after the call and its own change animates too.
        container->setFrame({0, 0, 200, 100});
    });
    EXPECT_EQ(container->child->frame(), gfx::Rect(10, 10, 180, 80));
    advanceTo(0.5);
    // Half way from a width of 80 to 180 is 130; the height does not change.
    EXPECT_EQ(container->child->layer()->presentation()->frame(), gfx::Rect(10, 10, 130, 80));
}

TEST_F(AnimViewTest, ConstraintConstantChangedInsideTheBlockWithLayoutIfNeededAnimatesTheFrame) {
    auto window = ui::Window::make();
    auto box = View::make();
    window->addSubview(box);
    std::shared_ptr<ui::Constraint> top;
    box->makeConstraints([&](ui::ConstraintMaker& make) {
        // Keeps a handle to the top constraint, so its constant can be changed later without
        // making the constraints again.
        top = make.top.equalToSuperview().offset(100).constraint();
        make.left.equalToSuperview().offset(20);
        make.width.equalTo(50.0);
        make.height.equalTo(40.0);
    });
    // The first layout fixes the frame that the animation starts from.
    window->layoutIfNeeded();
    ASSERT_EQ(box->frame(), gfx::Rect(20, 100, 50, 40));

    Completions done;
    View::animate(
        0.5, 0, AnimationOptions::none,
        [&] {
            top->setConstant(300);
            // A new constant moves nothing until layout runs. Doing that inside the block lets the
            // frame change happen while the animation is being recorded.
            window->layoutIfNeeded();
        },
        done.callback());
    EXPECT_EQ(box->frame(), gfx::Rect(20, 300, 50, 40));
    advanceTo(0.25);
    // With no curve option the block uses ease-in-ease-out. 0.25 of 0.5 s is progress 0.5, and y
    // travels 200 points from 100.
    const double f = MediaTimingFunction::named(MediaTimingFunctionName::easeInEaseOut)->valueAt(0.5);
    EXPECT_NEAR(box->layer()->presentation()->frame().origin.y, 100 + 200 * f, 1e-9);
    advanceTo(0.5);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_TRUE(done.calls[0].finished);
    EXPECT_EQ(box->layer()->presentation()->frame(), gfx::Rect(20, 300, 50, 40));

    // Without layoutIfNeeded in the block the later layout pass just moves it.
    View::animate(0.5, [&] { top->setConstant(50); });
    // The block is over by now, so this layout applies the new constant directly and no animation
    // is added.
    window->layoutIfNeeded();
    EXPECT_EQ(box->frame(), gfx::Rect(20, 50, 50, 40));
    EXPECT_FALSE(box->layer()->hasAnimations());
}

}  // namespace anim_view_tests
