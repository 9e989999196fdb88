/*
 * Drives layer animations along a virtual clock and checks what the presentation shows, what the
 * model keeps and when completions come. A typical test builds an animation, adds it to a layer
 * under a key, moves the clock with advanceTo and reads the presentation again. Completions notes
 * the finished flag and the clock time of each callback. Replacing or removing an animation
 * reports through the main queue, which has to be drained, directly or by advanceTo, before the
 * calls are counted. Tables of setups reset the queue and restart the clock at 0 for each case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimTestSupport.h"
#include "foundation/Logger.h"
#include "ui/Animation.h"
#include "ui/AnimationEngine.h"
#include "ui/Layer.h"
#include "ui/MediaTimingFunction.h"
#include "ui/ShapeLayer.h"
#include "ui/SpringAnimation.h"

namespace anim_layer_tests {

using animtest::Completions;
using ui::AnimValue;
using ui::BasicAnimation;
using ui::FillMode;
using ui::KeyframeAnimation;
using ui::Layer;
using ui::MediaTimingFunction;
using ui::MediaTimingFunctionName;

class AnimLayerTest : public animtest::AnimClockTest {
protected:
    // Asks for the presentation again on each call, so a reading taken after advanceTo belongs to
    // the new time.
    double opacityOnScreen() const { return layer->presentation()->opacity(); }
    double xOnScreen() const { return layer->presentation()->position().x; }

    // Sets no timing function, fill mode or removal flag. Tests that expect a fade from 0 to 1 to
    // show 0.5 at half time count on the default pacing being linear.
    std::shared_ptr<BasicAnimation> fade(double from, double to, double duration) {
        auto a = BasicAnimation::make("opacity");
        a->setFromValue(from);
        a->setToValue(to);
        a->setDuration(duration);
        return a;
    }

    std::shared_ptr<Layer> layer = Layer::make();
};

TEST_F(AnimLayerTest, BasicAnimationFollowsItsCurveAndCompletesOnceAtItsEnd) {
    Completions done;
    auto a = fade(0.0, 1.0, 2.0);
    a->setTimingFunction(MediaTimingFunction::named(MediaTimingFunctionName::easeIn));
    a->setCompletion(done.callback());
    layer->add(a, "fade");

    EXPECT_DOUBLE_EQ(layer->opacity(), 1.0);  // the model is untouched
    EXPECT_DOUBLE_EQ(opacityOnScreen(), 0.0);
    advanceTo(1.0);
    // One second of two is progress 0.5. The fade runs from 0 to 1, so the opacity equals the
    // curve's own value at 0.5.
    EXPECT_NEAR(opacityOnScreen(), MediaTimingFunction::named(MediaTimingFunctionName::easeIn)->valueAt(0.5), 1e-9);
    advanceTo(1.999);
    EXPECT_EQ(done.count(), 0u);

    // The clock goes half a second past the end, yet the callback must record 2.0: work runs at
    // the time it is due, not at the time the advance stops.
    advanceTo(2.5);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_TRUE(done.calls[0].finished);
    EXPECT_DOUBLE_EQ(done.calls[0].at, 2.0);
    EXPECT_EQ(layer->animation("fade"), nullptr);
    // The finished animation has left the layer, so the model's value shows, which is also 1.0.
    EXPECT_DOUBLE_EQ(opacityOnScreen(), 1.0);
    // Runs whatever is still queued, to show that no second completion is waiting.
    main.runUntilIdle();
    EXPECT_EQ(done.count(), 1u);
}

TEST_F(AnimLayerTest, AddingUnderAnExistingKeyReplacesItAndTheOldOneCompletesWithFalse) {
    Completions first, second;
    auto a = fade(0.0, 1.0, 1.0);
    a->setCompletion(first.callback());
    layer->add(a, "fill");
    advanceTo(0.5);

    auto b = fade(0.5, 0.8, 1.0);
    b->setCompletion(second.callback());
    layer->add(b, "fill");
    // Never inside the call that replaced it.
    EXPECT_EQ(first.count(), 0u);
    // The replaced animation's completion sits in the main queue and is delivered by this drain,
    // without the clock moving.
    main.drain();
    ASSERT_EQ(first.count(), 1u);
    EXPECT_FALSE(first.calls[0].finished);

    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"fill"});
    EXPECT_EQ(layer->animation("fill"), b);
    // The new fade began at 0.5 s and no time has passed since, so its from value shows.
    EXPECT_DOUBLE_EQ(opacityOnScreen(), 0.5);
    // Passes 1.0, where the replaced fade would have ended. The new one started at 0.5 and lasts 1
    // s, so it is due at 1.5 and must still be silent here.
    advanceTo(1.2);
    EXPECT_EQ(first.count(), 1u);  // its old end passes unnoticed
    EXPECT_EQ(second.count(), 0u);
    advanceTo(1.6);
    ASSERT_EQ(second.count(), 1u);
    EXPECT_TRUE(second.calls[0].finished);
    EXPECT_DOUBLE_EQ(second.calls[0].at, 1.5);
}

TEST_F(AnimLayerTest, RemovedAnimationsCompleteWithFalseOnceAndShowTheModelAgain) {
    Completions one, two;
    auto a = fade(0.0, 1.0, 1.0);
    a->setCompletion(one.callback());
    auto b = BasicAnimation::make("position.x");
    b->setFromValue(0.0);
    b->setToValue(100.0);
    b->setDuration(1.0);
    b->setCompletion(two.callback());
    layer->add(a, "a");
    layer->add(b, "b");
    advanceTo(0.25);

    layer->removeAnimation("a");
    main.drain();
    ASSERT_EQ(one.count(), 1u);
    EXPECT_FALSE(one.calls[0].finished);
    EXPECT_DOUBLE_EQ(opacityOnScreen(), 1.0);
    // Removing one key leaves the other animation running: a quarter of the way from 0 to 100 is
    // 25.
    EXPECT_DOUBLE_EQ(xOnScreen(), 25.0);

    layer->removeAllAnimations();
    // Goes well past 1.0, the natural end of both animations, so a completion still tied to that
    // end would show up as a second call.
    advanceTo(3.0);
    ASSERT_EQ(two.count(), 1u);
    EXPECT_FALSE(two.calls[0].finished);
    EXPECT_EQ(one.count(), 1u);
    EXPECT_DOUBLE_EQ(xOnScreen(), 0.0);
}

TEST_F(AnimLayerTest, FillModesDecideWhatShowsBeforeTheBeginAndAfterTheEnd) {
    struct Case {
        FillMode mode;
        bool removedOnCompletion;
        double beforeBegin;
        double afterEnd;
        bool keptOnLayer;
    };
    // The model's opacity is 1.0 and the fade runs from 0.2 to 0.6, so an expected number tells
    // its source: 1.0 is the model, 0.2 the from value held early, 0.6 the to value held late.
    const std::vector<Case> cases{
        {FillMode::removed, false, 1.0, 1.0, true},   {FillMode::forwards, false, 1.0, 0.6, true},
        {FillMode::backwards, false, 0.2, 1.0, true}, {FillMode::both, false, 0.2, 0.6, true},
        {FillMode::forwards, true, 1.0, 1.0, false},  // removed at its end, so nothing is kept
    };
    for (const auto& c : cases) {
        // Packs both settings into one number: a mode of value 2 with removal on is traced as 21.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.removedOnCompletion);
        // Drops work left by the previous case, whose locals are gone, before the clock goes back
        // to 0. The begin time and the expected end count from that zero.
        main.reset();
        main.useVirtualClock(0.0);
        auto l = Layer::make();
        Completions done;
        auto a = fade(0.2, 0.6, 1.0);
        a->setBeginTime(1.0);  // one second from now
        a->setFillMode(c.mode);
        a->setRemovedOnCompletion(c.removedOnCompletion);
        a->setCompletion(done.callback());
        l->add(a, "fade");

        EXPECT_DOUBLE_EQ(l->presentation()->opacity(), c.beforeBegin);
        // The fade covers 1.0 to 2.0, so 1.5 is half way: 0.2 + 0.4 * 0.5 = 0.4.
        advanceTo(1.5);
        EXPECT_NEAR(l->presentation()->opacity(), 0.4, 1e-12);
        advanceTo(5.0);
        EXPECT_DOUBLE_EQ(l->presentation()->opacity(), c.afterEnd);
        EXPECT_EQ(l->animation("fade") != nullptr, c.keptOnLayer);
        // The completion comes once, at 2.0 and with true, whether or not the animation stays on
        // the layer after its end.
        ASSERT_EQ(done.count(), 1u);
        EXPECT_TRUE(done.calls[0].finished);
        EXPECT_DOUBLE_EQ(done.calls[0].at, 2.0);
    }
}

TEST_F(AnimLayerTest, RepeatAutoreverseAndSpeedStretchTheTimeline) {
    Completions done;
    auto a = BasicAnimation::make("position.x");
    a->setFromValue(0.0);
    a->setToValue(100.0);
    a->setDuration(1.0);
    a->setAutoreverses(true);
    // A cycle is 1 s forward and 1 s back, so two of them end at 4.0. At 1.25 the way back is a
    // quarter done, giving 75; at 2.25 the second cycle is a quarter done, giving 25.
    a->setRepeatCount(2);
    a->setFillMode(FillMode::forwards);
    // Together with the forwards fill this keeps the end value on screen, so it can be read after
    // 4.0.
    a->setRemovedOnCompletion(false);
    a->setCompletion(done.callback());
    layer->add(a, "x");

    advanceTo(0.5);
    EXPECT_NEAR(xOnScreen(), 50.0, 1e-9);
    advanceTo(1.25);
    EXPECT_NEAR(xOnScreen(), 75.0, 1e-9);  // on the way back
    advanceTo(2.25);
    EXPECT_NEAR(xOnScreen(), 25.0, 1e-9);  // second cycle
    advanceTo(3.99);
    EXPECT_EQ(done.count(), 0u);
    advanceTo(4.5);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_DOUBLE_EQ(done.calls[0].at, 4.0);
    EXPECT_NEAR(xOnScreen(), 0.0, 1e-9);  // an autoreversed end is the start

    Completions fast;
    auto b = BasicAnimation::make("position.y");
    b->setFromValue(0.0);
    b->setToValue(10.0);
    b->setDuration(1.0);
    // Speed 4 squeezes the 1 s duration into 0.25 s. Added at 4.5, the animation is half way at
    // 4.625 and ends at 4.75.
    b->setSpeed(4);
    b->setCompletion(fast.callback());
    layer->add(b, "y");
    advanceTo(4.625);
    EXPECT_NEAR(layer->presentation()->position().y, 5.0, 1e-9);
    advanceTo(6.0);
    ASSERT_EQ(fast.count(), 1u);
    EXPECT_DOUBLE_EQ(fast.calls[0].at, 4.75);
}

TEST_F(AnimLayerTest, FromToAndByCombineAsTheyDoOnThePlatform) {
    struct Case {
        const char* name;
        std::optional<AnimValue> from, to, by;
        double start, end;  // x shown at 0 and just before the end, model at 100
    };
    // A missing end is derived. By with to starts at 20 - 5 = 15; by alone runs from the model's
    // 100 to 105; from alone ends at the model, and to alone starts there.
    const std::vector<Case> cases{
        {"from+to", 10.0, 20.0, std::nullopt, 10, 20},
        {"from+by", 10.0, std::nullopt, 5.0, 10, 15},
        {"by+to", std::nullopt, 20.0, 5.0, 15, 20},
        {"from alone", 10.0, std::nullopt, std::nullopt, 10, 100},
        {"to alone", std::nullopt, 20.0, std::nullopt, 100, 20},
        {"by alone", std::nullopt, std::nullopt, 5.0, 100, 105},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        main.reset();
        main.useVirtualClock(0.0);
        auto l = Layer::make();
        l->setPosition({100, 0});
        auto a = BasicAnimation::make("position.x");
        a->setFromValue(c.from);
        a->setToValue(c.to);
        a->setByValue(c.by);
        a->setDuration(1.0);
        l->add(a, "x");
        EXPECT_NEAR(l->presentation()->position().x, c.start, 1e-9);
        advanceTo(0.5);
        // Default pacing is linear, so half the duration shows the mean of both ends: for from
        // alone, (10 + 100) / 2 = 55.
        EXPECT_NEAR(l->presentation()->position().x, (c.start + c.end) / 2, 1e-9);
    }
}

TEST_F(AnimLayerTest, ValuesOfEveryInterpolableKindMoveHalfWay) {
    layer->setBounds({0, 0, 10, 10});
    auto bounds = BasicAnimation::make("bounds");
    bounds->setFromValue(gfx::Rect(0, 0, 10, 10));
    // Origin and size are interpolated number by number, so half way the y origin is -50 and the
    // size is 20 by 30.
    bounds->setToValue(gfx::Rect(0, -100, 30, 50));
    auto colour = BasicAnimation::make("backgroundColor");
    colour->setFromValue(gfx::Color(1, 0, 0));
    colour->setToValue(gfx::Color(0, 0, 1));
    auto scale = BasicAnimation::make("transform");
    scale->setFromValue(gfx::Transform3D::fromAffine(gfx::AffineTransform::scale(0.1, 0.1)));
    scale->setToValue(gfx::Transform3D::identity());
    auto hidden = BasicAnimation::make("hidden");
    hidden->setFromValue(false);
    hidden->setToValue(true);
    // The key path doubles as the key, so the four animations sit side by side and none replaces
    // another.
    for (auto& a : {bounds, colour, scale, hidden}) {
        a->setDuration(1.0);
        layer->add(a, a->keyPath());
    }
    advanceTo(0.5);
    auto shown = layer->presentation();
    EXPECT_EQ(shown->bounds(), gfx::Rect(0, -50, 20, 30));
    EXPECT_EQ(shown->backgroundColor(), gfx::Color(0.5, 0, 0.5));
    // The scale goes from 0.1 to 1, and its half way point is (0.1 + 1) / 2 = 0.55 on both axes.
    EXPECT_NEAR(shown->affineTransform().a, 0.55, 1e-12);
    EXPECT_NEAR(shown->affineTransform().d, 0.55, 1e-12);
    EXPECT_FALSE(shown->isHidden());  // switches only at the end
}

TEST_F(AnimLayerTest, KeyframesInterpolateBetweenTheirKeyTimes) {
    auto kf = KeyframeAnimation::make("position.x");
    kf->setValues({0.0, 10.0, 40.0});
    // Key times are fractions of the duration, so the value reaches 10 at 1 s and 40 at 4 s. At
    // 2.5 s the second segment is half done: 10 + 30 * 0.5 = 25.
    kf->setKeyTimes({0.0, 0.25, 1.0});
    kf->setDuration(4.0);
    layer->add(kf, "kf");

    struct Sample {
        double t, x;
    };
    for (const Sample s : std::vector<Sample>{{0.5, 5}, {1.0, 10}, {2.5, 25}, {3.9, 39}}) {
        advanceTo(s.t);
        EXPECT_NEAR(xOnScreen(), s.x, 1e-9) << "at " << s.t;
    }

    // Discrete holds each value; a segment's own timing function paces it.
    main.reset();
    main.useVirtualClock(0.0);
    auto held = Layer::make();
    auto discrete = KeyframeAnimation::make("position.x");
    discrete->setValues({0.0, 10.0, 40.0});
    // Of 4 s these fractions are 0, 1 and 2 s, so the samples at 0.9, 1.5 and 2.5 fall into the
    // first, second and third hold.
    discrete->setKeyTimes({0.0, 0.25, 0.5});
    discrete->setCalculationMode(ui::KeyframeCalculationMode::discrete);
    discrete->setDuration(4.0);
    held->add(discrete, "d");
    auto paced = Layer::make();
    auto segment = KeyframeAnimation::make("position.x");
    segment->setValues({0.0, 10.0, 40.0});
    segment->setKeyTimes({0.0, 0.25, 1.0});
    // One entry for each gap between values, so three values take two entries. Here the second gap
    // gets a curve and the first gets none.
    segment->setTimingFunctions({nullptr, MediaTimingFunction::named(MediaTimingFunctionName::easeIn)});
    segment->setDuration(4.0);
    paced->add(segment, "s");

    advanceTo(0.9);
    EXPECT_DOUBLE_EQ(held->presentation()->position().x, 0.0);
    advanceTo(1.5);
    EXPECT_DOUBLE_EQ(held->presentation()->position().x, 10.0);
    advanceTo(2.5);
    EXPECT_DOUBLE_EQ(held->presentation()->position().x, 40.0);
    // The second segment runs from 1 s to 4 s, so 2.5 s is half of it. The curve is applied to
    // that share of the segment, not to the whole duration.
    const double eased = MediaTimingFunction::named(MediaTimingFunctionName::easeIn)->valueAt(0.5);
    EXPECT_NEAR(paced->presentation()->position().x, 10 + 30 * eased, 1e-9);
}

TEST_F(AnimLayerTest, KeyTimesThatDoNotFitFallBackToEvenSpacingWithAWarning) {
    std::vector<std::string> warnings;
    // The logger is shared and the sink writes to a local vector, so it must be taken off again
    // before the test returns.
    foundation::Logger::shared().setSink([&](foundation::Logger::Level level, std::string_view message) {
        if (level == foundation::Logger::Level::warning) warnings.emplace_back(message);
    });
    auto kf = KeyframeAnimation::make("position.x");
    kf->setValues({0.0, 10.0, 40.0});
    kf->setKeyTimes({0.0, 0.8, 0.5});  // not in order
    kf->setDuration(2.0);
    layer->add(kf, "kf");
    // Removed before the clock moves: the warning has to come while the animation is set up or
    // added, not while it plays.
    foundation::Logger::shared().setSink(nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("key times"), std::string::npos);
    // 1.5 s of 2 s is 0.75. With times 0, 0.5 and 1 that is half way through the second segment:
    // 10 + 30 * 0.5 = 25.
    advanceTo(1.5);
    EXPECT_NEAR(xOnScreen(), 25.0, 1e-9);  // 0, 0.5, 1
}

TEST_F(AnimLayerTest, ShakeGroupRunsBothChildrenOnTheGroupsDurationAndEndsAtRest) {
    // Translation, then rotation of the same numbers in degrees, 0.3 s.
    const std::vector<double> points{-2, 2, -2, 2, 0};
    auto makeShake = [&] {
        auto translation = KeyframeAnimation::make("transform.translation.x");
        std::vector<AnimValue> tv(points.begin(), points.end());
        translation->setValues(tv);
        translation->setTimingFunction(MediaTimingFunction::named(MediaTimingFunctionName::linear));
        auto rotation = KeyframeAnimation::make("transform.rotation.z");
        std::vector<AnimValue> rv;
        // Rotation key paths take radians, so 2 degrees goes in as about 0.0349.
        for (double p : points) rv.emplace_back(p * std::numbers::pi / 180);
        rotation->setValues(rv);
        auto group = ui::AnimationGroup::make();
        group->setAnimations({translation, rotation});
        // The children are given no duration of their own and run on the group's. Five values
        // without key times are spread evenly, one every 0.075 s.
        group->setDuration(0.3);
        return group;
    };
    Completions first, second;
    auto shake = makeShake();
    shake->setCompletion(first.callback());
    layer->add(shake, "ShakeAnimation");
    advanceTo(0.075);  // a quarter: the second value
    auto t = layer->presentation()->affineTransform();
    EXPECT_NEAR(t.tx, 2.0, 1e-9);
    // The angle is read back from the combined matrix, where the translation does not disturb a
    // and b.
    EXPECT_NEAR(std::atan2(t.b, t.a), 2 * std::numbers::pi / 180, 1e-9);

    auto again = makeShake();
    again->setCompletion(second.callback());
    // The same key replaces the first shake at 0.075 s, which is why the second one ends at 0.075
    // + 0.3 = 0.375.
    layer->add(again, "ShakeAnimation");
    advanceTo(1.0);
    ASSERT_EQ(first.count(), 1u);
    EXPECT_FALSE(first.calls[0].finished);
    ASSERT_EQ(second.count(), 1u);
    EXPECT_TRUE(second.calls[0].finished);
    EXPECT_NEAR(second.calls[0].at, 0.375, 1e-12);
    EXPECT_TRUE(layer->presentation()->transform().isIdentity());
}

TEST_F(AnimLayerTest, SpringOvershootsThenLandsOnItsEndAtTheDuration) {
    auto springy = ui::SpringAnimation::make("position.x");
    springy->setFromValue(0.0);
    springy->setToValue(100.0);
    springy->setDuration(1.0);
    springy->setDampingRatio(0.6);
    // Keeps the spring's end on screen at 1.0 s. Were it removed there, the model's x would show
    // instead of 100.
    springy->setFillMode(FillMode::forwards);
    springy->setRemovedOnCompletion(false);
    layer->add(springy, "spring");

    double highest = 0;
    // Stops at 0.99 s, so the check for having settled reads a value from before the end, not the
    // end value itself.
    for (int i = 1; i < 100; ++i) {
        advanceTo(i / 100.0);
        highest = std::max(highest, xOnScreen());
    }
    // An ideal spring with damping ratio 0.6 first overshoots by exp(-0.6 * pi / 0.8), about 9.5
    // percent, so a peak near 109.5 lies inside these bounds.
    EXPECT_GT(highest, 105.0);
    EXPECT_LT(highest, 115.0);
    EXPECT_NEAR(xOnScreen(), 100.0, 0.05);  // settled before the end
    advanceTo(1.0);
    EXPECT_DOUBLE_EQ(xOnScreen(), 100.0);

    // Critically damped: no overshoot; the initial velocity is the slope.
    double previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const double x = ui::SpringAnimation::springProgress(i / 100.0, 0.5, 1.0, 0.0);
        EXPECT_LE(x, 1.0);
        EXPECT_GE(x, previous);
        previous = x;
    }
    const double h = 1e-7;
    // Progress over a tiny step approximates the slope at the start. The first argument is a share
    // of the duration, so velocity 3 over 0.5 s gives a slope of 1.5.
    EXPECT_NEAR(ui::SpringAnimation::springProgress(h, 0.5, 0.7, 3.0) / h, 3.0 * 0.5, 1e-3);
    EXPECT_THROW(springy->setDampingRatio(1.5), std::invalid_argument);
}

TEST_F(AnimLayerTest, ShapeStrokeEndAnimatesFromTheValueOnScreen) {
    // The progress fill: a new target taken while a fill runs starts where
    // the fill is shown, not at either end.
    auto ring = ui::ShapeLayer::make();
    auto fill = [&](double to) {
        // Read before the model is changed and before the running fill is replaced. With no fill
        // running the presentation shows the model, so reading after setStrokeEnd would give the
        // target as the start.
        const double start = ring->presentation()->valueForKey("strokeEnd").has_value()
                                 ? std::get<double>(*ring->presentation()->valueForKey("strokeEnd"))
                                 : 0.0;
        ring->setStrokeEnd(to);
        auto a = BasicAnimation::make("strokeEnd");
        a->setFromValue(start);
        a->setToValue(to);
        a->setDuration(2.0);
        ring->add(a, "fill");
        return start;
    };
    ring->setStrokeEnd(0.2);
    fill(0.5);
    advanceTo(1.0);
    const double shown = std::get<double>(*ring->presentation()->valueForKey("strokeEnd"));
    // The clock has not moved since the value was read, so the second fill has to start at exactly
    // that number.
    EXPECT_DOUBLE_EQ(fill(0.8), shown);
    EXPECT_GT(shown, 0.2);
    EXPECT_LT(shown, 0.5);
    EXPECT_DOUBLE_EQ(ring->strokeEnd(), 0.8);
}

class AnimRecordingDelegate : public ui::AnimationDelegate {
public:
    void animationDidStop(const ui::Animation& animation, bool finished) override {
        // Keeps the bare address for comparison; the recorder does not own the animation.
        stops.push_back({&animation, finished});
    }
    std::vector<std::pair<const ui::Animation*, bool>> stops;
};

TEST_F(AnimLayerTest, DelegateHearsTheStopOnceAndIsHeldWeakly) {
    auto delegate = std::make_shared<AnimRecordingDelegate>();
    auto a = fade(0.0, 1.0, 1.0);
    a->setDelegate(delegate);
    layer->add(a, "a");
    advanceTo(2.0);
    ASSERT_EQ(delegate->stops.size(), 1u);
    // The delegate is handed the very object that was passed to add.
    EXPECT_EQ(delegate->stops[0].first, a.get());
    EXPECT_TRUE(delegate->stops[0].second);

    auto gone = std::make_shared<AnimRecordingDelegate>();
    auto b = fade(0.0, 1.0, 1.0);
    b->setDelegate(gone);
    layer->add(b, "b");
    // Drops the sole strong reference outside the animation, so a weakly held delegate dies now.
    // The animation's end at 3.0 then has nobody to call.
    gone.reset();
    EXPECT_NO_THROW(advanceTo(4.0));
}

TEST_F(AnimLayerTest, AnimationOfALayerThatDiesCompletesWithFalseAtItsEnd) {
    Completions done;
    auto a = fade(0.0, 1.0, 1.0);
    a->setCompletion(done.callback());
    layer->add(a, "a");
    // Lets go of the fixture's layer while the fade is running. The completion must still arrive,
    // with false because there was no layer left to finish on.
    layer.reset();
    advanceTo(2.0);
    ASSERT_EQ(done.count(), 1u);
    EXPECT_FALSE(done.calls[0].finished);
}

TEST_F(AnimLayerTest, BadKeyPathsAndValuesAreReportedAndTheAnimationStillCompletes) {
    std::vector<std::string> warnings;
    foundation::Logger::shared().setSink([&](foundation::Logger::Level level, std::string_view message) {
        if (level == foundation::Logger::Level::warning) warnings.emplace_back(message);
    });
    Completions done;
    auto unknown = BasicAnimation::make("wobble");
    unknown->setToValue(1.0);
    unknown->setDuration(0.5);
    unknown->setCompletion(done.callback());
    layer->add(unknown, "w");
    auto wrongKind = BasicAnimation::make("opacity");
    wrongKind->setToValue(gfx::Point(1, 1));
    wrongKind->setDuration(0.5);
    layer->add(wrongKind, "o");
    foundation::Logger::shared().setSink(nullptr);

    ASSERT_EQ(warnings.size(), 2u);
    // Warnings arrive in the order of adding: first the unknown key path by name, then the kind of
    // value that does not suit opacity.
    EXPECT_NE(warnings[0].find("wobble"), std::string::npos);
    EXPECT_NE(warnings[1].find("Point"), std::string::npos);
    advanceTo(0.25);
    // Neither animation has any effect on what shows, so the model's opacity remains.
    EXPECT_DOUBLE_EQ(opacityOnScreen(), 1.0);
    advanceTo(1.0);
    ASSERT_EQ(done.count(), 1u);
    // An animation that moves nothing still keeps its time and counts as finished.
    EXPECT_TRUE(done.calls[0].finished);
}

TEST_F(AnimLayerTest, TimingSettersRejectNumbersThatMakeNoTimeline) {
    auto a = BasicAnimation::make("opacity");
    EXPECT_THROW(a->setDuration(-1), std::invalid_argument);
    EXPECT_THROW(a->setDuration(std::nan("")), std::invalid_argument);
    EXPECT_THROW(a->setBeginTime(std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(a->setRepeatCount(-2), std::invalid_argument);
    EXPECT_THROW(a->setSpeed(-1), std::invalid_argument);
    // Infinity is a valid repeat count and means repeating without end, unlike an infinite begin
    // time, which is refused above.
    EXPECT_NO_THROW(a->setRepeatCount(std::numeric_limits<double>::infinity()));
}

TEST_F(AnimLayerTest, ChangingAnAnimationAfterAddingItDoesNotChangeTheRunningOne) {
    auto a = fade(0.0, 1.0, 1.0);
    layer->add(a, "a");
    // If these setters reached the running fade, it would show 0 at 0.5 s and still be on the
    // layer at 1.0 s.
    a->setDuration(10.0);
    a->setToValue(0.0);
    advanceTo(0.5);
    EXPECT_NEAR(opacityOnScreen(), 0.5, 1e-12);
    advanceTo(1.0);
    EXPECT_EQ(layer->animation("a"), nullptr);
}

}  // namespace anim_layer_tests
