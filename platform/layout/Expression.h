/*
 * Collects terms and a constant as ordinary arithmetic is written, ready to be compared into a
 * Constraint. The compound operators do the work on the stored list; the free operators convert
 * their operands to Expression and end up in those. Nothing is merged or checked for finiteness
 * along the way, as the Constraint constructor does both.
 */
#pragma once

#include <vector>

#include "layout/Term.h"
#include "layout/TermList.h"

namespace layout {

// `Σ coefficient·variable + constant`, written with ordinary operators:
// `x + 2 * y - 10`. Terms are kept as written (a variable may appear more than
// once); the solver adds them up when a constraint is built.
class Expression {
public:
    // Being implicit lets a bare number stand on either side of a relation, as in x == 10, where
    // it becomes an expression without terms.
    Expression(double constant = 0.0) : constant_(constant) {}    // NOLINT: implicit by design
    Expression(const Variable& v) { terms_.push_back(Term(v)); }  // NOLINT
    Expression(const Term& t) { terms_.push_back(t); }            // NOLINT
    Expression(TermList terms, double constant = 0.0) : terms_(std::move(terms)), constant_(constant) {}

    const TermList& terms() const { return terms_; }
    double constant() const { return constant_; }

    // The expression evaluated at the variables' current values.
    double value() const {
        // Repeated variables need no merging here: x + x at x = 4 adds 4 twice and gives 8.
        double v = constant_;
        for (const Term& t : terms_) v += t.value();
        return v;
    }

    // Appends without looking for an earlier term of the same variable, so the order written
    // survives for messages and x + x keeps two terms.
    Expression& operator+=(const Expression& other) {
        terms_.reserve(terms_.size() + other.terms_.size());
        for (const Term& t : other.terms_) terms_.push_back(t);
        constant_ += other.constant_;
        return *this;
    }
    // Negates a copy of `other`, which is left unchanged, then appends it; x - x therefore holds
    // two opposite terms until a constraint is built.
    Expression& operator-=(const Expression& other) { return *this += other * -1.0; }
    // The constant scales along with the terms: (x + 3) * 2 becomes 2*x + 6.
    Expression& operator*=(double c) {
        for (Term& t : terms_) t.coefficient *= c;
        constant_ *= c;
        return *this;
    }

    // The expression is taken by value, so the caller's operand keeps its coefficients. The factor
    // is a plain number, which keeps the result linear.
    friend Expression operator*(Expression e, double c) { return e *= c; }
    friend Expression operator*(double c, Expression e) { return e *= c; }
    // A zero divisor raises nothing here; it leaves infinite or NaN values, which the Constraint
    // constructor rejects with std::invalid_argument.
    friend Expression operator/(Expression e, double d) { return e *= 1.0 / d; }
    friend Expression operator-(Expression e) { return e *= -1.0; }

private:
    TermList terms_;
    double constant_ = 0.0;
};

// Sums and differences of any mix of variables, terms, expressions and numbers.
// Each side converts to an Expression; the overloads below spell out the
// combinations a plain template would miss (double + Variable and the like).
inline Expression operator+(Expression a, const Expression& b) {
    // `a` is the function's own copy, so appending to it does not touch the caller's left operand.
    return a += b;
}
inline Expression operator-(Expression a, const Expression& b) {
    return a -= b;
}

inline Expression operator+(const Variable& a, const Variable& b) {
    return Expression(a) + Expression(b);
}
inline Expression operator+(const Variable& a, const Term& b) {
    return Expression(a) + Expression(b);
}
inline Expression operator+(const Term& a, const Variable& b) {
    return Expression(a) + Expression(b);
}
inline Expression operator+(const Term& a, const Term& b) {
    return Expression(a) + Expression(b);
}
// The number becomes an expression holding just a constant, so x + 10 ends with one term and
// constant 10.
inline Expression operator+(const Variable& a, double b) {
    return Expression(a) + Expression(b);
}
inline Expression operator+(double a, const Variable& b) {
    return Expression(a) + Expression(b);
}
inline Expression operator+(const Term& a, double b) {
    return Expression(a) + Expression(b);
}
inline Expression operator+(double a, const Term& b) {
    return Expression(a) + Expression(b);
}
inline Expression operator+(const Expression& a, const Variable& b) {
    return a + Expression(b);
}
inline Expression operator+(const Expression& a, const Term& b) {
    return a + Expression(b);
}
inline Expression operator+(const Expression& a, double b) {
    return a + Expression(b);
}
inline Expression operator+(double a, const Expression& b) {
    return Expression(a) + b;
}

inline Expression operator-(const Variable& a, const Variable& b) {
    return Expression(a) - Expression(b);
}
inline Expression operator-(const Variable& a, const Term& b) {
    return Expression(a) - Expression(b);
}
inline Expression operator-(const Term& a, const Variable& b) {
    return Expression(a) - Expression(b);
}
inline Expression operator-(const Term& a, const Term& b) {
    return Expression(a) - Expression(b);
}
inline Expression operator-(const Variable& a, double b) {
    return Expression(a) - Expression(b);
}
// Operand order matters in the subtractions: 10 - x keeps constant 10 and gets the term -x.
inline Expression operator-(double a, const Variable& b) {
    return Expression(a) - Expression(b);
}
inline Expression operator-(const Term& a, double b) {
    return Expression(a) - Expression(b);
}
inline Expression operator-(double a, const Term& b) {
    return Expression(a) - Expression(b);
}
inline Expression operator-(const Expression& a, const Variable& b) {
    return a - Expression(b);
}
inline Expression operator-(const Expression& a, const Term& b) {
    return a - Expression(b);
}
inline Expression operator-(const Expression& a, double b) {
    return a - Expression(b);
}
// The minus reaches the constant inside `b` too: 5 - (x + 2) gives -x + 3.
inline Expression operator-(double a, const Expression& b) {
    return Expression(a) - b;
}

}  // namespace layout
