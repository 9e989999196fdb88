#include "layout/Row.h"

#include <algorithm>
#include <cmath>

namespace layout {

namespace {
bool layoutCellBefore(const Row::Cell& cell, Symbol s) {
    return cell.symbol < s;
}
}  // namespace

// A symbol above the last id is the common miss (newer than the whole row),
// answered without touching the middle of a long row.
std::vector<Row::Cell>::iterator Row::find(Symbol s) {
    if (cells_.empty() || cells_.back().symbol < s) return cells_.end();
    return std::lower_bound(cells_.begin(), cells_.end(), s, layoutCellBefore);
}

std::vector<Row::Cell>::const_iterator Row::find(Symbol s) const {
    if (cells_.empty() || cells_.back().symbol < s) return cells_.end();
    return std::lower_bound(cells_.begin(), cells_.end(), s, layoutCellBefore);
}

void Row::insert(Symbol s, double coefficient) {
    auto it = find(s);
    if (it != cells_.end() && it->symbol == s) {
        it->coefficient += coefficient;
        if (nearZero(it->coefficient)) cells_.erase(it);
    } else if (!nearZero(coefficient)) {
        cells_.insert(it, Cell{s, coefficient});
        mayHold_ |= bitFor(s);
    }
}

void Row::insert(const Row& other, double coefficient) {
    constant_ += coefficient * other.constant_;
    if (other.cells_.empty()) return;
    mayHold_ |= other.mayHold_;

    // Appending is the common case when a row is built from older rows: the
    // newest symbols have the highest ids.
    if (cells_.empty() || cells_.back().symbol < other.cells_.front().symbol) {
        const std::size_t start = cells_.size();
        cells_.insert(cells_.end(), other.cells_.begin(), other.cells_.end());
        if (coefficient == 1.0) return;
        for (auto it = cells_.begin() + static_cast<std::ptrdiff_t>(start); it != cells_.end(); ++it) {
            it->coefficient *= coefficient;
        }
        // Only a tiny factor can push a cell below epsilon.
        if (std::abs(coefficient) < 1.0) {
            cells_.erase(std::remove_if(cells_.begin() + static_cast<std::ptrdiff_t>(start), cells_.end(),
                                        [](const Cell& cell) { return nearZero(cell.coefficient); }),
                         cells_.end());
        }
        return;
    }

    // Merge in place from the back, so no second buffer is needed: grow by
    // other's size, then fill from the end, largest id first.
    const auto n = static_cast<std::ptrdiff_t>(cells_.size());
    const auto m = static_cast<std::ptrdiff_t>(other.cells_.size());
    cells_.resize(static_cast<std::size_t>(n + m));
    Cell* out = cells_.data();
    const Cell* in = other.cells_.data();
    std::ptrdiff_t i = n - 1;
    std::ptrdiff_t j = m - 1;
    std::ptrdiff_t k = n + m - 1;
    bool cancelled = false;
    while (j >= 0) {
        if (i >= 0 && in[j].symbol < out[i].symbol) {
            out[k--] = out[i--];
        } else if (i >= 0 && out[i].symbol == in[j].symbol) {
            double c = out[i--].coefficient + in[j].coefficient * coefficient;
            cancelled = cancelled || nearZero(c);
            out[k--] = Cell{in[j--].symbol, c};
        } else {
            double c = in[j].coefficient * coefficient;
            cancelled = cancelled || nearZero(c);
            out[k--] = Cell{in[j--].symbol, c};
        }
    }
    // [0, i] never moved; (i, k] is one unused slot per pair of cells that
    // were added together; (k, end) is merged. Close the gap and drop what
    // cancelled.
    if (k != i || cancelled) {
        auto write = cells_.begin() + (i + 1);
        for (auto read = cells_.begin() + (k + 1); read != cells_.end(); ++read) {
            if (!nearZero(read->coefficient)) *write++ = *read;
        }
        cells_.erase(write, cells_.end());
    }
}

void Row::reverseSign() {
    constant_ = -constant_;
    for (Cell& cell : cells_) cell.coefficient = -cell.coefficient;
}

void Row::solveFor(Symbol s) {
    auto it = find(s);
    const double scale = -1.0 / it->coefficient;
    cells_.erase(it);
    constant_ *= scale;
    mayHold_ = 0;
    for (Cell& cell : cells_) {
        cell.coefficient *= scale;
        mayHold_ |= bitFor(cell.symbol);
    }
}

void Row::solveFor(Symbol lhs, Symbol rhs) {
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool Row::substituteHeld(Symbol s, const Row& row) {
    auto it = find(s);
    if (it == cells_.end() || !(it->symbol == s)) return false;
    double coefficient = it->coefficient;
    cells_.erase(it);
    insert(row, coefficient);
    return true;
}

bool Row::allDummies() const {
    return std::all_of(cells_.begin(), cells_.end(), [](const Cell& cell) { return cell.symbol.isDummy(); });
}

}  // namespace layout
