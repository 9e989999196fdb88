#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/Symbol.h"

namespace layout {

// One row of the tableau: `basic = constant + Σ coefficient·symbol`, the
// basic symbol kept by the solver beside the row. While a row is being built
// it reads `0 = constant + Σ ...` until `solveFor` picks its basic symbol.
//
// Cells are a vector sorted by symbol id: rows are short in real layouts,
// and a contiguous merge (done in place) beats any node-based map. Coefficients closer to 0
// than `epsilon` are dropped, so cancelled terms do not linger.
class Row {
public:
    struct Cell {
        Symbol symbol;
        double coefficient;
    };

    static constexpr double epsilon = 1.0e-8;
    static bool nearZero(double value) { return value < epsilon && value > -epsilon; }

    Row() = default;
    explicit Row(double constant) : constant_(constant) {}

    double constant() const { return constant_; }
    const std::vector<Cell>& cells() const { return cells_; }
    bool empty() const { return cells_.empty(); }

    // False only when the symbol is not in the row: one bit per symbol id
    // (modulo 64) set for the symbols the row may hold. The lookups below
    // ask it first, inline, so the solver passes over the rows a symbol is
    // not in without a call or a search.
    bool mayContain(Symbol s) const { return (mayHold_ >> (s.id() & 63)) & 1; }

    // 0 when the symbol is not in the row.
    double coefficientFor(Symbol s) const {
        if (!mayContain(s)) return 0.0;
        auto it = find(s);
        return (it != cells_.end() && it->symbol == s) ? it->coefficient : 0.0;
    }
    bool contains(Symbol s) const {
        if (!mayContain(s)) return false;
        auto it = find(s);
        return it != cells_.end() && it->symbol == s;
    }

    void addToConstant(double value) { constant_ += value; }
    void reserve(std::size_t cells) { cells_.reserve(cells); }

    // this += coefficient·s
    void insert(Symbol s, double coefficient = 1.0);
    // this += coefficient·other (constant included)
    void insert(const Row& other, double coefficient = 1.0);

    void remove(Symbol s) {
        if (!mayContain(s)) return;
        auto it = find(s);
        if (it != cells_.end() && it->symbol == s) cells_.erase(it);
    }
    void reverseSign();

    // `0 = constant + Σ ... + c·s`  becomes  `s = -(constant + Σ ...)/c`.
    // `s` must be in the row.
    void solveFor(Symbol s);

    // `lhs = constant + Σ ... + c·rhs`  becomes  `rhs = ... + lhs/c`.
    // `rhs` must be in the row.
    void solveFor(Symbol lhs, Symbol rhs);

    // Replaces `s` by `row`'s right-hand side. Returns false (and leaves the
    // row alone) when `s` is not in the row.
    bool substitute(Symbol s, const Row& row) { return mayContain(s) && substituteHeld(s, row); }

    // Every symbol in the row is a dummy (true for a row with no symbols).
    bool allDummies() const;

private:
    // substitute() for a symbol whose bit is set.
    bool substituteHeld(Symbol s, const Row& row);

    std::vector<Cell>::iterator find(Symbol s);
    std::vector<Cell>::const_iterator find(Symbol s) const;

    static std::uint64_t bitFor(Symbol s) { return std::uint64_t(1) << (s.id() & 63); }

    std::vector<Cell> cells_;
    double constant_ = 0.0;
    // A bit set for each symbol the row holds, and for some it held: kept
    // exact where the cells are walked anyway.
    std::uint64_t mayHold_ = 0;
};

}  // namespace layout
