/*
 * Checks the gradient bar and ring, their timing curves and the inset label. The progress tests
 * run on the main queue's virtual clock, so an animation moves only when a test advances the time,
 * and values halfway through can be worked out exactly. A progress change sets the layer's final
 * stroke end at once, while an animation under the key "fill" moves the shown one; the tests read
 * both. The last test writes pictures in both styles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "Component/Views/Label/InsetLabel.h"
#include "Component/Views/Progress/GradientProgressBar.h"
#include "Component/Views/Progress/GradientProgressRing.h"
#include "Component/Views/Progress/ProgressTimingFunction.h"
#include "dispatch/MainQueue.h"
#include "ui/Animation.h"
#include "ui/AnimationEngine.h"
#include "ui/Device.h"
#include "ui/Renderer.h"
#include "ui/Window.h"

// A named namespace, so that test files can share a unity translation unit.
namespace comp5_progress_tests {

using qev::GradientProgressBar;
using qev::GradientProgressRing;
using qev::ProgressTimingFunction;

class Comp5ProgressTest : public ::testing::Test {
protected:
    // The queue is reset before it is switched to the virtual clock at 0, and the animation engine
    // is first touched after that. Animations are turned on explicitly because the switch is
    // global and another test may have left it off.
    void SetUp() override {
        main.reset();
        main.useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::AnimationEngine::shared();
        ui::View::setAnimationsEnabled(true);
    }
    void TearDown() override { main.reset(); }
    // Takes an absolute time: from 0.75, advanceTo(1.6) asks for 0.85 more. One advance may stop
    // short of the goal, so it is repeated, at most four times so that a clock that stands still
    // cannot hang the test. The drain then runs what has fallen due, such as completions.
    void advanceTo(double t) {
        for (int i = 0; i < 4 && main.now() < t; ++i) main.advance(t - main.now());
        main.drain();
    }
    // The layout pass is needed before any check, since line width and path follow from the bar's
    // size.
    std::shared_ptr<GradientProgressBar> sizedBar(double width = 200, double height = 4) {
        auto bar = GradientProgressBar::make();
        bar->setFrame({0, 0, width, height});
        bar->layoutIfNeeded();
        return bar;
    }

    dispatch::MainQueue& main = dispatch::MainQueue::shared();
};

struct Comp5CurveCase {
    const char* name;
    // Floats on purpose: the points are compared exactly, and 0.19f widened to double is not the
    // same number as 0.19.
    float c1x, c1y, c2x, c2y;
};

TEST(Comp5TimingFunction, CurvesCarryTheirControlPoints) {
    const Comp5CurveCase cases[] = {
        {"easeOutExpo", 0.19f, 1.f, 0.22f, 1.f},      {"easeInOutExpo", 1.f, 0.f, 0.f, 1.f},
        {"easeInSine", 0.47f, 0.f, 0.745f, 0.715f},   {"easeInBack", 0.6f, -0.28f, 0.735f, 0.045f},
        {"easeOutBack", 0.175f, 0.885f, 0.32f, 1.275f}, {"easeInOutBack", 0.68f, -0.55f, 0.265f, 1.55f},
        {"easeInQuint", 0.755f, 0.05f, 0.855f, 0.06f}, {"easeOutCirc", 0.075f, 0.82f, 0.165f, 1.f},
    };
    for (const auto& c : cases) {
        auto value = qev::ProgressTimingFunction_fromRawValue(c.name);
        ASSERT_TRUE(value) << c.name;
        auto fn = qev::function(*value);
        // Points 1 and 2 are the two inner ones of the cubic curve; its ends are fixed at (0, 0)
        // and (1, 1). A y outside 0 to 1, like 1.275 in easeOutBack, makes the curve overshoot.
        EXPECT_EQ(fn->controlPoint(1), gfx::Point(c.c1x, c.c1y)) << c.name;
        EXPECT_EQ(fn->controlPoint(2), gfx::Point(c.c2x, c.c2y)) << c.name;
    }
}

TEST(Comp5TimingFunction, NamedCasesUseTheSystemCurves) {
    auto def = qev::function(ProgressTimingFunction::default_);
    EXPECT_EQ(*def, *ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::default_));
    // Shows that the comparison by value can tell curves apart; otherwise the equalities here
    // would prove little.
    EXPECT_NE(*def, *ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::linear));
    EXPECT_EQ(*qev::function(ProgressTimingFunction::easeInEaseOut),
              *ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::easeInEaseOut));
}

TEST(Comp5TimingFunction, RawValuesAndCases) {
    const auto& all = qev::ProgressTimingFunction_allCases();
    // Count, first and last case pin the list and its order, so a new case means changing this
    // test too.
    ASSERT_EQ(all.size(), 29u);
    EXPECT_EQ(all.front(), ProgressTimingFunction::default_);
    EXPECT_EQ(all.back(), ProgressTimingFunction::easeInOutBack);
    for (auto value : all) EXPECT_EQ(qev::ProgressTimingFunction_fromRawValue(qev::rawValue(value)), value);
    // The raw value drops the underscore that the enum case needs because `default` is a C++
    // keyword. Lookup is case-sensitive, and unknown or empty names give no value.
    EXPECT_EQ(qev::rawValue(ProgressTimingFunction::default_), "default");
    EXPECT_FALSE(qev::ProgressTimingFunction_fromRawValue("EaseOutExpo"));
    EXPECT_FALSE(qev::ProgressTimingFunction_fromRawValue(""));
    // A new object on every read, with equal points.
    auto a = qev::function(ProgressTimingFunction::easeOutExpo);
    auto b = qev::function(ProgressTimingFunction::easeOutExpo);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(*a, *b);
}

TEST_F(Comp5ProgressTest, BarStoresCappedTargetWithoutLowerBound) {
    auto bar = sizedBar();
    bool called = false;
    bar->setProgress(1.7f, false, [&] { called = true; });
    EXPECT_TRUE(called);  // before returning
    EXPECT_DOUBLE_EQ(bar->progress(), 1.0);
    EXPECT_DOUBLE_EQ(bar->ringLayer()->strokeEnd(), 1.0);
    bar->setProgress(-0.2f, false);
    // Only the upper end is capped in the stored value: 1.7 becomes 1, but -0.2 stays, while the
    // layer's stroke end stops at 0. The cast matters, as -0.2f widened to double differs from
    // -0.2 by more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(bar->progress(), static_cast<double>(-0.2f));
    EXPECT_DOUBLE_EQ(bar->ringLayer()->strokeEnd(), 0.0);
}

TEST_F(Comp5ProgressTest, BarAnimatesUnderFillKeyWithDurationAndCompletion) {
    auto bar = sizedBar();
    bar->setDuration(1.5);
    bar->setTimingFunction(ProgressTimingFunction::linear);
    int completions = 0;
    bar->setProgress(0.5f, true, [&] { ++completions; });
    auto animation = std::dynamic_pointer_cast<ui::BasicAnimation>(bar->ringLayer()->animation("fill"));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->keyPath(), "strokeEnd");
    EXPECT_DOUBLE_EQ(animation->duration(), 1.5);
    // The model value is final at once.
    EXPECT_DOUBLE_EQ(bar->ringLayer()->strokeEnd(), 0.5);
    // Half of the 1.5 seconds on a linear curve from 0 to 0.5 shows 0.25. The presentation layer
    // carries this value; the model layer already says 0.5.
    advanceTo(0.75);
    auto shown = std::dynamic_pointer_cast<ui::ShapeLayer>(bar->ringLayer()->presentation());
    EXPECT_NEAR(shown->strokeEnd(), 0.25, 1e-6);
    EXPECT_EQ(completions, 0);
    // Just past the end at 1.5: the completion has run once and the finished animation has been
    // removed from the layer.
    advanceTo(1.6);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(bar->ringLayer()->animation("fill"));
}

TEST_F(Comp5ProgressTest, BarNewValueStartsFromTheShownPosition) {
    auto bar = sizedBar();
    bar->setTimingFunction(ProgressTimingFunction::linear);
    bar->setDuration(2.0);
    bar->setProgress(0.2f, false);
    bar->setProgress(0.5f, true);
    // Halfway from 0.2 to 0.5 in 2 seconds, so about 0.35 is on show when the next value arrives.
    // Starting from 0.2 or 0.5 instead would make the bar jump.
    advanceTo(1.0);
    bar->setProgress(0.8f, true);
    auto animation = std::dynamic_pointer_cast<ui::BasicAnimation>(bar->ringLayer()->animation("fill"));
    ASSERT_TRUE(animation);
    const double from = std::get<double>(*animation->fromValue());
    EXPECT_GT(from, 0.2 + 1e-6);
    EXPECT_LT(from, 0.5 - 1e-6);
    // The shared key makes the new animation replace the running one, so the two never compete for
    // the stroke end.
    EXPECT_EQ(bar->ringLayer()->animationKeys().size(), 1u);
}

TEST_F(Comp5ProgressTest, BarGeometryFollowsSizeAndInset) {
    auto bar = sizedBar(200, 10);
    EXPECT_DOUBLE_EQ(bar->barLayer()->lineWidth(), 10);
    EXPECT_DOUBLE_EQ(bar->ringLayer()->lineWidth(), 10);
    // The stroke is the gradient's mask: lengthening it uncovers more of the gradient rather than
    // painting a colour.
    EXPECT_EQ(bar->gradientLayer()->mask(), bar->ringLayer());
    bar->setBarEdgeInset(2);
    // The inset is taken off above and below: 10 - 2 * 2 = 6. The path then keeps 6 clear at
    // either end, which leaves 200 - 12 = 188. With an inset of 5 nothing remains of the width.
    EXPECT_DOUBLE_EQ(bar->ringLayer()->lineWidth(), 6);
    auto fill = bar->ringLayer()->path()->boundingBox();
    EXPECT_DOUBLE_EQ(fill.origin.x, 6);
    EXPECT_DOUBLE_EQ(fill.size.width, 188);
    // An inset of half the height or more shows no fill.
    bar->setBarEdgeInset(5);
    EXPECT_DOUBLE_EQ(bar->ringLayer()->lineWidth(), 0);
}

TEST_F(Comp5ProgressTest, RingRadiiAndWidths) {
    auto ring = GradientProgressRing::make();
    ring->setFrame({0, 0, 100, 80});
    ring->setLineWidth(6);
    EXPECT_DOUBLE_EQ(ring->ringLayer()->lineWidth(), 6);
    EXPECT_DOUBLE_EQ(ring->grooveLayer()->lineWidth(), 6);
    ring->setRingWidth(12);
    // The shorter side decides: (80 - 12) / 2 = 34, so a stroke centred on this radius just stays
    // inside the view. The groove has the same radius, which keeps the two circles on top of each
    // other.
    EXPECT_DOUBLE_EQ(ring->ringRadius(), 34);
    EXPECT_DOUBLE_EQ(ring->grooveRadius(), 34);
    ring->setProgress(2, false);
    EXPECT_DOUBLE_EQ(ring->progress(), 1);
    ring->setProgress(0.4f, true);
    EXPECT_TRUE(ring->ringLayer()->animation("fill"));
}

TEST(Comp5InsetLabel, InsetsReadBackAndWidenSizes) {
    auto label = qev::InsetLabel::make();
    label->setText("Inset");
    gfx::Size plain = label->intrinsicContentSize();
    // The order is top, left, bottom, right. Four different numbers make a mix-up visible: the
    // width grows by 2 + 4 = 6 and the height by 1 + 3 = 4.
    label->setInsets({1, 2, 3, 4});
    EXPECT_DOUBLE_EQ(label->topInset(), 1);
    EXPECT_DOUBLE_EQ(label->leftInset(), 2);
    EXPECT_DOUBLE_EQ(label->bottomInset(), 3);
    EXPECT_DOUBLE_EQ(label->rightInset(), 4);
    gfx::Size inset = label->intrinsicContentSize();
    EXPECT_DOUBLE_EQ(inset.width, plain.width + 6);
    EXPECT_DOUBLE_EQ(inset.height, plain.height + 4);
    label->setInsets({0, 14, 0, 0});
    EXPECT_DOUBLE_EQ(label->intrinsicContentSize().width, plain.width + 14);
    // With no inset at top or bottom the fitted height stays that of the plain label.
    EXPECT_DOUBLE_EQ(label->sizeThatFits({100, 100}).height, plain.height);
}

// Renders the progress views and the inset label in light and dark, for a
// person to look at.
TEST_F(Comp5ProgressTest, RendersLightAndDark) {
    const std::filesystem::path dir = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "comp5";
    std::filesystem::create_directories(dir);
    for (auto style : {ui::UserInterfaceStyle::light, ui::UserInterfaceStyle::dark}) {
        auto root = ui::View::make({0, 0, 240, 200});
        // Set on the root alone; the views added below take the style from it, as does the dynamic
        // background colour. Each pass builds a new tree, so nothing carries over from the other
        // style.
        root->setOverrideUserInterfaceStyle(style);
        root->setBackgroundColor(gfx::Color::systemBackground());
        auto bar = GradientProgressBar::make();
        bar->setFrame({20, 20, 200, 8});
        root->addSubview(bar);
        auto ring = GradientProgressRing::make();
        ring->setFrame({20, 50, 100, 100});
        root->addSubview(ring);
        auto label = qev::InsetLabel::make({130, 80, 100, 30});
        label->setText("Inset");
        label->setLeftInset(14);
        label->layer()->setBorderWidth(1);
        label->layer()->setBorderColor(gfx::Color::systemGray());
        root->addSubview(label);
        root->layoutIfNeeded();
        // Set after the first layout pass, when both views have their size, and without animation,
        // so that the picture shows the final state with no clock to advance.
        bar->setProgress(0.6f, false);
        ring->setProgress(0.7f, false);
        root->layoutIfNeeded();
        const std::string name = style == ui::UserInterfaceStyle::dark ? "progress_dark.png" : "progress_light.png";
        ui::Renderer::writePNG(*root, (dir / name).string(), 2);
        EXPECT_TRUE(std::filesystem::exists(dir / name));
    }
}

}  // namespace comp5_progress_tests
