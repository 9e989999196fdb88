#include "layout/Constraint.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <unordered_map>

namespace layout {

namespace {

std::uint64_t nextLayoutConstraintId() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Adds up the terms of each variable, keeping first-appearance order so that
// messages read as written, and drops terms that cancel.
std::vector<Term> combinedLayoutTerms(const std::vector<Term>& terms) {
    std::vector<Term> out;
    std::unordered_map<std::uint64_t, std::size_t> index;
    for (const Term& t : terms) {
        if (!std::isfinite(t.coefficient)) {
            throw std::invalid_argument("layout::Constraint: coefficient of " + t.variable.name() + " is not finite");
        }
        auto [it, inserted] = index.emplace(t.variable.id(), out.size());
        if (inserted) {
            out.push_back(t);
        } else {
            out[it->second].coefficient += t.coefficient;
        }
    }
    std::erase_if(out, [](const Term& t) { return t.coefficient == 0.0; });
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
    Expression difference = lhs - rhs;
    if (!std::isfinite(difference.constant())) {
        throw std::invalid_argument("layout::Constraint: constant is not finite");
    }
    data_->terms = combinedLayoutTerms(difference.terms());
    data_->constant = -difference.constant();
    data_->relation = relation;
    data_->strength = strength;
    data_->id = nextLayoutConstraintId();
}

Constraint::Constraint(const Constraint& other, Strength strength) : data_(std::make_shared<Data>(*other.data_)) {
    data_->strength = strength;
    data_->id = nextLayoutConstraintId();
}

Expression Constraint::expression() const {
    return Expression(data_->terms, -data_->constant);
}

double Constraint::violation() const {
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
        if (std::abs(c) != 1.0) out << std::abs(c) << "*";
        if (t.variable.name().empty()) {
            out << "v" << t.variable.id();
        } else {
            out << t.variable.name();
        }
        first = false;
    }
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
