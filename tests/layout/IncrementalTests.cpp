#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "layout/Solver.h"

namespace layout_tests {

// Total violation per priority level, highest first: the quantity the solver
// minimises lexicographically. Optimal values need not be unique, this is.
std::map<double, double, std::greater<>> violationByLevel(const std::vector<layout::Constraint>& constraints) {
    std::map<double, double, std::greater<>> out;
    for (const layout::Constraint& c : constraints) out[c.strength().priority()] += c.violation();
    return out;
}

// Random add / remove / constant changes on one solver, checked after every
// step against a solver built from scratch with the same constraints: the
// required ones must hold, and every level's violation must be as small.
TEST(IncrementalTest, MatchesAFreshSolveAfterEveryChange) {
    std::mt19937 random(20240611);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto amount = [&](int low, int high) { return static_cast<double>(low + pick(high - low + 1)); };

    std::vector<layout::Variable> vars;
    for (int i = 0; i < 6; ++i) vars.emplace_back("v" + std::to_string(i));

    // Always satisfiable together: every variable in [0, 1000], and ordered
    // with gaps that add up to less than the range.
    std::vector<layout::Constraint> fixed;
    for (int i = 0; i < 6; ++i) {
        fixed.push_back(vars[i] >= 0);
        fixed.push_back(vars[i] <= 1000);
        if (i > 0) fixed.push_back(vars[i - 1] + 20 <= vars[i]);
    }
    const std::vector<double> priorities = {250, 300, 500, 750, 999};

    layout::Solver solver;
    for (const layout::Constraint& c : fixed) solver.addConstraint(c);
    std::vector<layout::Constraint> live = fixed;

    for (int step = 0; step < 400; ++step) {
        int action = pick(10);
        if (action < 5 || live.size() <= fixed.size()) {
            const layout::Variable& a = vars[pick(6)];
            const layout::Variable& b = vars[pick(6)];
            double k = amount(-200, 1200);
            double p = priorities[pick(5)];
            layout::Constraint c = pick(3) == 0   ? (a == k) | p
                                   : pick(2) == 0 ? (a - 0.5 * b == k / 2) | p
                                                  : (a + b >= k) | p;
            solver.addConstraint(c);
            live.push_back(c);
        } else if (action < 8) {
            std::size_t index = fixed.size() + pick(static_cast<int>(live.size() - fixed.size()));
            solver.removeConstraint(live[index]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            // Preferences take any constant; a required gap may be refused.
            std::size_t index = pick(static_cast<int>(live.size()));
            double k = live[index].strength().isRequired() ? amount(-100, 200) : amount(-200, 1200);
            try {
                solver.setConstant(live[index], k);
            } catch (const layout::UnsatisfiableConstraint&) {
                EXPECT_TRUE(live[index].strength().isRequired());
            }
        }

        solver.updateVariables();
        for (const layout::Constraint& c : live) {
            if (c.strength().isRequired()) {
                ASSERT_NEAR(c.violation(), 0, 1e-7) << "step " << step << c.toString();
            }
        }
        auto incremental = violationByLevel(live);

        layout::Solver fresh;
        for (const layout::Constraint& c : live) fresh.addConstraint(c);
        fresh.updateVariables();
        auto expected = violationByLevel(live);
        ASSERT_EQ(incremental.size(), expected.size());
        for (auto [priority, violation] : expected) {
            ASSERT_NEAR(incremental[priority], violation, 1e-6) << "step " << step << " level " << priority;
        }
    }
}

// A label's size bounds as the platform sets them: a low "no larger than
// its text" and a high "no smaller than its text" on the same width, both
// moved to each new text width, among required edges. Every step must keep
// the required edges and give the width a fresh solve would.
TEST(IncrementalTest, SizeBoundsFollowEveryNewTextWidth) {
    for (unsigned seed : {1u, 7u, 42u, 2024u, 31337u}) {
        std::mt19937 random(seed);
        layout::Variable left("left"), right("right"), other("other");
        layout::Solver solver;
        std::vector<layout::Constraint> live{left == 24, right <= 366, other - left == 0, right - left >= 0};
        layout::Constraint hugging = (right - left <= 30) | 250;
        layout::Constraint compression = (right - left >= 30) | 750;
        live.push_back(hugging);
        live.push_back(compression);
        for (const auto& c : live) solver.addConstraint(c);
        for (int step = 0; step < 60; ++step) {
            const double width = static_cast<double>(random() % 500);
            solver.setConstant(hugging, width);
            solver.setConstant(compression, width);
            solver.updateVariables();
            ASSERT_NEAR(left.value(), 24, 1e-7) << "seed " << seed << " step " << step;
            ASSERT_NEAR(right.value() - left.value(), std::min(width, 342.0), 1e-6)
                << "seed " << seed << " step " << step;
        }
    }
}

}  // namespace layout_tests
