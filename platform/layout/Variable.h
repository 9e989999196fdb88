#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace layout {

// A quantity the solver finds a value for (a view's left edge, a width).
//
// A cheap handle: copies share one name and one value, so a view can keep its
// anchors' variables while the solver writes results into the same storage.
// Two handles are the same variable when `id()` is equal; `==` is not
// comparison here, it builds a constraint (see Constraint.h).
class Variable {
public:
    // A fresh variable with value 0.
    Variable();
    explicit Variable(std::string name);

    const std::string& name() const { return data_->name; }
    void setName(std::string name) { data_->name = std::move(name); }

    // The value the solver last wrote (`Solver::updateVariables`), or what
    // was set by hand. Every copy of the handle sees the same value.
    double value() const { return data_->value; }
    void setValue(double value) { data_->value = value; }

    // Unique for the life of the process; stable ordering and hashing.
    std::uint64_t id() const { return data_->id; }
    bool sameAs(const Variable& other) const { return data_ == other.data_; }

private:
    struct Data {
        std::string name;
        double value = 0.0;
        std::uint64_t id = 0;
    };
    std::shared_ptr<Data> data_;
};

}  // namespace layout

template <>
struct std::hash<layout::Variable> {
    std::size_t operator()(const layout::Variable& v) const noexcept { return std::hash<std::uint64_t>{}(v.id()); }
};
