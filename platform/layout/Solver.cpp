// The Cassowary algorithm (Badros, Borning and Stuckey): an incremental
// simplex over a tableau kept in solved form, with the objective split into
// one row per priority so that strengths compare lexicographically.
//
// Reading order: the bookkeeping (symbols, rows, variables), then adding a
// constraint (create the row, choose its subject, or fall back to an
// artificial variable), removing one, changing a constant, edit variables,
// and last the two optimisers: the primal simplex that keeps the objective
// minimal and the dual simplex that restores feasibility after a constant
// changed.
//
// Invariants between public calls:
//  - every row reads `basic = constant + Σ coefficient·parametric symbol`,
//    and no basic symbol appears on the right of any row or the objective;
//  - every restricted basic symbol (slack, error, dummy) has a constant >= 0,
//    dummies exactly 0: the tableau is feasible, and every parametric symbol
//    is 0, so each basic symbol's value is its row's constant;
//  - no row whose basic symbol is restricted mentions an external symbol:
//    externals are made basic as soon as a constraint mentions them, so a
//    parametric external only ever sits in rows of other externals;
//  - the objective has no negative (lexicographic) coefficient on a symbol
//    that may be pivoted in: the solution is optimal.

#include "layout/Solver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/Row.h"
#include "layout/Symbol.h"

namespace layout {

struct Solver::Impl {
    // What the solver remembers of a constraint: the symbols it put in the
    // tableau. `marker` is the slack (inequality), dummy (required equation)
    // or first error symbol (preferred equation); `other` is the second error
    // symbol of a non-required constraint. `markerSign` is the marker's
    // coefficient in the constraint's own equation, which turns a change of
    // constant into a change of each row's constant. `constant` is the one
    // the tableau holds (the handle's may have been changed by another
    // solver).
    struct ConstraintRecord {
        Constraint constraint;
        Symbol marker;
        Symbol other;
        double markerSign = 1.0;
        double constant = 0.0;
    };

    struct SymbolSlot {
        Symbol::Kind kind = Symbol::Kind::invalid;
        std::int32_t row = -1;    // index into rows_ while the symbol is basic
        std::uint64_t owner = 0;  // id of the constraint a marker or error symbol belongs to
        std::uint64_t born = 0;   // the operation that created the symbol
    };

    struct BasicRow {
        Symbol basic;
        Row row;
    };

    // The objective is Σ priority-level × (errors at that level). Each level is
    // a row of its own, highest priority first; a coefficient is negative when
    // its first non-zero level (from the top) is negative.
    struct Level {
        double priority = 0.0;
        Row row;
        int users = 0;
    };
    using Objective = std::vector<Level>;

    struct VariableRecord {
        Variable variable;
        Symbol symbol;
        int users = 0;
    };

    struct EditRecord {
        Variable variable;
        Constraint constraint;
    };

    std::vector<SymbolSlot> slots_ = std::vector<SymbolSlot>(1);  // id 0 is no symbol
    std::vector<std::uint32_t> freeIds_;
    std::vector<BasicRow> rows_;
    Objective objective_;
    Objective* artificial_ = nullptr;  // also kept up to date while minimising an artificial variable
    std::unordered_map<std::uint64_t, ConstraintRecord> constraints_;
    std::vector<VariableRecord> variables_;
    std::unordered_map<std::uint64_t, std::size_t> variableIndex_;
    std::unordered_map<std::uint64_t, EditRecord> edits_;
    std::vector<Symbol> infeasible_;
    std::vector<Symbol> termSymbols_;
    std::vector<double> ratio_;
    std::vector<double> bestRatio_;
    std::uint64_t operation_ = 0;

    // ---------------------------------------------------------------- symbols

    Symbol newSymbol(Symbol::Kind kind, std::uint64_t owner = 0) {
        std::uint32_t id;
        if (!freeIds_.empty()) {
            id = freeIds_.back();
            freeIds_.pop_back();
        } else {
            if (slots_.size() >= std::numeric_limits<std::int32_t>::max()) {
                throw Error("layout: too many symbols in one solver");
            }
            id = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        }
        slots_[id] = SymbolSlot{kind, -1, owner, operation_};
        return Symbol(id, kind);
    }

