/*
 * Checks constraints by themselves, with no solver: how an expression is reduced to terms and a
 * constant, how strength is attached, how violation is measured and which numbers are refused.
 * Variables get their values directly where a test needs them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "layout/Constraint.h"

namespace layout_tests {

TEST(ConstraintTest, ReadsWithVariablesOnTheLeftAndTermsAddedUp) {
    layout::Variable x("x"), y("y");
    // Moving everything over gives 2x + x - y <= 10 - 3, which is 3x - y <= 7. The terms stay in
    // order of first appearance, x before y.
    layout::Constraint c = 2 * x + 3 <= y - x + 10;
    ASSERT_EQ(c.terms().size(), 2u);
    EXPECT_TRUE(c.terms()[0].variable.sameAs(x));
    EXPECT_DOUBLE_EQ(c.terms()[0].coefficient, 3);
    EXPECT_DOUBLE_EQ(c.terms()[1].coefficient, -1);
    EXPECT_DOUBLE_EQ(c.constant(), 7);
    EXPECT_EQ(c.relation(), layout::Relation::lessOrEqual);
    EXPECT_TRUE(c.strength().isRequired());
    EXPECT_EQ(c.toString(), "3*x - y <= 7 | required");

    layout::Constraint cancelled = x + y == x + 4;
    // A variable that cancels leaves no term with coefficient 0 behind.
    EXPECT_EQ(cancelled.toString(), "y == 4 | required");
}

// Short expressions keep their terms inline and long ones on the heap; the
// reading must not depend on which, nor on a copy sharing storage.
TEST(ConstraintTest, LongExpressionsReadTheSameAsShortOnes) {
    std::vector<layout::Variable> v;
    for (int i = 0; i < 20; ++i) v.emplace_back("v" + std::to_string(i));
    for (int n : {3, 4, 5, 9, 20}) {
        layout::Expression lhs;
        layout::Expression rhs(7);
        for (int i = 0; i < n; ++i) {
            lhs += (i + 1) * v[static_cast<std::size_t>(i)];
            rhs += (i % 2 == 0 ? i + 1 : 1) * v[static_cast<std::size_t>(i)];  // even ones cancel
        }
        const layout::Expression copy = lhs;
        // The copy may share storage with lhs, so this has to separate the two before it writes.
        lhs += 100 * v[19];  // must not reach the copy
        layout::Constraint c = copy == rhs;
        // Even variables have equal coefficients on both sides and vanish, leaving the odd ones:
        // for n = 5 those are v1 and v3, so 2 terms.
        ASSERT_EQ(c.terms().size(), static_cast<std::size_t>(n / 2)) << n;
        for (std::size_t k = 0; k < c.terms().size(); ++k) {
            // The k-th surviving term belongs to variable 2k + 1.
            const int i = static_cast<int>(2 * k + 1);
            EXPECT_TRUE(c.terms()[k].variable.sameAs(v[static_cast<std::size_t>(i)])) << n << " " << k;
            EXPECT_DOUBLE_EQ(c.terms()[k].coefficient, i) << n << " " << k;  // (i + 1) - 1
        }
        EXPECT_DOUBLE_EQ(c.constant(), 7) << n;
        EXPECT_EQ(copy.terms().size(), static_cast<std::size_t>(n)) << n;
        // For n = 20, v19 is already in lhs and still gets a second term. Like terms are added up
        // when the constraint is made, not in the expression.
        EXPECT_EQ(lhs.terms().size(), static_cast<std::size_t>(n + 1)) << n;
    }
}

TEST(ConstraintTest, StrengthMakesANewConstraint) {
    layout::Variable x("x");
    layout::Constraint c = x >= 1;
    layout::Constraint weak = c | layout::strength::low;
    layout::Constraint byPriority = c | 751;
    // The result has its own identity, so a solver holding one of them does not thereby hold the
    // other. The original stays required.
    EXPECT_FALSE(weak.sameAs(c));
    EXPECT_DOUBLE_EQ(weak.strength().priority(), 250);
    EXPECT_DOUBLE_EQ(byPriority.strength().priority(), 751);
    EXPECT_TRUE(c.strength().isRequired());
}

TEST(ConstraintTest, ViolationAtCurrentValues) {
    layout::Variable x("x");
    x.setValue(5);
    EXPECT_DOUBLE_EQ((x >= 8).violation(), 3);
    EXPECT_DOUBLE_EQ((x <= 8).violation(), 0);
    // An equation counts the distance to its constant, here 2 * 5 - 4 = 6, while an inequality
    // that holds counts 0.
    EXPECT_DOUBLE_EQ((2 * x == 4).violation(), 6);
}

TEST(ConstraintTest, BadNumbersAreRefused) {
    layout::Variable x("x");
    // NaN needs a case of its own because it compares false with every bound, so a plain range
    // check can let it through.
    for (double p : {0.0, 0.5, 1000.5, -3.0, std::nan("")}) {
        // The braces matter: with parentheses this statement would declare a variable named p.
        EXPECT_THROW(layout::Strength{p}, std::invalid_argument) << p;
        EXPECT_THROW((void)((x == 1) | p), std::invalid_argument) << p;
    }
    EXPECT_THROW((void)(x == std::numeric_limits<double>::infinity()), std::invalid_argument);
    // The whole expression is inside the macro, so the throw counts whether it comes from the
    // product or from the comparison.
    EXPECT_THROW((void)(std::nan("") * x >= 0), std::invalid_argument);
}

}  // namespace layout_tests
