#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "foundation/Locale.h"

namespace foundation {

// Numbers as text for a locale, over ICU: plain, decimal, currency, percent,
// spelled out and ordinal. Digits, separators, symbols and words are ICU's
// (CLDR) for the locale. A new formatter has no style, the current locale,
// and the style's own fraction digits and grouping.
//
// Thread safe: every call takes the formatter's lock (the ICU objects behind
// it are not thread safe, so they are never shared unguarded).
class NumberFormatter {
public:
    enum class Style {
        none,  // whole number, no grouping
        decimal,
        currency,
        percent,   // 0.25 gives "25%"
        spellOut,  // words; fraction and grouping settings do not apply
        ordinal,   // "3rd"; whole numbers only
    };

    NumberFormatter();
    ~NumberFormatter();
    NumberFormatter(const NumberFormatter&) = delete;
    NumberFormatter& operator=(const NumberFormatter&) = delete;

    Style numberStyle() const;
    void setNumberStyle(Style style);

    Locale locale() const;
    void setLocale(const Locale& locale);

    // Fraction digits: unset means the style's own (currency: the currency's
    // digits). Setting a maximum below the minimum lowers the minimum, and
    // the other way round.
    std::optional<int> minimumFractionDigits() const;
    void setMinimumFractionDigits(std::optional<int> digits);
    std::optional<int> maximumFractionDigits() const;
    void setMaximumFractionDigits(std::optional<int> digits);

    // Unset means the style's own (grouped for decimal and currency).
    std::optional<bool> usesGroupingSeparator() const;
    void setUsesGroupingSeparator(std::optional<bool> uses);

    // An ISO 4217 code ("KRW"); empty means the locale's currency. Reading
    // gives the code in effect.
    std::string currencyCode() const;
    void setCurrencyCode(std::string code);

    // Replaces the symbol the currency has in the locale; nullopt restores it.
    // Reading gives the symbol in effect.
    std::string currencySymbol() const;
    void setCurrencySymbol(std::optional<std::string> symbol);

    // The text for a number, or nullopt when ICU gives none (for instance an
    // unusable currency code).
    std::optional<std::string> string(double value) const;
    std::optional<std::string> string(std::int64_t value) const;
    std::optional<std::string> string(std::uint64_t value) const;
    template <std::integral T>
    std::optional<std::string> string(T value) const {
        if constexpr (std::is_signed_v<T>) {
            return string(static_cast<std::int64_t>(value));
        } else {
            return string(static_cast<std::uint64_t>(value));
        }
    }
    std::optional<std::string> string(float value) const { return string(static_cast<double>(value)); }

private:
    struct Impl;
    mutable std::mutex mutex_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
