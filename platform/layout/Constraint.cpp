/*
 * Turns two expressions and a relation into one normal form, with variables gathered on the left
 * and a single number on the right. The constructor checks the constants, merges the terms and
 * stamps a fresh id; the comparison operators feed it, and the `|` operators copy its result under
 * another strength. Evaluation and printing both read that stored form, so the sign convention set
 * in the constructor must match the one undone in expression().
 */
#include "layout/Constraint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace layout {

namespace {

// Counting starts at 1, so 0 stays the mark of a Data not yet numbered. Relaxed order is enough
// because ids need to be distinct, not to order other memory.
std::uint64_t nextLayoutConstraintId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// `lhs - rhs` with the terms of each variable added up, keeping
// first-appearance order so that messages read as written, and without the
// terms that cancel. Expressions are short, so a linear search finds a
// variable's earlier term; a long one gets an index.
TermList combinedLayoutTerms(const TermList& lhs, const TermList& rhs) {
    TermList out;
    const std::size_t total = lhs.size() + rhs.size();
    out.reserve(total);
    constexpr std::size_t kLinearSearchUpTo = 16;
    // Maps a variable's id to its position in `out`. The positions stay valid because nothing is
    // erased until both sides have been added.
    std::unordered_map<std::uint64_t, std::size_t> index;
    auto add = [&](const Term& t, double sign) {
        if (!std::isfinite(t.coefficient)) {
            throw std::invalid_argument("layout::Constraint: coefficient of " + t.variable.name() + " is not finite");
        }
        const double coefficient = t.coefficient * sign;
        std::size_t at = out.size();
        if (total <= kLinearSearchUpTo) {
            for (std::size_t i = 0; i < out.size(); ++i) {
                if (out[i].variable.sameAs(t.variable)) {
                    at = i;
                    break;
                }
            }
        } else if (auto [it, inserted] = index.emplace(t.variable.id(), out.size()); !inserted) {
            at = it->second;
        }
        // `at` still equals the size when no earlier term was found, whichever search ran.
        if (at == out.size()) {
            out.push_back(Term(t.variable, coefficient));
        } else {
            out[at].coefficient += coefficient;
        }
    };
    for (const Term& t : lhs) add(t, 1.0);
    for (const Term& t : rhs) add(t, -1.0);
    // The test is exact: x - x vanishes, while 0.1*x + 0.2*x - 0.3*x leaves a term of about
    // 5.6e-17.
    out.eraseIf([](const Term& t) { return t.coefficient == 0.0; });
    return out;
}

const char* relationText(Relation r) {
    switch (r) {
        case Relation::lessOrEqual:
            return "<=";
        case Relation::equal:
            return "==";
        case Relation::greaterOrEqual:
            return ">=";
    }
    return "?";
}

}  // namespace

Constraint::Constraint(const Expression& lhs, Relation relation, const Expression& rhs, Strength strength)
    : data_(std::make_shared<Data>()) {
    const double difference = lhs.constant() - rhs.constant();
    // Testing the difference covers both sides at once, since infinity minus infinity is NaN.
    if (!std::isfinite(difference)) {
        throw std::invalid_argument("layout::Constraint: constant is not finite");
    }
    data_->terms = combinedLayoutTerms(lhs.terms(), rhs.terms());
    // Moving the constants to the right flips their sign: x + 3 <= 2*x + 5 has difference -2 and
    // is stored as -x <= 2.
    data_->constant = -difference;
    data_->relation = relation;
    data_->strength = strength;
    data_->id = nextLayoutConstraintId();
}

// Copies the Data rather than sharing it, so a later change to one constraint's constant does not
// reach the other.
Constraint::Constraint(const Constraint& other, Strength strength) : data_(std::make_shared<Data>(*other.data_)) {
    data_->strength = strength;
    data_->id = nextLayoutConstraintId();
}

Expression Constraint::expression() const {
    return Expression(data_->terms, -data_->constant);
}

double Constraint::violation() const {
    // For x - y == 10 with x = 25 and y = 10 this is 5: a violation of 5 for == and <=, none for
    // >=.
    double v = expression().value();
    switch (data_->relation) {
        case Relation::lessOrEqual:
            return std::max(v, 0.0);
        case Relation::equal:
            return std::abs(v);
        case Relation::greaterOrEqual:
            return std::max(-v, 0.0);
    }
    return 0.0;
}

std::string Constraint::toString() const {
    std::ostringstream out;
    bool first = true;
    for (const Term& t : data_->terms) {
        double c = t.coefficient;
        if (first) {
            if (c < 0) out << "-";
        } else {
            out << (c < 0 ? " - " : " + ");
        }
        // The sign is already written, so the magnitude follows, and a factor of 1 is left out: -1
        // and 2 give "-x + 2*y".
        if (std::abs(c) != 1.0) out << std::abs(c) << "*";
        if (t.variable.name().empty()) {
            out << "v" << t.variable.id();
        } else {
            out << t.variable.name();
        }
        first = false;
    }
    // No terms are left when all cancelled or none were given, so 0 == 1 prints as "0 == 1 |
    // required".
    if (first) out << "0";
    out << " " << relationText(data_->relation) << " " << data_->constant << " | ";
    if (data_->strength.isRequired()) {
        out << "required";
    } else {
        out << data_->strength.priority();
    }
    return out.str();
}

Constraint operator==(const Expression& lhs, const Expression& rhs) {
    return Constraint(lhs, Relation::equal, rhs);
}
Constraint operator<=(const Expression& lhs, const Expression& rhs) {
    return Constraint(lhs, Relation::lessOrEqual, rhs);
}
Constraint operator>=(const Expression& lhs, const Expression& rhs) {
    return Constraint(lhs, Relation::greaterOrEqual, rhs);
}

Constraint operator|(const Constraint& c, Strength s) {
    return Constraint(c, s);
}
Constraint operator|(const Constraint& c, double priority) {
    return Constraint(c, Strength(priority));
}

}  // namespace layout
