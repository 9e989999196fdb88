#include "layout/Row.h"

#include <algorithm>

namespace layout {

namespace {
bool layoutCellBefore(const Row::Cell& cell, Symbol s) { return cell.symbol < s; }
}  // namespace

std::vector<Row::Cell>::iterator Row::find(Symbol s) {
    return std::lower_bound(cells_.begin(), cells_.end(), s, layoutCellBefore);
}

std::vector<Row::Cell>::const_iterator Row::find(Symbol s) const {
    return std::lower_bound(cells_.begin(), cells_.end(), s, layoutCellBefore);
}

double Row::coefficientFor(Symbol s) const {
    auto it = find(s);
    return (it != cells_.end() && it->symbol == s) ? it->coefficient : 0.0;
}

bool Row::contains(Symbol s) const {
    auto it = find(s);
    return it != cells_.end() && it->symbol == s;
}

void Row::insert(Symbol s, double coefficient) {
    auto it = find(s);
    if (it != cells_.end() && it->symbol == s) {
        it->coefficient += coefficient;
        if (nearZero(it->coefficient)) cells_.erase(it);
    } else if (!nearZero(coefficient)) {
        cells_.insert(it, Cell{s, coefficient});
    }
}

void Row::insert(const Row& other, double coefficient) {
    constant_ += coefficient * other.constant_;
    if (other.cells_.empty()) return;

    // Appending is the common case when a row is built from older rows: the
    // newest symbols have the highest ids.
    if (cells_.empty() || cells_.back().symbol < other.cells_.front().symbol) {
        cells_.reserve(cells_.size() + other.cells_.size());
        for (const Cell& cell : other.cells_) {
            double c = cell.coefficient * coefficient;
            if (!nearZero(c)) cells_.push_back(Cell{cell.symbol, c});
        }
        return;
    }

    // Merge into a scratch vector and swap, so the two buffers take turns
    // instead of allocating for every merge.
    static thread_local std::vector<Cell> merged;
    merged.clear();
    merged.reserve(cells_.size() + other.cells_.size());
    auto a = cells_.begin();
    auto b = other.cells_.begin();
    while (a != cells_.end() && b != other.cells_.end()) {
        if (a->symbol < b->symbol) {
            merged.push_back(*a++);
        } else if (b->symbol < a->symbol) {
            double c = b->coefficient * coefficient;
            if (!nearZero(c)) merged.push_back(Cell{b->symbol, c});
            ++b;
        } else {
            double c = a->coefficient + b->coefficient * coefficient;
            if (!nearZero(c)) merged.push_back(Cell{a->symbol, c});
            ++a;
            ++b;
        }
    }
    merged.insert(merged.end(), a, cells_.end());
    for (; b != other.cells_.end(); ++b) {
        double c = b->coefficient * coefficient;
        if (!nearZero(c)) merged.push_back(Cell{b->symbol, c});
    }
    cells_.swap(merged);
}

void Row::remove(Symbol s) {
    auto it = find(s);
    if (it != cells_.end() && it->symbol == s) cells_.erase(it);
}

void Row::reverseSign() {
    constant_ = -constant_;
    for (Cell& cell : cells_) cell.coefficient = -cell.coefficient;
}

void Row::solveFor(Symbol s) {
    auto it = find(s);
    double scale = -1.0 / it->coefficient;
    cells_.erase(it);
    constant_ *= scale;
    for (Cell& cell : cells_) cell.coefficient *= scale;
}

void Row::solveFor(Symbol lhs, Symbol rhs) {
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool Row::substitute(Symbol s, const Row& row) {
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