    void freeSymbol(Symbol s) {
        if (!s.valid()) return;
        slots_[s.id()] = SymbolSlot{};
        freeIds_.push_back(s.id());
    }

    // Created during the current public call.
    bool isFresh(Symbol s) const { return slots_[s.id()].born == operation_; }

    // ------------------------------------------------------------------- rows

    Row* rowFor(Symbol s) {
        std::int32_t index = slots_[s.id()].row;
        return index < 0 ? nullptr : &rows_[static_cast<std::size_t>(index)].row;
    }

    void addRow(Symbol basic, Row row) {
        slots_[basic.id()].row = static_cast<std::int32_t>(rows_.size());
        rows_.push_back(BasicRow{basic, std::move(row)});
    }

    Row takeRow(Symbol basic) {
        auto index = static_cast<std::size_t>(slots_[basic.id()].row);
        Row out = std::move(rows_[index].row);
        if (index + 1 != rows_.size()) {
            rows_[index] = std::move(rows_.back());
            slots_[rows_[index].basic.id()].row = static_cast<std::int32_t>(index);
        }
        rows_.pop_back();
        slots_[basic.id()].row = -1;
        return out;
    }

    // A restricted basic symbol below 0, or a dummy away from 0, needs the
    // dual simplex.
    void noteIfInfeasible(Symbol basic, const Row& row) {
        if (basic.isDummy() ? !Row::nearZero(row.constant())
                            : (basic.isRestricted() && row.constant() < -Row::epsilon)) {
            infeasible_.push_back(basic);
        }
    }

    // Replaces `s` by `row` everywhere. The caller may skip the stored rows
    // when it knows none mentions `s` (the subject of a new constraint that
    // did not exist before this call).
    void substitute(Symbol s, const Row& row, bool inStoredRows = true) {
        if (inStoredRows) {
            for (BasicRow& basicRow : rows_) {
                if (basicRow.row.substitute(s, row)) noteIfInfeasible(basicRow.basic, basicRow.row);
            }
        }
        for (Level& level : objective_) level.row.substitute(s, row);
        if (artificial_ != nullptr) {
            for (Level& level : *artificial_) level.row.substitute(s, row);
        }
    }

    // Makes `entering` basic in place of the basic symbol of rows_[index].
    void pivot(std::size_t index, Symbol entering) {
        Symbol leaving = rows_[index].basic;
        Row row = takeRow(leaving);
        row.solveFor(leaving, entering);
        substitute(entering, row);
        addRow(entering, std::move(row));
    }

    // -------------------------------------------------------------- variables

    Symbol acquireVariable(const Variable& v) {
        auto [it, inserted] = variableIndex_.try_emplace(v.id(), variables_.size());
        if (inserted) variables_.push_back(VariableRecord{v, newSymbol(Symbol::Kind::external), 0});
        VariableRecord& record = variables_[it->second];
        ++record.users;
        return record.symbol;
    }

    void releaseVariable(const Variable& v) {
        auto it = variableIndex_.find(v.id());
        if (it == variableIndex_.end()) return;
        std::size_t index = it->second;
        if (--variables_[index].users > 0) return;
        // No constraint mentions the variable any more, so no row can (in
        // exact arithmetic its row went with the last constraint's row).
        Symbol s = variables_[index].symbol;
        if (rowFor(s) != nullptr) takeRow(s);
        freeSymbol(s);
        variableIndex_.erase(it);
        if (index + 1 != variables_.size()) {
            variables_[index] = std::move(variables_.back());
            variableIndex_[variables_[index].variable.id()] = index;
        }
        variables_.pop_back();
    }

    // ------------------------------------------------------------- objective

    Level& levelFor(double priority) {
        auto it = std::find_if(objective_.begin(), objective_.end(),
                               [&](const Level& level) { return level.priority <= priority; });
        if (it == objective_.end() || it->priority != priority) {
            it = objective_.insert(it, Level{priority, Row(), 0});
        }
        return *it;
    }

    void releaseLevel(double priority) {
        auto it = std::find_if(objective_.begin(), objective_.end(),
                               [&](const Level& level) { return level.priority == priority; });
        if (it != objective_.end() && --it->users == 0) objective_.erase(it);
    }

    // -------------------------------------------------------- add constraint

