#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layout/Row.h"

namespace layout_tests {

using layout::Row;
using layout::Symbol;

// The solver skips a row whose word says it cannot hold a symbol, so the
// word must never leave out one it holds. Symbols 64 ids apart share a bit:
// one held must not make the other seem held, nor hide it once it comes.
TEST(RowTest, KnowsEverySymbolItHoldsThroughMergesCancelsAndSolves) {
    const Symbol a(3, Symbol::Kind::external), aliasOfA(67, Symbol::Kind::slack), b(10, Symbol::Kind::error),
        aliasOfB(138, Symbol::Kind::slack), c(40, Symbol::Kind::dummy);
    const std::vector<Symbol> all = {a, aliasOfA, b, aliasOfB, c};
    auto expectHolds = [&](const Row& row, const std::vector<Symbol>& held, const char* step) {
        SCOPED_TRACE(step);
        for (Symbol s : all) {
            const bool holds = std::find(held.begin(), held.end(), s) != held.end();
            EXPECT_EQ(row.contains(s), holds) << s.id();
            if (holds) {
                EXPECT_TRUE(row.mayContain(s)) << s.id();
            } else {
                EXPECT_EQ(row.coefficientFor(s), 0.0) << s.id();
            }
        }
    };

    Row row(5);
    row.insert(aliasOfA, 2);
    expectHolds(row, {aliasOfA}, "one symbol");
    EXPECT_EQ(row.coefficientFor(aliasOfA), 2.0);

    Row other(1);
    other.insert(a, 1);
    other.insert(b, -1);
    row.insert(other, 3);
    expectHolds(row, {a, aliasOfA, b}, "merged");
    EXPECT_EQ(row.coefficientFor(a), 3.0);

    Row cancel;
    cancel.insert(aliasOfA, -2);
    row.insert(cancel);
    expectHolds(row, {a, b}, "a cell cancelled");
    EXPECT_FALSE(row.substitute(aliasOfA, other)) << "an absent symbol sharing a bit";

    Row replacement(2);
    replacement.insert(aliasOfB, 4);
    replacement.insert(c, 1);
    EXPECT_TRUE(row.substitute(b, replacement));
    expectHolds(row, {a, aliasOfB, c}, "substituted");
    EXPECT_EQ(row.coefficientFor(aliasOfB), -12.0);

    row.remove(c);
    expectHolds(row, {a, aliasOfB}, "removed");
    row.solveFor(a);
    expectHolds(row, {aliasOfB}, "solved for a");
    row.solveFor(aliasOfA, aliasOfB);
    expectHolds(row, {aliasOfA}, "solved for one in terms of another");
}

}  // namespace layout_tests
