/*
 * Feeds constraints and edit variables to the solver, asks it to update, and compares the
 * variables with solutions worked out by hand. A constraint added without a strength is required,
 * while one joined to a strength by | is a wish that may be left unmet. New results reach the
 * variables when updateVariables runs, so the tests call it after changes and before reading the
 * values that depend on them. The solvers belong to the individual test, and where one test has
 * several phases, a later phase starts from the solver state the earlier one left.
 */
#include <gtest/gtest.h>
#include <cmath>

#include <vector>

#include "layout/Solver.h"

namespace layout_tests {

namespace strength = layout::strength;
using layout::Constraint;
using layout::Solver;
using layout::Variable;

// The classic example: a point kept midway between two ends, inside [0, 100],
// the ends at least 10 apart.
class MidpointTest : public ::testing::Test {
protected:
    // googletest builds a new fixture and runs this before each TEST_F, so the four required
    // constraints start out in an unsolved solver. The cases then add nothing but wishes and an
    // edit, which have to fit inside these bounds.
    void SetUp() override {
        solver.addConstraint(mid == (left + right) / 2);
        solver.addConstraint(left + 10 <= right);
        solver.addConstraint(right <= 100);
        solver.addConstraint(left >= 0);
    }
    Variable left{"left"}, mid{"mid"}, right{"right"};
    Solver solver;
};

// The two wishes do not compete: 40 and 60 lie inside [0, 100] and are 20 apart, more than the 10
// demanded. Both are met in full despite their different strengths, and mid follows as (40 + 60) /
// 2 = 50.
TEST_F(MidpointTest, KeepsTheMiddleAndTheBounds) {
    solver.addConstraint((left == 40) | strength::medium);
    solver.addConstraint((right == 60) | strength::low);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(left.value(), 40);
    EXPECT_DOUBLE_EQ(right.value(), 60);
    EXPECT_DOUBLE_EQ(mid.value(), 50);
}

// The edit on mid is stronger than the width wish, so the width gives way first, and the edit
// gives way to the required bounds.
TEST_F(MidpointTest, EditingTheMiddleMovesTheEndsWithinTheirBounds) {
    solver.addConstraint((right - left == 20) | strength::low);
    solver.addEditVariable(mid, strength::high);
    struct Case {
        double suggested, left, mid, right;
    };
    // For 5, a width of 20 would put left at -5, so left stops at 0 and right becomes 2 * 5 - 0 =
    // 10. For 97, right stops at 100 and left can be at most 90, which leaves mid at 95.
    const std::vector<Case> cases = {
        {50, 40, 50, 60},   // free: the width preference holds
        {5, 0, 5, 10},      // pinned at 0, the width gives way before the bound
        {97, 90, 95, 100},  // pinned at 100: the middle cannot reach 97
        {30, 20, 30, 40},
    };
    // One solver takes the suggestions in turn, so each row after the first starts from the
    // solution before it. The last row checks that the width of 20 comes back after both pinned
    // cases.
    for (const Case& c : cases) {
        solver.suggestValue(mid, c.suggested);
        solver.updateVariables();
        EXPECT_NEAR(left.value(), c.left, 1e-9) << "suggested " << c.suggested;
        EXPECT_NEAR(mid.value(), c.mid, 1e-9) << "suggested " << c.suggested;
        EXPECT_NEAR(right.value(), c.right, 1e-9) << "suggested " << c.suggested;
    }
}

TEST(SolverTest, BoundedVariableTakesTheNearestBound) {
    Variable x("x");
    Solver solver;
    solver.addConstraint(x >= 10);
    solver.addConstraint(x <= 20);
    Constraint wish = (x == 35) | strength::low;
    solver.addConstraint(wish);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 20);

    // The wish stays in the solver and has its constant replaced, so no removal or re-adding is
    // needed. The target moves from above the range to below it, and x crosses from the upper
    // bound 20 to the lower bound 10.
    solver.setConstant(wish, -5);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 10);

    // 12.5 lies between the bounds, so neither is active and the wish is met exactly.
    solver.setConstant(wish, 12.5);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 12.5);
}

