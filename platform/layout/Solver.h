#pragma once

#include <memory>

#include "layout/Constraint.h"
#include "layout/Errors.h"
#include "layout/Variable.h"

namespace layout {

// An incremental Cassowary solver: a simplex tableau kept optimal as
// constraints come and go, with lexicographic (symbolic) weights for the
// strengths below required.
//
// Values are written into the variables only by `updateVariables()`; every
// other call just keeps the tableau solved. Not thread-safe: one thread (the
// main thread, for views) uses a solver at a time.
//
// When a call throws, the solver is as it was before the call. A moved-from
// solver may only be destroyed or assigned to.
class Solver {
public:
    Solver();
    ~Solver();
    Solver(Solver&&) noexcept;
    Solver& operator=(Solver&&) noexcept;
    Solver(const Solver&) = delete;
    Solver& operator=(const Solver&) = delete;

    // Adds `c` and re-solves.
    // Throws DuplicateConstraint when `c` is already in this solver, and
    // UnsatisfiableConstraint when `c` is required and cannot hold together
    // with the required constraints already here (the exception lists them;
    // `c` is not added).
    void addConstraint(const Constraint& c);

    // Removes `c` and re-solves. Throws UnknownConstraint when `c` is not in
    // this solver (edit constraints are removed with removeEditVariable).
    void removeConstraint(const Constraint& c);

    bool hasConstraint(const Constraint& c) const;

    // Changes `c`'s constant (see Constraint::constant) without rebuilding the
    // tableau, and re-solves from the current solution; when that repair
    // gets stuck, the tableau is built afresh from every constraint with
    // the new constant (rare, and as dear as building the layout once).
    // Throws std::invalid_argument when `constant` is not finite,
    // UnknownConstraint when `c` is not in this solver, and
    // UnsatisfiableConstraint when `c` is required and the new constant
    // contradicts other required constraints (the constant is then kept as
    // it was).
    void setConstant(const Constraint& c, double constant);

    // Makes `v` an edit variable: a constraint `v == suggested value` at
    // `strength`, starting at v's current value, so adding it moves nothing.
    // Throws DuplicateEditVariable when `v` already is one here, and
    // BadRequiredStrength when `strength` is required.
    void addEditVariable(const Variable& v, Strength strength);

    // Throws UnknownEditVariable when `v` is not an edit variable here.
    void removeEditVariable(const Variable& v);

    bool hasEditVariable(const Variable& v) const;

    // Asks for `v == value` at the edit's strength and re-solves (dual
    // simplex from the current solution). Throws UnknownEditVariable when `v`
    // is not an edit variable here, std::invalid_argument when `value` is not
    // finite.
    void suggestValue(const Variable& v, double value);

    // Writes the current solution into every variable this solver knows.
    void updateVariables();

    // Forgets every constraint and edit variable. Variables keep their values.
    void reset();

private:
    struct Impl;

    // The fallback of setConstant and suggestValue: a fresh tableau of every
    // constraint, `changed` with `constant`, or with `old` (and
    // UnsatisfiableConstraint thrown) when it is required and no longer fits.
    void rebuildWithConstant(const Constraint& changed, double constant, double old);

    std::unique_ptr<Impl> impl_;
};

}  // namespace layout
