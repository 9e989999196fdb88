/*
 * Checks the cubic Bézier curves that turn elapsed time x into progress y. Named and custom curves
 * are sampled against reference values, then a steep curve, out-of-range input, stored control
 * points, equality, constructor checks and the names' raw strings are tested in turn. Each test
 * builds its own functions and shares no state with the others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/MediaTimingFunction.h"

namespace timing_function_tests {

using ui::MediaTimingFunction;
using ui::MediaTimingFunctionName;

// One curve and its reference values; expected is matched by index with the xs list in the test,
// so the two must keep the same length and order.
struct TimingCase {
    std::string name;
    std::shared_ptr<MediaTimingFunction> function;
    // y at x = 0.1, 0.25, 0.5, 0.75, 0.9, worked out independently by
    // bisecting the Bézier in high precision from the same single-precision
    // control points.
    std::vector<double> expected;
};

TEST(TimingFunction, ValuesAtKnownPointsForEachNamedCurveAndCustomOnes) {
    const std::vector<double> xs{0.1, 0.25, 0.5, 0.75, 0.9};
    const std::vector<TimingCase> cases{
        {"linear", MediaTimingFunction::named(MediaTimingFunctionName::linear), {0.1, 0.25, 0.5, 0.75, 0.9}},
        {"easeIn",
         MediaTimingFunction::named(MediaTimingFunctionName::easeIn),
         {0.01702661, 0.093464654, 0.315356819, 0.621861875, 0.839427849}},
        {"easeOut",
         MediaTimingFunction::named(MediaTimingFunctionName::easeOut),
         {0.160572158, 0.378138138, 0.684643195, 0.906535353, 0.982973391}},
        {"easeInEaseOut",
         MediaTimingFunction::named(MediaTimingFunctionName::easeInEaseOut),
         {0.019722455, 0.129161939, 0.500000019, 0.870838078, 0.980277548}},
        {"default",
         MediaTimingFunction::named(MediaTimingFunctionName::default_),
         {0.094796306, 0.408510592, 0.802403388, 0.960458978, 0.994316477}},
        {"custom easeOutExpo (0.19, 1, 0.22, 1)",
         MediaTimingFunction::make(0.19f, 1.0f, 0.22f, 1.0f),
         {0.479754623, 0.843514325, 0.977824592, 0.998271354, 0.999911198}},
        {"custom overshooting easeInOutBack (0.68, -0.55, 0.265, 1.55)",
         MediaTimingFunction::make(0.68f, -0.55f, 0.265f, 1.55f),
         {-0.066291479, -0.082807116, 0.606679891, 1.08916576, 1.062373188}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The ends are compared exactly, since an animation must start and finish on its real
        // values; only points in between get a tolerance.
        EXPECT_EQ(c.function->valueAt(0.0), 0.0);
        EXPECT_EQ(c.function->valueAt(1.0), 1.0);
        // Output is not clamped: the overshooting curve gives about -0.083 at x = 0.25 and 1.089
        // at x = 0.75.
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(c.function->valueAt(xs[i]), c.expected[i], 1e-5);
    }
}

// Here x(t) = 3t - 6t² + 4t³, with slope 3(1 - 2t)². At t = 0.5 the slope is zero and x is 0.5, so
// a Newton step, which divides by the slope, breaks down near the middle and the solver needs
// another way to converge.
TEST(TimingFunction, SolvesSteepCurvesWhereNewtonStalls) {
    // (1, 0), (0, 1): flat at both ends, vertical in the middle.
    auto f = MediaTimingFunction::make(1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(f->valueAt(0.1), 0.003761675, 1e-5);
    EXPECT_NEAR(f->valueAt(0.25), 0.029724606, 1e-5);
    EXPECT_NEAR(f->valueAt(0.4), 0.111397339, 1e-5);
    EXPECT_NEAR(f->valueAt(0.6), 0.888602661, 1e-5);
    double previous = 0;
    for (int i = 1; i <= 1000; ++i) {
        const double y = f->valueAt(i / 1000.0);
        // The curve never falls, so neither may the samples; the 1e-6 slack allows for solver
        // error between neighbouring steps.
        EXPECT_GE(y, previous - 1e-6) << "at x = " << i / 1000.0;
        previous = y;
    }
}

TEST(TimingFunction, InputOutsideTheUnitIntervalIsClamped) {
    auto f = MediaTimingFunction::named(MediaTimingFunctionName::easeIn);
    EXPECT_EQ(f->valueAt(-0.5), 0.0);
    EXPECT_EQ(f->valueAt(1.5), 1.0);
    // NaN fails every ordered comparison, so a clamp made only of less-than and greater-than tests
    // would let it through. It has to come out as the start value.
    EXPECT_EQ(f->valueAt(std::nan("")), 0.0);
}

TEST(TimingFunction, ControlPointsAreTheGivenOnesInSinglePrecision) {
    auto expo = MediaTimingFunction::make(0.19f, 1.0f, 0.22f, 1.0f);
    EXPECT_EQ(expo->controlPoint(0), gfx::Point(0, 0));
    // The expected points carry the f suffix because 0.19f and the double 0.19 are different
    // numbers.
    EXPECT_EQ(expo->controlPoint(1), gfx::Point(0.19f, 1.0f));
    EXPECT_EQ(expo->controlPoint(2), gfx::Point(0.22f, 1.0f));
    EXPECT_EQ(expo->controlPoint(3), gfx::Point(1, 1));
    // Valid indices are 0 to 3, where 0 and 3 are the fixed end points (0, 0) and (1, 1).
    EXPECT_THROW(expo->controlPoint(4), std::out_of_range);

    auto standard = MediaTimingFunction::named(MediaTimingFunctionName::default_);
    EXPECT_EQ(standard->controlPoint(1), gfx::Point(0.25f, 0.1f));
    EXPECT_EQ(standard->controlPoint(2), gfx::Point(0.25f, 1.0f));
    EXPECT_FALSE(*standard == *MediaTimingFunction::named(MediaTimingFunctionName::linear));
}

TEST(TimingFunction, EachFactoryCallMakesANewObjectWithEqualPoints) {
    auto a = MediaTimingFunction::named(MediaTimingFunctionName::easeOut);
    auto b = MediaTimingFunction::named(MediaTimingFunctionName::easeOut);
    // Pointers differ while the values match: equality compares curves, not identity.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(*a == *b);
}

TEST(TimingFunction, RejectsControlPointsThatDoNotMakeAFunctionOfTime) {
    const float inf = std::numeric_limits<float>::infinity();
    // Each call spoils one argument: x1 below 0, x2 above 1, y1 not a number, y2 infinite. An x
    // outside 0...1 can make x(t) turn back, which would give one moment several values of y.
    EXPECT_THROW(MediaTimingFunction(-0.1f, 0, 0.5f, 1), std::invalid_argument);
    EXPECT_THROW(MediaTimingFunction(0.5f, 0, 1.2f, 1), std::invalid_argument);
    EXPECT_THROW(MediaTimingFunction(0.5f, std::nanf(""), 0.5f, 1), std::invalid_argument);
    EXPECT_THROW(MediaTimingFunction(0.5f, 0, 0.5f, inf), std::invalid_argument);
    // y may leave 0...1: that is an overshoot, not an error.
    EXPECT_NO_THROW(MediaTimingFunction(0.5f, -2.0f, 0.5f, 3.0f));
}

TEST(TimingFunction, NamesRoundTripExactly) {
    for (auto name :
         {MediaTimingFunctionName::linear, MediaTimingFunctionName::easeIn, MediaTimingFunctionName::easeOut,
          MediaTimingFunctionName::easeInEaseOut, MediaTimingFunctionName::default_}) {
        EXPECT_EQ(ui::MediaTimingFunctionName_fromRawValue(ui::rawValue(name)), name);
    }
    EXPECT_EQ(ui::rawValue(MediaTimingFunctionName::default_), "default");
    // Lookup is case-sensitive, and an unknown name gives a result that tests false instead of
    // throwing.
    EXPECT_FALSE(ui::MediaTimingFunctionName_fromRawValue("Linear"));
    EXPECT_FALSE(ui::MediaTimingFunctionName_fromRawValue(""));
}

}  // namespace timing_function_tests