    // The constraint `Σ a·x  relation  k` as a row `0 = Σ a·x - k ± slack ±
    // errors`, with every basic variable replaced by its row.
    //
    // When the constraint mentions a variable the solver has not seen, that
    // variable is the subject (nothing else holds it, and it is free), so the
    // row is built already solved for it, `subject = ...`, and `subject` is
    // set; building and solving in one pass matters for long rows.
    Row createRow(ConstraintRecord& record, Symbol& subject) {
        const Constraint& c = record.constraint;
        const Strength strength = c.strength();

        termSymbols_.clear();
        std::size_t size = 2;  // room for the slack and error symbols
        double scale = 1.0;
        for (const Term& term : c.terms()) {
            Symbol s = acquireVariable(term.variable);
            termSymbols_.push_back(s);
            const Row* basicRow = rowFor(s);
            size += basicRow != nullptr ? basicRow->cells().size() : 1;
            if (!subject.valid() && isFresh(s)) {
                subject = s;
                scale = -1.0 / term.coefficient;
            }
        }

        Row row(-record.constant * scale);
        row.reserve(size);
        for (std::size_t i = 0; i < termSymbols_.size(); ++i) {
            Symbol s = termSymbols_[i];
            if (s == subject) continue;
            double coefficient = c.terms()[i].coefficient * scale;
            if (const Row* basicRow = rowFor(s)) {
                row.insert(*basicRow, coefficient);
            } else {
                row.insert(s, coefficient);
            }
        }

        if (c.relation() != Relation::equal) {
            // expr <= 0  becomes  expr + slack = 0;  expr >= 0  becomes  expr - slack = 0.
            // A preference adds an error that lets the expression overshoot.
            double sign = c.relation() == Relation::lessOrEqual ? 1.0 : -1.0;
            record.marker = newSymbol(Symbol::Kind::slack, c.id());
            record.markerSign = sign;
            row.insert(record.marker, sign * scale);
            if (!strength.isRequired()) {
                record.other = newSymbol(Symbol::Kind::error, c.id());
                row.insert(record.other, -sign * scale);
                Level& level = levelFor(strength.priority());
                ++level.users;
                level.row.insert(record.other);
            }
        } else if (strength.isRequired()) {
            record.marker = newSymbol(Symbol::Kind::dummy, c.id());
            record.markerSign = 1.0;
            row.insert(record.marker, scale);
        } else {
            // expr = errorPlus - errorMinus, both weighed in the objective.
            record.marker = newSymbol(Symbol::Kind::error, c.id());
            record.other = newSymbol(Symbol::Kind::error, c.id());
            record.markerSign = -1.0;
            row.insert(record.marker, -scale);
            row.insert(record.other, scale);
            Level& level = levelFor(strength.priority());
            ++level.users;
            level.row.insert(record.marker);
            level.row.insert(record.other);
        }
        return row;
    }

    // The symbol the new row is solved for, keeping the tableau feasible
    // (when createRow did not already pick a new variable):
    //  - an external: it is free, and no restricted row mentions it;
    //  - else the constraint's own slack or error when its coefficient is
    //    negative, once the row's sign makes the constant >= 0: its value
    //    then comes out >= 0;
    //  - else none, and an artificial variable has to find a feasible basis.
    Symbol chooseSubject(Row& row, const ConstraintRecord& record) const {
        for (const Row::Cell& cell : row.cells()) {
            if (cell.symbol.isExternal()) return cell.symbol;
        }
        if (row.constant() < 0.0) row.reverseSign();
        if (record.marker.isPivotable() && row.coefficientFor(record.marker) < 0.0) return record.marker;
        if (record.other.isPivotable() && row.coefficientFor(record.other) < 0.0) return record.other;
        return {};
    }

