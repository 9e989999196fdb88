#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "layout/Constraint.h"
#include "layout/Variable.h"

namespace layout {

// Everything the solver throws derives from this. When one of these is
// thrown the solver is unchanged and stays usable.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DuplicateConstraint : public Error {
public:
    explicit DuplicateConstraint(Constraint c);
    const Constraint& constraint() const { return constraint_; }

private:
    Constraint constraint_;
};

class UnknownConstraint : public Error {
public:
    explicit UnknownConstraint(Constraint c);
    const Constraint& constraint() const { return constraint_; }

private:
    Constraint constraint_;
};

// A required constraint that cannot hold together with the required
// constraints already in the solver. `conflicts()` are those it contradicts:
// the required constraints (not including `constraint()` itself) whose
// combination with it has no solution. Empty when the constraint contradicts
// itself (`0 == 1`).
class UnsatisfiableConstraint : public Error {
public:
    UnsatisfiableConstraint(Constraint c, std::vector<Constraint> conflicts);
    const Constraint& constraint() const { return constraint_; }
    const std::vector<Constraint>& conflicts() const { return conflicts_; }

private:
    Constraint constraint_;
    std::vector<Constraint> conflicts_;
};

class DuplicateEditVariable : public Error {
public:
    explicit DuplicateEditVariable(Variable v);
    const Variable& variable() const { return variable_; }

private:
    Variable variable_;
};

class UnknownEditVariable : public Error {
public:
    explicit UnknownEditVariable(Variable v);
    const Variable& variable() const { return variable_; }

private:
    Variable variable_;
};

// An edit variable must be able to give way, so its strength cannot be
// required.
class BadRequiredStrength : public Error {
public:
    explicit BadRequiredStrength(Variable v);
    const Variable& variable() const { return variable_; }

private:
    Variable variable_;
};

}  // namespace layout
