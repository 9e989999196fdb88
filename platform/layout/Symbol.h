#pragma once

#include <cstdint>

namespace layout {

// A column of the solver's tableau. Solver internals; views never see one.
//
//  external  a Variable; unrestricted in sign.
//  slack     turns an inequality into an equation; >= 0.
//  error     how far a non-required constraint is from holding; >= 0, and
//            weighted in the objective by the constraint's priority.
//  dummy     marks a required equation so it can be found again (removal,
//            constant changes, conflict reports); always 0, never pivoted in.
//
// Ids are small integers handed out by the solver and reused after a symbol
// leaves the tableau, so tables indexed by id stay dense.
class Symbol {
public:
    enum class Kind : std::uint8_t { invalid, external, slack, error, dummy };

    constexpr Symbol() = default;
    constexpr Symbol(std::uint32_t id, Kind kind) : id_(id), kind_(kind) {}

    constexpr std::uint32_t id() const { return id_; }
    constexpr Kind kind() const { return kind_; }

    constexpr bool valid() const { return kind_ != Kind::invalid; }
    constexpr bool isExternal() const { return kind_ == Kind::external; }
    constexpr bool isDummy() const { return kind_ == Kind::dummy; }
    // Restricted symbols are >= 0; only externals are free.
    constexpr bool isRestricted() const { return kind_ != Kind::external; }
    // May enter the basis in a simplex pivot.
    constexpr bool isPivotable() const { return kind_ == Kind::slack || kind_ == Kind::error; }

    friend constexpr bool operator==(Symbol a, Symbol b) { return a.id_ == b.id_; }
    friend constexpr bool operator<(Symbol a, Symbol b) { return a.id_ < b.id_; }

private:
    std::uint32_t id_ = 0;
    Kind kind_ = Kind::invalid;
};

}  // namespace layout