    // Adds the row `art = row` and minimises `art`. The constraint holds
    // exactly when the minimum is 0; the artificial symbol then leaves the
    // tableau. Otherwise its final row (in terms of the markers of the
    // constraints that keep it above 0) names the conflict.
    bool addWithArtificialVariable(const Row& row, std::vector<Constraint>& conflicts) {
        Symbol art = newSymbol(Symbol::Kind::slack);
        addRow(art, row);
        Objective artObjective;
        artObjective.push_back(Level{0.0, row, 1});
        artificial_ = &artObjective;
        optimise(artObjective);
        artificial_ = nullptr;

        Row* artRow = rowFor(art);
        if (artRow != nullptr && !Row::nearZero(artRow->constant())) {
            conflicts = conflictsIn(art, *artRow);
            takeRow(art);
            freeSymbol(art);
            // The pivots kept the tableau feasible but not optimal.
            optimise(objective_);
            return false;
        }

        if (artRow != nullptr) {
            // Still basic at 0: pivot it out with any symbol of its row.
            Row remaining = takeRow(art);
            if (!remaining.empty()) {
                Symbol entering = remaining.cells().front().symbol;
                for (const Row::Cell& cell : remaining.cells()) {
                    if (cell.symbol.isPivotable()) {
                        entering = cell.symbol;
                        break;
                    }
                }
                remaining.solveFor(art, entering);
                substitute(entering, remaining);
                addRow(entering, std::move(remaining));
            }
        }
        // Parametric now, i.e. fixed at 0: drop its column.
        for (BasicRow& basicRow : rows_) basicRow.row.remove(art);
        for (Level& level : objective_) level.row.remove(art);
        freeSymbol(art);
        return true;
    }

    void addConstraint(const Constraint& c) {
        if (constraints_.count(c.id()) != 0) throw DuplicateConstraint(c);
        ++operation_;
        ConstraintRecord record{c, {}, {}, 1.0, c.constant()};
        Symbol subject;
        Row row = createRow(record, subject);
        const bool solved = subject.valid();
        if (!solved) subject = chooseSubject(row, record);

        if (!subject.valid() && row.allDummies()) {
            // Only required equations left: either a restatement of them
            // (kept, with its dummy as the basic symbol, so it can be
            // removed again) or a contradiction.
            if (!Row::nearZero(row.constant())) {
                std::vector<Constraint> conflicts = conflictsIn(Symbol(), row);
                discard(record);
                throw UnsatisfiableConstraint(c, std::move(conflicts));
            }
            subject = record.marker;
        }

        if (subject.valid()) {
            // A subject created by this very call (a variable seen for the
            // first time, or the constraint's own slack or error) is in no
            // stored row, so only the objective needs rewriting.
            if (!solved) row.solveFor(subject);
            substitute(subject, row, !isFresh(subject));
            addRow(subject, std::move(row));
        } else {
            std::vector<Constraint> conflicts;
            if (!addWithArtificialVariable(row, conflicts)) {
                discard(record);
                throw UnsatisfiableConstraint(c, std::move(conflicts));
            }
        }
        constraints_.emplace(c.id(), std::move(record));
        optimise(objective_);
    }

    // Undoes createRow for a constraint that was not added.
    void discard(const ConstraintRecord& record) {
        const Constraint& c = record.constraint;
        if (!c.strength().isRequired()) releaseLevel(c.strength().priority());
        freeSymbol(record.marker);
        freeSymbol(record.other);
        for (const Term& term : c.terms()) releaseVariable(term.variable);
    }

    // The required constraints whose markers appear in `row` (and `basic`,
    // when it is one): the equations combined into it. When that row proves
    // infeasibility they are the constraints that cannot hold together.
    std::vector<Constraint> conflictsIn(Symbol basic, const Row& row) const {
        std::vector<Constraint> out;
        auto note = [&](Symbol s) {
            std::uint64_t owner = slots_[s.id()].owner;
            if (owner == 0) return;
            auto it = constraints_.find(owner);
            if (it == constraints_.end() || !it->second.constraint.strength().isRequired()) return;
            out.push_back(it->second.constraint);
        };
        if (basic.valid()) note(basic);
        for (const Row::Cell& cell : row.cells()) note(cell.symbol);
        std::sort(out.begin(), out.end(), [](const Constraint& a, const Constraint& b) { return a.id() < b.id(); });
        out.erase(
            std::unique(out.begin(), out.end(), [](const Constraint& a, const Constraint& b) { return a.sameAs(b); }),
            out.end());
        return out;
    }

    // ----------------------------------------------------- remove constraint