// A stronger wish has to win however large the summed error of the weaker ones is. In the third
// row, holding x at 10 costs 50 wishes an error of 1e6 * 10 each, 5e8 in all, and x must still not
// move although the priorities differ by just 0.5.
TEST(SolverTest, HigherPriorityWinsWhateverTheAmountBelowIt) {
    struct Case {
        double strongPriority, weakPriority;
        int weakCount;
        double weakScale;  // how hard each weaker constraint pulls
    };
    const std::vector<Case> cases = {
        {750, 250, 1, 1},
        {251, 250, 200, 1},
        {500, 499.5, 50, 1e6},
        {999, 1, 1000, 1e3},
    };
    for (const Case& c : cases) {
        Variable x("x");
        Solver solver;
        solver.addConstraint((x == 10) | c.strongPriority);
        for (int i = 0; i < c.weakCount; ++i) {
            Variable y("y" + std::to_string(i));
            // Each weaker pair pulls x towards 0 with weight weakScale.
            solver.addConstraint((y == 0) | strength::required);
            // Scaling both sides leaves the wish x == y unchanged but multiplies its error: with y
            // at 0 and x at 10, a scale of 1e3 counts as 1e4.
            solver.addConstraint((c.weakScale * x == c.weakScale * y) | c.weakPriority);
        }
        solver.updateVariables();
        EXPECT_NEAR(x.value(), 10, 1e-9) << c.strongPriority << " over " << c.weakCount << " x " << c.weakPriority;
    }
}

TEST(SolverTest, EqualPrioritiesTradeViolationsByAmount) {
    // Two preferences at one level: the solver minimises their summed error,
    // so the one that costs less to break gives way.
    Variable x("x");
    Solver solver;
    solver.addConstraint((x == 10) | strength::medium);
    // At x = 20 the first wish is off by 10 and this one by 0. At x = 10 this one is off by |20 -
    // 40| = 20. Moving x up by 1 between them costs 1 and saves 2, so the minimum is at 20.
    solver.addConstraint((2 * x == 40) | strength::medium);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 20);
}

TEST(SolverTest, InequalitiesBetweenVariables) {
    Variable x("x"), y("y"), z("z");
    Solver solver;
    solver.addConstraint(x <= y);
    solver.addConstraint(y <= z - 5);
    solver.addConstraint(z == 30);
    // The required chain gives x <= y <= 30 - 5 = 25. The medium wish takes x as far as 25, and
    // the low wish for y = 0 has to accept an error of 25.
    solver.addConstraint((x == 100) | strength::medium);
    solver.addConstraint((y == 0) | strength::low);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(z.value(), 30);
    EXPECT_DOUBLE_EQ(y.value(), 25);  // pushed up by x's stronger wish, capped by z
    EXPECT_DOUBLE_EQ(x.value(), 25);
}

TEST(SolverTest, RemovingAndReAddingRestoresTheSolution) {
    Variable x("x"), w("w");
    Solver solver;
    Constraint cap = x + w <= 50;
    Constraint floor = w >= 20;
    solver.addConstraint(cap);
    solver.addConstraint(floor);
    // A high wish of 45 would leave w just 5 under the cap of 50, but the floor demands 20, so x
    // stops at 30.
    solver.addConstraint((x == 45) | strength::high);
    solver.addConstraint((w == 30) | strength::low);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 30);
    EXPECT_DOUBLE_EQ(w.value(), 20);

    // Without the cap both wishes are met, 45 + 30 = 75. The same handle is kept, because it
    // identifies the constraint when it is added again.
    solver.removeConstraint(cap);
    EXPECT_FALSE(solver.hasConstraint(cap));
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 45);
    EXPECT_DOUBLE_EQ(w.value(), 30);

    // Now the cap holds and the floor does not: x reaches its stronger wish of 45 and w takes what
    // is left, 50 - 45 = 5.
    solver.addConstraint(cap);
    solver.removeConstraint(floor);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 45);
    EXPECT_DOUBLE_EQ(w.value(), 5);

    // Both are back, added in another order than at first, and the first solution must return.
    solver.addConstraint(floor);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 30);
    EXPECT_DOUBLE_EQ(w.value(), 20);
}

TEST(SolverTest, ConstantChangesFollowTheConstraintsKind) {
    Variable a("a"), b("b"), c("c");
    Solver solver;
    Constraint gap = b == a + 10;  // required equation: its dummy moves the rows
    Constraint limit = c <= 100;   // required inequality, active once c is pulled up
    Constraint start = (a == 0) | strength::medium;
    solver.addConstraint(gap);
    solver.addConstraint(limit);
    solver.addConstraint(start);
    // The wish asks for c = 10 + 1000 = 1010, far above the limit, which keeps the limit active at
    // 100.
    solver.addConstraint((c == b + 1000) | strength::low);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(b.value(), 10);
    EXPECT_DOUBLE_EQ(c.value(), 100);

    // The constant is the number as written on the right-hand side, so this makes the equation b =
    // a + 25. With a at 7, b becomes 32, and c, wanting 1032, stops at the new limit of 300.
    solver.setConstant(gap, 25);
    EXPECT_DOUBLE_EQ(gap.constant(), 25);
    solver.setConstant(limit, 300);
    solver.setConstant(start, 7);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(a.value(), 7);
    EXPECT_DOUBLE_EQ(b.value(), 32);
    EXPECT_DOUBLE_EQ(c.value(), 300);

    // The changed constants survive removal and re-adding.
    solver.removeConstraint(gap);
    solver.addConstraint(gap);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(b.value(), 32);
}

