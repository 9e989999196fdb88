/*
 * Builds the solver errors' message texts and stores the constraints or variables concerned, so a
 * handler can inspect them as well as print them.
 */
#include "layout/Errors.h"

namespace layout {

// The base class is initialised before the members, so the message reads `c` before it is moved
// from. The other constructors here rely on the same order.
DuplicateConstraint::DuplicateConstraint(Constraint c)
    : Error("layout: constraint already added: " + c.toString()), constraint_(std::move(c)) {}

UnknownConstraint::UnknownConstraint(Constraint c)
    : Error("layout: constraint not in this solver: " + c.toString()), constraint_(std::move(c)) {}

namespace {
// Conflicts follow one per indented line; with none, the text ends after the constraint itself.
std::string unsatisfiableLayoutMessage(const Constraint& c, const std::vector<Constraint>& conflicts) {
    std::string text = "layout: unsatisfiable constraint: " + c.toString();
    if (!conflicts.empty()) {
        text += "; conflicts with:";
        for (const Constraint& other : conflicts) text += "\n  " + other.toString();
    }
    return text;
}

// An unnamed variable with id 7 becomes "v7", the same form Constraint::toString prints, so
// messages agree.
std::string layoutVariableName(const Variable& v) {
    if (!v.name().empty()) return v.name();
    std::string name = "v";
    name += std::to_string(v.id());
    return name;
}
}  // namespace

UnsatisfiableConstraint::UnsatisfiableConstraint(Constraint c, std::vector<Constraint> conflicts)
    : Error(unsatisfiableLayoutMessage(c, conflicts)), constraint_(std::move(c)), conflicts_(std::move(conflicts)) {}

DuplicateEditVariable::DuplicateEditVariable(Variable v)
    : Error("layout: already an edit variable: " + layoutVariableName(v)), variable_(std::move(v)) {}

UnknownEditVariable::UnknownEditVariable(Variable v)
    : Error("layout: not an edit variable: " + layoutVariableName(v)), variable_(std::move(v)) {}

BadRequiredStrength::BadRequiredStrength(Variable v)
    : Error("layout: an edit variable cannot be required: " + layoutVariableName(v)), variable_(std::move(v)) {}

}  // namespace layout