    void removeConstraint(const Constraint& c) {
        auto it = constraints_.find(c.id());
        if (it == constraints_.end()) throw UnknownConstraint(c);
        ++operation_;
        ConstraintRecord record = std::move(it->second);
        constraints_.erase(it);

        // Take the errors out of the objective first, while they can still be
        // expressed in the current basis.
        for (Symbol s : {record.marker, record.other}) {
            if (s.kind() != Symbol::Kind::error) continue;
            Level& level = levelFor(c.strength().priority());
            if (const Row* errorRow = rowFor(s)) {
                level.row.insert(*errorRow, -1.0);
            } else {
                level.row.insert(s, -1.0);
            }
        }

        // Its equation goes with the marker's row; a parametric marker is made
        // basic first, in the row that keeps the others feasible.
        if (rowFor(record.marker) == nullptr) {
            std::int32_t index = markerLeavingRow(record.marker);
            if (index >= 0) {
                Symbol leaving = rows_[static_cast<std::size_t>(index)].basic;
                Row row = takeRow(leaving);
                row.solveFor(leaving, record.marker);
                substitute(record.marker, row);
                addRow(record.marker, std::move(row));
            }
        }
        if (rowFor(record.marker) != nullptr) takeRow(record.marker);

        discard(record);
        optimise(objective_);
    }

    // Where the marker should enter so that only its own row is left to drop:
    // the tightest restricted row that limits it from above, else the
    // tightest from below (the marker goes negative, but it is leaving), else
    // any external row that mentions it.
    std::int32_t markerLeavingRow(Symbol marker) const {
        std::int32_t below = -1;
        std::int32_t above = -1;
        std::int32_t external = -1;
        double belowRatio = std::numeric_limits<double>::infinity();
        double aboveRatio = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const BasicRow& basicRow = rows_[i];
            double a = basicRow.row.coefficientFor(marker);
            if (a == 0.0) continue;
            auto index = static_cast<std::int32_t>(i);
            if (basicRow.basic.isExternal()) {
                external = index;
            } else if (a < 0.0) {
                double ratio = -basicRow.row.constant() / a;
                if (ratio < belowRatio) {
                    belowRatio = ratio;
                    below = index;
                }
            } else {
                double ratio = basicRow.row.constant() / a;
                if (ratio < aboveRatio) {
                    aboveRatio = ratio;
                    above = index;
                }
            }
        }
        return below >= 0 ? below : (above >= 0 ? above : external);
    }

    // -------------------------------------------------------- change constant

    // Moves the constraint's right-hand side by `delta` in place. Each row is
    // a combination of the original equations; the marker's coefficient in a
    // row tells how much of this constraint's equation it holds, so its
    // constant moves by that share.
    void shiftConstant(const ConstraintRecord& record, double delta) {
        double equationDelta = -delta;  // the equation is `Σ a·x - k ... = 0`
        if (Row* markerRow = rowFor(record.marker)) {
            markerRow->addToConstant(-equationDelta / record.markerSign);
            noteIfInfeasible(record.marker, *markerRow);
            return;
        }
        for (BasicRow& basicRow : rows_) {
            double a = basicRow.row.coefficientFor(record.marker);
            if (a == 0.0) continue;
            basicRow.row.addToConstant(equationDelta * a / record.markerSign);
            noteIfInfeasible(basicRow.basic, basicRow.row);
        }
    }

    // Moves the constant in place and repairs with the dual simplex. False
    // when the repair gets stuck: the tableau is then left inconsistent and
    // the caller rebuilds it (Solver::rebuildWithConstant). The dual pass
    // may not pivot on dummies, so it can get stuck on a change that has a
    // solution (seen with a preference's bound) as well as on one that has
    // none, and shifting back does not always return either.
    bool setConstant(ConstraintRecord& record, double constant) {
        const Constraint& c = record.constraint;
        double delta = constant - record.constant;
        if (delta == 0.0) return true;
        ++operation_;
        shiftConstant(record, delta);
        if (dualOptimise().valid()) return false;
        record.constant = constant;
        c.data_->constant = constant;
        return true;
    }

    // ------------------------------------------------------------ optimisers

    // The pivotable symbol with the lowest id whose objective coefficient is
    // lexicographically negative (Bland's rule, so degenerate pivots cannot
    // cycle); none when the objective is minimal.
    static Symbol chooseEntering(const Objective& objective) {
        Symbol best;
        for (std::size_t level = 0; level < objective.size(); ++level) {
            for (const Row::Cell& cell : objective[level].row.cells()) {
                if (best.valid() && !(cell.symbol < best)) break;
                if (!cell.symbol.isPivotable() || cell.coefficient > -Row::epsilon) continue;
                bool higherLevelsZero = true;
                for (std::size_t higher = 0; higher < level && higherLevelsZero; ++higher) {
                    higherLevelsZero = Row::nearZero(objective[higher].row.coefficientFor(cell.symbol));
                }
                if (higherLevelsZero) {
                    best = cell.symbol;
                    break;
                }
            }
        }
        return best;
    }

