/*
 * Checks what the solver reports and keeps when required constraints cannot all hold. The fixture
 * solves one row of three views and records its values; tests then add or change a constraint,
 * catch the exception and compare the ids it names with a set worked out by hand. Several go on to
 * compare the variables with the recorded values, since a refusal must leave the solver usable and
 * unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/Solver.h"

namespace layout_tests {

namespace strength = layout::strength;

// Sorted so that tests compare which constraints are named, not the order in which the solver
// lists them. A constraint named twice would still show up as a difference.
std::vector<std::uint64_t> conflictIds(const layout::UnsatisfiableConstraint& e) {
    std::vector<std::uint64_t> ids;
    for (const layout::Constraint& c : e.conflicts()) ids.push_back(c.id());
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::uint64_t> sortedIds(std::vector<layout::Constraint> constraints) {
    std::vector<std::uint64_t> ids;
    for (const layout::Constraint& c : constraints) ids.push_back(c.id());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A row of three views in a 300-point container, with bystanders that have
// nothing to do with any conflict below.
class ConflictTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The braced list holds copies. A copy keeps its id, so the members can later be matched
        // against conflicts and passed to removeConstraint().
        for (const layout::Constraint& c :
             {leadingEdge, trailingEdge, firstToSecond, secondToThird, minimumWidth, bystanderTop, bystanderHeight}) {
            solver.addConstraint(c);
        }
        solver.addConstraint((w1 == 200) | strength::low);
        solver.addConstraint((w2 == 80) | strength::high);
        solver.updateVariables();
        // With x1 at 0 and w2 at its preferred 80, the links leave w1 + w3 = 200. The minimum of
        // 40 for w3 caps w1 at 160, short of its low preference of 200. The row settles at x2 =
        // 170, x3 = 260 and w3 = 40.
        before = {x1.value(), w1.value(), x2.value(), w2.value(), x3.value(), w3.value(), top.value()};
    }

    // Leaves height out, because height >= 10 alone does not fix one value to compare. The order
    // matches the list recorded in SetUp(), as expectValues() pairs them by index.
    std::vector<double> values() const {
        return {x1.value(), w1.value(), x2.value(), w2.value(), x3.value(), w3.value(), top.value()};
    }

    void expectValues(const std::vector<double>& expected, const std::string& label) const {
        std::vector<double> now = values();
        for (std::size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i], expected[i], 1e-9) << label << " #" << i;
    }

    // Hands back a copy of the exception so a test can inspect it after the catch. If the
    // constraint is accepted, the test is marked failed and gets an exception without conflicts,
    // so it runs on to its own checks.
    layout::UnsatisfiableConstraint addExpectingConflict(const layout::Constraint& c) {
        try {
            solver.addConstraint(c);
        } catch (const layout::UnsatisfiableConstraint& e) {
            return e;
        }
        ADD_FAILURE() << "added " << c.toString();
        return layout::UnsatisfiableConstraint(c, {});
    }

    // The variables must stay declared ahead of the constraints, whose initialisers use them;
    // members are initialised in declaration order.
    layout::Variable x1{"x1"}, w1{"w1"}, x2{"x2"}, w2{"w2"}, x3{"x3"}, w3{"w3"}, top{"top"}, height{"height"};
    layout::Constraint leadingEdge = x1 == 0;
    layout::Constraint trailingEdge = x3 + w3 == 300;
    layout::Constraint firstToSecond = x2 == x1 + w1 + 10;
    layout::Constraint secondToThird = x3 == x2 + w2 + 10;
    layout::Constraint minimumWidth = w3 >= 40;
    layout::Constraint bystanderTop = top == 20;
    layout::Constraint bystanderHeight = height >= 10;
    layout::Solver solver;
    std::vector<double> before;
};

TEST_F(ConflictTest, ConflictThroughAnInequalityNamesEveryLinkAndNoBystander) {
    // With w2 fixed, w1 == 250 pushes the third view below its minimum width.
    layout::Constraint narrowSecond = w2 == 10;
    solver.addConstraint(narrowSecond);
    layout::Constraint wide = w1 == 250;
    // x2 becomes 260 and x3 becomes 260 + 10 + 10 = 280, which leaves 20 for w3 where 40 is
    // required. The preferences for w1 and w2 are not to blame, since they may give way.
    auto e = addExpectingConflict(wide);
    EXPECT_TRUE(e.constraint().sameAs(wide));
    EXPECT_EQ(conflictIds(e),
              sortedIds({leadingEdge, trailingEdge, firstToSecond, secondToThird, minimumWidth, narrowSecond}));
    EXPECT_NE(std::string(e.what()).find("w1 == 250"), std::string::npos);
}

TEST_F(ConflictTest, ConflictAmongEquationsListsExactlyThoseEquations) {
    // With w3 fixed the chain's equations alone decide x3 and x1 + w1 + w2.
    layout::Constraint fixedThird = w3 == 50;
    solver.addConstraint(fixedThird);
    // The trailing edge and w3 == 50 put x3 at 250, and no other constraint is needed to rule out
    // 10.
    auto e = addExpectingConflict(x3 == 10);
    EXPECT_EQ(conflictIds(e), sortedIds({trailingEdge, fixedThird}));
    // The links make x3 equal x1 + w1 + w2 + 20, so the sum must be 230. The leading edge is not
    // named because x1 is part of the sum and its own value does not matter.
    auto e2 = addExpectingConflict(x1 + w1 + w2 == 500);
    EXPECT_EQ(conflictIds(e2), sortedIds({trailingEdge, firstToSecond, secondToThird, fixedThird}));
}

TEST_F(ConflictTest, InequalityConflictGoesThroughTheArtificialVariable) {
    auto e = addExpectingConflict(x3 >= 280);  // w3 >= 40 and the trailing edge allow at most 260
    // The two links also involve x3, but w1 and w2 are held by preferences only and could make
    // room, so the links are not named.
    EXPECT_EQ(conflictIds(e), sortedIds({trailingEdge, minimumWidth}));
}

TEST_F(ConflictTest, RestatedEquationIsKeptRemovableAndPinned) {
    // Implied by the leading edge and the first link; adding it changes
    // nothing, but its constant can no longer move freely.
    layout::Constraint restated = x2 - w1 == 10;
    // x1 == 0 and x2 == x1 + w1 + 10 already give x2 - w1 == 10.
    solver.addConstraint(restated);
    EXPECT_TRUE(solver.hasConstraint(restated));
    solver.updateVariables();
    expectValues(before, "restated");

    try {
        solver.setConstant(restated, 12);
        ADD_FAILURE() << "constant accepted";
    } catch (const layout::UnsatisfiableConstraint& e) {
        EXPECT_EQ(conflictIds(e), sortedIds({leadingEdge, firstToSecond}));
    }
    solver.removeConstraint(restated);
    // Without the link, the restated equation is the only one tying x2 to w1, so once added again
    // its constant can move to 12.
    solver.removeConstraint(firstToSecond);
    solver.addConstraint(restated);
    solver.setConstant(restated, 12);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(x2.value() - w1.value(), 12);
}

TEST_F(ConflictTest, ContradictionInItselfHasNoPartners) {
    // Built through the constructor because comparing two plain doubles would give a bool, not a
    // constraint.
    auto e = addExpectingConflict(
        layout::Constraint(layout::Expression(0.0), layout::Relation::equal, layout::Expression(1.0)));
    EXPECT_TRUE(e.conflicts().empty());
    // The terms cancel to 0 >= 3, so this fails without help from the constraint on x1.
    auto e2 = addExpectingConflict(x1 - x1 >= 3);
    EXPECT_TRUE(e2.conflicts().empty());
}

TEST_F(ConflictTest, RejectedConstraintLeavesTheSolverAsItWas) {
    // In turn these break x3 <= 260, x1 == 0, w3 >= 40 and x2 + w2 = x3 - 10 <= 250. All go to the
    // same solver, so anything one leaves behind would disturb the checks that follow.
    for (const layout::Constraint& bad : {layout::Constraint(x3 >= 280), layout::Constraint(x1 == 5),
                                          layout::Constraint(w3 <= 30), layout::Constraint(x2 + w2 >= 400)}) {
        auto e = addExpectingConflict(bad);
        EXPECT_FALSE(solver.hasConstraint(bad));
        solver.updateVariables();
        expectValues(before, bad.toString());
    }
    // Still usable: a satisfiable constraint goes in and moves things.
    solver.addConstraint(w3 == 60);
    solver.updateVariables();
    // The trailing edge gives 300 - 60.
    EXPECT_DOUBLE_EQ(x3.value(), 240);
}

TEST_F(ConflictTest, ConstantChangeThatBreaksRequiredConstraintsIsRefused) {
    layout::Constraint floor = w3 >= 40;
    solver.removeConstraint(minimumWidth);
    solver.addConstraint(floor);
    solver.addConstraint(w2 == 10);
    solver.addConstraint(w1 == 100);
    solver.updateVariables();
    const std::vector<double> fixed = values();
    // The fixed widths put x3 at 0 + 100 + 10 + 10 + 10 = 130, which leaves 170 for w3. That is
    // the largest bound the constraint can take.
    EXPECT_DOUBLE_EQ(w3.value(), 170);

    try {
        solver.setConstant(floor, 200);
        ADD_FAILURE() << "constant accepted";
    } catch (const layout::UnsatisfiableConstraint& e) {
        EXPECT_TRUE(e.constraint().sameAs(floor));
        auto ids = conflictIds(e);
        // binary_search needs sorted input, which conflictIds() provides. The constraint being
        // changed is reported by constraint() and must not appear among its own conflicts.
        EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), trailingEdge.id()));
        EXPECT_FALSE(std::binary_search(ids.begin(), ids.end(), floor.id()));
        EXPECT_FALSE(std::binary_search(ids.begin(), ids.end(), bystanderTop.id()));
    }
    // The refused value must not stay in the constraint either, or it would disagree with what the
    // solver enforces.
    EXPECT_DOUBLE_EQ(floor.constant(), 40);
    solver.updateVariables();
    expectValues(fixed, "after the refused constant");

    // Exactly at the limit, so it is accepted and nothing moves.
    solver.setConstant(floor, 170);
    solver.updateVariables();
    EXPECT_DOUBLE_EQ(w3.value(), 170);
}

}  // namespace layout_tests