TEST(SolverTest, OneConstraintInTwoSolversKeepsEachSolversConstant) {
    Variable x("x");
    Constraint c = x == 10;
    Solver first, second;
    first.addConstraint(c);
    second.addConstraint(c);
    first.setConstant(c, 20);
    second.setConstant(c, 30);
    // Both solvers write to the same x, so it shows the result of whichever updated last. The
    // first solver still gives 20 here, although the handle's constant has already been set to 30.
    first.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 20);
    second.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 30);
    EXPECT_DOUBLE_EQ(c.constant(), 30);  // the handle shows the last change
}

TEST(SolverTest, EditVariablesFollowSuggestionsAndLeaveCleanly) {
    Variable x("x"), y("y");
    Solver solver;
    solver.addConstraint(y == 2 * x);
    solver.addConstraint((x == 1) | strength::low);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 1);

    solver.addEditVariable(x, strength::medium);
    EXPECT_TRUE(solver.hasEditVariable(x));
    // The medium edit outranks the low wish x == 1, so x follows the suggestions, and y follows
    // through the required equation.
    for (double v : {3.0, -4.5, 1000.0}) {
        solver.suggestValue(x, v);
        solver.updateVariables();
        EXPECT_DOUBLE_EQ(x.value(), v);
        EXPECT_DOUBLE_EQ(y.value(), 2 * v);
    }
    // Once the edit is gone the last suggestion, 1000, no longer counts, and the low wish takes x
    // back to 1.
    solver.removeEditVariable(x);
    EXPECT_FALSE(solver.hasEditVariable(x));
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 1);

    // Added again, the edit starts where the variable is: nothing moves.
    x.setValue(6);
    // The high edit outranks the wish x == 1, so x staying at 6 shows that the edit took the
    // variable's current value as its first suggestion.
    solver.addEditVariable(x, strength::high);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 6);
}

TEST(SolverTest, MisuseIsReportedAndChangesNothing) {
    Variable x("x"), y("y");
    Solver solver;
    Constraint c = x == 5;
    solver.addConstraint(c);
    EXPECT_THROW(solver.addConstraint(c), layout::DuplicateConstraint);
    // The temporary reads the same as c but is another constraint: lookup goes by identity, not by
    // content.
    EXPECT_THROW(solver.removeConstraint(x == 5), layout::UnknownConstraint);
    EXPECT_THROW(solver.setConstant(y >= 1, 2), layout::UnknownConstraint);
    EXPECT_THROW(solver.setConstant(c, std::numeric_limits<double>::infinity()), std::invalid_argument);
    EXPECT_THROW(solver.addEditVariable(y, strength::required), layout::BadRequiredStrength);
    // This also checks the refused add above: had it left y registered, the removal would succeed
    // instead of throwing.
    EXPECT_THROW(solver.removeEditVariable(y), layout::UnknownEditVariable);
    EXPECT_THROW(solver.suggestValue(y, 1), layout::UnknownEditVariable);
    solver.addEditVariable(y, strength::low);
    EXPECT_THROW(solver.addEditVariable(y, strength::high), layout::DuplicateEditVariable);
    EXPECT_THROW(solver.suggestValue(y, std::nan("")), std::invalid_argument);

    // After all the refused calls the accepted constraint and the accepted edit still work, giving
    // 5 and 3.
    solver.suggestValue(y, 3);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 5);
    EXPECT_DOUBLE_EQ(y.value(), 3);
}

TEST(SolverTest, ResetForgetsEverythingButValues) {
    Variable x("x");
    Solver solver;
    Constraint c = x == 5;
    solver.addConstraint(c);
    solver.addEditVariable(x, strength::low);
    solver.updateVariables();
    solver.reset();
    EXPECT_FALSE(solver.hasConstraint(c));
    EXPECT_FALSE(solver.hasEditVariable(x));
    EXPECT_DOUBLE_EQ(x.value(), 5);
    // The old x == 5 was required too, so both could not hold together. Reaching 7 shows that
    // reset really dropped it.
    solver.addConstraint(x == 7);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x.value(), 7);
}

}  // namespace layout_tests
