#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace flow {

// "Nothing to do": a stepper whose initial step is a NoneStep starts with
// nothing, and a NoneStep emitted on a steps relay, or produced by a flow's
// adapt, never reaches `navigate`. A default-constructed Step holds one.
struct NoneStep {
    std::string caseName() const { return "none"; }
};

namespace detail {

// The unqualified, demangled name of a type ("TransferStep" for
// qev::TransferStep).
std::string unqualifiedTypeName(const std::type_info& type);

template <class T>
std::string stepCaseName(const T& value) {
    if constexpr (requires {
                      { value.caseName() } -> std::convertible_to<std::string>;
                  }) {
        return std::string(value.caseName());
    } else {
        return unqualifiedTypeName(typeid(T));
    }
}

}  // namespace detail

// A navigation step of any type. Each journey keeps its own step type (an
// enumeration-like class with a `caseName()`); a Step carries one value of
// any of them, so one relay, one stepper or one flow takes them all, and a
// flow finds its own with a type test:
//
//     if (auto s = step.as<TransferStep>()) { switch (s->kind()) ... }
//
// Copies share the (immutable) value, so a Step is cheap to copy and safe
// to hand between threads.
class Step {
public:
    // A NoneStep.
    Step();

    template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, Step>) Step(T&& value)  // NOLINT: implicit on purpose
        : box_(std::make_shared<const Holder<std::remove_cvref_t<T>>>(std::forward<T>(value))) {}

    // True when the value's type is exactly T.
    template <class T>
    bool is() const {
        return box_->type() == typeid(T);
    }

    // The value when its type is exactly T, else null. The pointer lives as
    // long as this Step or any copy of it.
    template <class T>
    const T* as() const {
        if (!is<T>()) return nullptr;
        return &static_cast<const Holder<T>&>(*box_).value;
    }

    bool isNone() const { return is<NoneStep>(); }

    const std::type_info& type() const { return box_->type(); }
    // The unqualified type name, e.g. "TransferStep".
    std::string typeName() const;
    // The value's `caseName()`, or its type name when it has none.
    std::string caseName() const { return box_->caseName(); }
    // "TransferStep.guide", for logs.
    std::string description() const;

private:
    struct Box {
        virtual ~Box() = default;
        virtual const std::type_info& type() const = 0;
        virtual std::string caseName() const = 0;
    };
    template <class T>
    struct Holder final : Box {
        template <class U>
        explicit Holder(U&& v) : value(std::forward<U>(v)) {}
        const std::type_info& type() const override { return typeid(T); }
        std::string caseName() const override { return detail::stepCaseName(value); }
        T value;
    };

    std::shared_ptr<const Box> box_;
};

}  // namespace flow
