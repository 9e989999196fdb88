#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <variant>

namespace qev {

// A number that keeps its kind (Boolean, 16/32/64-bit signed or unsigned
// integer, float, double), as the formatters receive it.
class NumberValue {
public:
    using Storage = std::variant<bool, std::int16_t, std::int32_t, std::int64_t, std::uint16_t, std::uint32_t,
                                 std::uint64_t, float, double>;

    explicit NumberValue(bool value) : value_(value) {}
    explicit NumberValue(std::int16_t value) : value_(value) {}
    explicit NumberValue(std::int32_t value) : value_(value) {}
    explicit NumberValue(std::int64_t value) : value_(value) {}
    explicit NumberValue(std::uint16_t value) : value_(value) {}
    explicit NumberValue(std::uint32_t value) : value_(value) {}
    explicit NumberValue(std::uint64_t value) : value_(value) {}
    explicit NumberValue(float value) : value_(value) {}
    explicit NumberValue(double value) : value_(value) {}

    const Storage& value() const { return value_; }

    // The value as a double. A float is taken at its shortest decimal form
    // (0.1f reads 0.1, not 0.100000001490116), as its own description shows.
    double doubleValue() const;
    // The value as a double only when a double holds it exactly (a 64-bit
    // integer past 2^53 may not); NaN has no exact double.
    std::optional<double> exactDoubleValue() const;
    // A whole number's own value, when it is one (Booleans as 0 and 1).
    std::optional<std::int64_t> signedValue() const;
    std::optional<std::uint64_t> unsignedValue() const;

    friend bool operator==(const NumberValue&, const NumberValue&) = default;

private:
    Storage value_;
};

// The number types that can be formatted: Booleans, integers of 16 bits and
// more, float and double (CGFloat is double here). 8-bit integers and
// character types are not numbers to format.
template <typename T>
concept NumberFormatProvider = std::same_as<T, bool> || std::same_as<T, float> || std::same_as<T, double> ||
    (std::integral<T> && sizeof(T) >= 2 && sizeof(T) <= 8 && !std::same_as<T, char16_t> && !std::same_as<T, char32_t> &&
     !std::same_as<T, wchar_t> && !std::same_as<T, char8_t>);

// The value boxed as a number of its own kind.
template <NumberFormatProvider T>
NumberValue formatNumber(T value) {
    if constexpr (std::same_as<T, bool> || std::floating_point<T>) {
        return NumberValue(value);
    } else if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 2)
            return NumberValue(static_cast<std::int16_t>(value));
        else if constexpr (sizeof(T) == 4)
            return NumberValue(static_cast<std::int32_t>(value));
        else
            return NumberValue(static_cast<std::int64_t>(value));
    } else {
        if constexpr (sizeof(T) == 2)
            return NumberValue(static_cast<std::uint16_t>(value));
        else if constexpr (sizeof(T) == 4)
            return NumberValue(static_cast<std::uint32_t>(value));
        else
            return NumberValue(static_cast<std::uint64_t>(value));
    }
}

}  // namespace qev
