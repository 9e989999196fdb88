/*
 * Builds single summands from variables, numbers and other terms. The operators return a new Term
 * and leave their operands alone; its variable is a handle to shared storage, so value() follows
 * what the solver last wrote.
 */
#pragma once

#include "layout/Variable.h"

namespace layout {

// `coefficient * variable`, one summand of an expression.
struct Term {
    Term(Variable v, double c = 1.0) : variable(std::move(v)), coefficient(c) {}  // NOLINT: implicit by design

    double value() const { return coefficient * variable.value(); }

    Variable variable;
    double coefficient;
};

inline Term operator*(const Variable& v, double c) {
    return Term(v, c);
}
inline Term operator*(double c, const Variable& v) {
    return Term(v, c);
}
// Stored as a reciprocal factor: `v / 4` becomes a term with coefficient 0.25.
inline Term operator/(const Variable& v, double d) {
    return Term(v, 1.0 / d);
}
inline Term operator-(const Variable& v) {
    return Term(v, -1.0);
}

inline Term operator*(const Term& t, double c) {
    return Term(t.variable, t.coefficient * c);
}
inline Term operator*(double c, const Term& t) {
    return t * c;
}
inline Term operator/(const Term& t, double d) {
    return Term(t.variable, t.coefficient / d);
}
inline Term operator-(const Term& t) {
    return t * -1.0;
}

}  // namespace layout
