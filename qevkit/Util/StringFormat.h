#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/Locale.h"

namespace qev {

// One argument of a printf-style text: it knows its own kind, so the
// formatter can check each placeholder against it instead of trusting the
// format text.
class FormatArgument {
public:
    using Storage = std::variant<std::string, std::int64_t, std::uint64_t, double, bool>;

    FormatArgument(std::string value) : value_(std::move(value)) {}
    FormatArgument(std::string_view value) : value_(std::string(value)) {}
    FormatArgument(const char* value) : value_(std::string(value ? value : "")) {}
    FormatArgument(bool value) : value_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) FormatArgument(T value) {
        if constexpr (std::is_signed_v<T>) {
            value_ = static_cast<std::int64_t>(value);
        } else {
            value_ = static_cast<std::uint64_t>(value);
        }
    }
    FormatArgument(double value) : value_(value) {}
    FormatArgument(float value) : value_(static_cast<double>(value)) {}

    const Storage& value() const { return value_; }
    // The text an object placeholder (%@) shows: the text itself, a number
    // in its shortest exact decimal form, a Boolean as 1 or 0.
    std::string description() const;

    friend bool operator==(const FormatArgument&, const FormatArgument&) = default;

private:
    Storage value_;
};

using FormatArguments = std::vector<FormatArgument>;

// Fills a printf-style text (as localisation tables hold them) with
// arguments, without ever handing the text to printf.
//
// Placeholders: %@ (any argument, as its description), %s (text; other
// kinds as their description), %d %i %u %x %X %o %c (whole numbers and
// Booleans), %f %F %e %E %g %G %a %A (numbers), %% (a percent sign), with
// flags (- + space # 0 '), a width, a precision, length modifiers (read and
// ignored: the argument knows its size) and positions (%1$@, %2$d).
// Placeholders without a position take the arguments in order.
//
// A placeholder that cannot be filled stays in the text as written, and its
// kind is reported once per call through the Logger (never the arguments):
// a missing argument (the formatter never reads past the list), an
// argument of the wrong kind (text for %d), an unknown or unsafe conversion
// (%n, %p, %*d) or a width or precision above 4096. Extra arguments are
// ignored.
//
// With a locale, decimal numbers (%d %i %u %f %F without flags or width) are
// written by the locale's number formatter, with its grouping and decimal
// separator; other floating conversions take the locale's decimal
// separator. Without one, numbers are written as in the C locale.
class StringFormat {
public:
    static std::string format(std::string_view format, const FormatArguments& arguments,
                              const std::optional<foundation::Locale>& locale = std::nullopt);
};

}  // namespace qev
