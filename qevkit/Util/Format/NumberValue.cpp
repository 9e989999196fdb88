/*
 * Converts a number held as one of several C++ types to a double or a 64-bit integer, choosing the
 * conversion for the stored type at compile time. The plain double conversion may round, while the
 * others return nothing for values they cannot represent.
 */
#include "Util/Format/NumberValue.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qev {

double NumberValue::doubleValue() const {
    return std::visit(
        [](auto v) -> double {
            using T = decltype(v);
            if constexpr (std::same_as<T, float>) {
                if (!std::isfinite(v)) return static_cast<double>(v);
                char buffer[32];
                // Goes through the shortest text that identifies the float: 0.1f becomes "0.1" and
                // then the double 0.1, where a direct cast would give 0.10000000149011612.
                // to_chars writes no terminator, hence the string built for strtod.
                auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
                return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
            } else {
                return static_cast<double>(v);
            }
        },
        value_);
}

std::optional<double> NumberValue::exactDoubleValue() const {
    return std::visit(
        [](auto v) -> std::optional<double> {
            using T = decltype(v);
            if constexpr (std::floating_point<T>) {
                // Only NaN is refused; infinities pass. A float is widened directly here, so 0.1f
                // keeps its binary value, unlike in doubleValue.
                if (std::isnan(v)) return std::nullopt;
                return static_cast<double>(v);
            } else if constexpr (std::same_as<T, bool>) {
                return v ? 1.0 : 0.0;
            } else if constexpr (sizeof(T) <= 4) {
                return static_cast<double>(v);
            } else {
                // 2^63 and 2^64 round-trip as doubles but not as integers.
                double d = static_cast<double>(v);
                constexpr double limit = std::is_signed_v<T> ? 9223372036854775808.0 : 18446744073709551616.0;
                // The limit test must run first, since casting 2^63 back to a signed 64-bit
                // integer is undefined; INT64_MAX rounds up to exactly that. The round trip
                // catches the rest: 2^53 + 1 comes back as 2^53 and is refused.
                if (d >= limit || static_cast<T>(d) != v) return std::nullopt;
                return d;
            }
        },
        value_);
}

std::optional<std::int64_t> NumberValue::signedValue() const {
    return std::visit(
        [](auto v) -> std::optional<std::int64_t> {
            using T = decltype(v);
            if constexpr (std::floating_point<T>) {
                return std::nullopt;
            } else if constexpr (std::same_as<T, std::uint64_t>) {
                if (v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
                return static_cast<std::int64_t>(v);
            } else {
                return static_cast<std::int64_t>(v);
            }
        },
        value_);
}

std::optional<std::uint64_t> NumberValue::unsignedValue() const {
    // Read directly because signedValue refuses anything above INT64_MAX; other types go through
    // it, and negatives are turned away.
    if (auto u = std::get_if<std::uint64_t>(&value_)) return *u;
    auto s = signedValue();
    if (!s || *s < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*s);
}

}  // namespace qev