    // Primal simplex: pivot while some symbol can lower the objective, keeping
    // every restricted basic symbol >= 0 (ratio test, ties to the lowest id).
    void optimise(Objective& objective) {
        for (std::size_t pivots = 0;; ++pivots) {
            guardAgainstRunaway(pivots);
            Symbol entering = chooseEntering(objective);
            if (!entering.valid()) return;
            std::int32_t leaving = -1;
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t i = 0; i < rows_.size(); ++i) {
                const BasicRow& basicRow = rows_[i];
                if (!basicRow.basic.isRestricted()) continue;
                double a = basicRow.row.coefficientFor(entering);
                if (a >= 0.0) continue;
                double ratio = -basicRow.row.constant() / a;
                if (ratio < best ||
                    (ratio == best && basicRow.basic < rows_[static_cast<std::size_t>(leaving)].basic)) {
                    best = ratio;
                    leaving = static_cast<std::int32_t>(i);
                }
            }
            // Every error and the artificial variable are >= 0, so the
            // objective is bounded below and some row must limit the symbol.
            if (leaving < 0) throw Error("layout: internal error: objective is unbounded");
            pivot(static_cast<std::size_t>(leaving), entering);
        }
    }

    // Bland's rule rules out cycling in exact arithmetic; should rounding
    // ever defeat it, fail loudly instead of spinning.
    void guardAgainstRunaway(std::size_t pivots) const {
        if (pivots > 1000 + 100 * (rows_.size() + slots_.size())) {
            throw Error("layout: internal error: the simplex does not converge");
        }
    }

    // For the dual simplex: the symbol to bring into an infeasible row, the
    // one whose objective coefficient over its row coefficient is smallest
    // (lexicographically, ties to the lowest id), so the objective stays
    // minimal. None when no pivotable symbol has a positive coefficient.
    Symbol chooseDualEntering(const Row& row) {
        Symbol best;
        for (const Row::Cell& cell : row.cells()) {
            if (!cell.symbol.isPivotable() || cell.coefficient <= Row::epsilon) continue;
            ratio_.clear();
            for (const Level& level : objective_)
                ratio_.push_back(level.row.coefficientFor(cell.symbol) / cell.coefficient);
            if (!best.valid() || lexicographicallyLess(ratio_, bestRatio_)) {
                best = cell.symbol;
                std::swap(ratio_, bestRatio_);
            }
        }
        return best;
    }

    static bool lexicographicallyLess(const std::vector<double>& a, const std::vector<double>& b) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            double d = a[i] - b[i];
            if (d < -Row::epsilon) return true;
            if (d > Row::epsilon) return false;
        }
        return false;
    }

    // Dual simplex: while some restricted basic symbol is negative, pivot it
    // out. The lowest id goes first (Bland's rule again). Returns the basic
    // symbol of a row that cannot be repaired (its constraints contradict
    // each other), or no symbol when the tableau is feasible again.
    Symbol dualOptimise() {
        for (std::size_t pivots = 0; !infeasible_.empty(); ++pivots) {
            guardAgainstRunaway(pivots);
            auto lowest = std::min_element(infeasible_.begin(), infeasible_.end());
            Symbol leaving = *lowest;
            *lowest = infeasible_.back();
            infeasible_.pop_back();

            Row* row = rowFor(leaving);
            if (row == nullptr) continue;
            if (leaving.isDummy()) {
                if (!Row::nearZero(row->constant())) return leaving;
                continue;
            }
            if (row->constant() >= -Row::epsilon) continue;
            Symbol entering = chooseDualEntering(*row);
            if (!entering.valid()) return leaving;
            pivot(static_cast<std::size_t>(slots_[leaving.id()].row), entering);
        }
        return {};
    }

    // ------------------------------------------------------------------ edits

    void addEditVariable(const Variable& v, Strength strength) {
        if (edits_.count(v.id()) != 0) throw DuplicateEditVariable(v);
        if (strength.isRequired()) throw BadRequiredStrength(v);
        Constraint c(Expression(v), Relation::equal, Expression(v.value()), strength);
        addConstraint(c);
        edits_.emplace(v.id(), EditRecord{v, c});
    }

    void removeEditVariable(const Variable& v) {
        auto it = edits_.find(v.id());
        if (it == edits_.end()) throw UnknownEditVariable(v);
        removeConstraint(it->second.constraint);
        edits_.erase(it);
    }

    // False as setConstant: the caller rebuilds.
    bool suggestValue(const Variable& v, double value) {
        auto it = edits_.find(v.id());
        if (it == edits_.end()) throw UnknownEditVariable(v);
        return setConstant(constraints_.at(it->second.constraint.id()), value);
    }

    // -------------------------------------------------------------- results

    void updateVariables() {
        for (VariableRecord& record : variables_) {
            const Row* row = rowFor(record.symbol);
            double value = row != nullptr ? row->constant() : 0.0;
            record.variable.setValue(value == 0.0 ? 0.0 : value);  // no -0
        }
    }
};

