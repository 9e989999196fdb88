#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/Expression.h"
#include "layout/Strength.h"

namespace layout {

class Solver;

enum class Relation { lessOrEqual, equal, greaterOrEqual };

// A linear relation between two expressions with a strength, built with
// `==`, `>=`, `<=` and `|`:
//
//     layout::Constraint c = (x == y + 10) | layout::strength::medium;
//
// A cheap handle with identity: copies are the same constraint (`sameAs`),
// and a solver knows a constraint by that identity. `c | strength` makes a new
// constraint (a new identity) with the same relation.
//
// The constraint is kept as `Σ coefficient·variable  relation  constant`, every
// variable moved to the left in the order written and terms of one variable
// added up: `x == y + 10` reads `x - y == 10`, and its `constant()` is 10.
class Constraint {
public:
    // `lhs relation rhs`. Throws std::invalid_argument when a coefficient or
    // the constant is not finite.
    Constraint(const Expression& lhs, Relation relation, const Expression& rhs,
               Strength strength = layout::strength::required);

    // The same relation with another strength; a new constraint.
    Constraint(const Constraint& other, Strength strength);

    const TermList& terms() const { return data_->terms; }
    Relation relation() const { return data_->relation; }
    Strength strength() const { return data_->strength; }

    // The right-hand side in the reading above. `Solver::setConstant` changes
    // it; every copy of the handle sees the change.
    double constant() const { return data_->constant; }

    // `Σ terms - constant`: the relation holds when this compares to 0 as
    // `relation()` says.
    Expression expression() const;

    // How far the relation is from holding at the variables' current values
    // (0 when it holds).
    double violation() const;

    std::uint64_t id() const { return data_->id; }
    bool sameAs(const Constraint& other) const { return data_ == other.data_; }

    // "x - y == 10 | required", with the variables' names; for messages.
    std::string toString() const;

private:
    friend class Solver;

    struct Data {
        TermList terms;
        double constant = 0.0;
        Relation relation = Relation::equal;
        Strength strength = layout::strength::required;
        std::uint64_t id = 0;
    };
    std::shared_ptr<Data> data_;
};

Constraint operator==(const Expression& lhs, const Expression& rhs);
Constraint operator<=(const Expression& lhs, const Expression& rhs);
Constraint operator>=(const Expression& lhs, const Expression& rhs);

// A new constraint with the same relation and another strength. The double
// form takes a priority; it throws std::invalid_argument outside [1, 1000].
Constraint operator|(const Constraint& c, Strength s);
Constraint operator|(const Constraint& c, double priority);

}  // namespace layout

template <>
struct std::hash<layout::Constraint> {
    std::size_t operator()(const layout::Constraint& c) const noexcept { return std::hash<std::uint64_t>{}(c.id()); }
};