Solver::Solver() : impl_(std::make_unique<Impl>()) {}
Solver::~Solver() = default;
Solver::Solver(Solver&&) noexcept = default;
Solver& Solver::operator=(Solver&&) noexcept = default;

void Solver::addConstraint(const Constraint& c) {
    impl_->addConstraint(c);
}

void Solver::removeConstraint(const Constraint& c) {
    impl_->removeConstraint(c);
}

bool Solver::hasConstraint(const Constraint& c) const {
    return impl_->constraints_.count(c.id()) != 0;
}

void Solver::setConstant(const Constraint& c, double constant) {
    if (!std::isfinite(constant)) throw std::invalid_argument("layout::Solver::setConstant: constant is not finite");
    auto it = impl_->constraints_.find(c.id());
    if (it == impl_->constraints_.end()) throw UnknownConstraint(c);
    const double old = it->second.constant;
    if (!impl_->setConstant(it->second, constant)) rebuildWithConstant(c, constant, old);
}

void Solver::rebuildWithConstant(const Constraint& changed, double constant, double old) {
    // Every constraint again, in the order they were made, the changed one
    // last so that a refusal names it; the edit variables stay as they are.
    std::vector<Constraint> all;
    all.reserve(impl_->constraints_.size());
    for (const auto& [id, record] : impl_->constraints_) {
        if (!record.constraint.sameAs(changed)) all.push_back(record.constraint);
    }
    std::sort(all.begin(), all.end(), [](const Constraint& a, const Constraint& b) { return a.id() < b.id(); });
    auto fresh = std::make_unique<Impl>();
    for (const Constraint& c : all) fresh->addConstraint(c);
    std::optional<UnsatisfiableConstraint> refused;
    changed.data_->constant = constant;
    try {
        fresh->addConstraint(changed);
    } catch (const UnsatisfiableConstraint& e) {
        // A required constraint that no longer fits keeps its old constant.
        refused = e;
        changed.data_->constant = old;
        fresh->addConstraint(changed);
    }
    fresh->edits_ = std::move(impl_->edits_);
    impl_ = std::move(fresh);
    if (refused) throw *refused;
}

void Solver::addEditVariable(const Variable& v, Strength strength) {
    impl_->addEditVariable(v, strength);
}

void Solver::removeEditVariable(const Variable& v) {
    impl_->removeEditVariable(v);
}

bool Solver::hasEditVariable(const Variable& v) const {
    return impl_->edits_.count(v.id()) != 0;
}

void Solver::suggestValue(const Variable& v, double value) {
    if (!std::isfinite(value)) throw std::invalid_argument("layout::Solver::suggestValue: value is not finite");
    auto it = impl_->edits_.find(v.id());
    if (it == impl_->edits_.end()) throw UnknownEditVariable(v);
    const Constraint edit = it->second.constraint;
    const double old = impl_->constraints_.at(edit.id()).constant;
    if (!impl_->suggestValue(v, value)) rebuildWithConstant(edit, value, old);
}

void Solver::updateVariables() {
    impl_->updateVariables();
}

void Solver::reset() {
    impl_ = std::make_unique<Impl>();
}

}  // namespace layout
