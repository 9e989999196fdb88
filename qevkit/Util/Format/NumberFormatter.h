#pragma once

#include <optional>
#include <string>
#include <vector>

#include "foundation/NumberFormatter.h"

namespace qev {

// The number style a formatter value asks the service's number formatter to
// have.
using NumberStyle = foundation::NumberFormatter::Style;

// Which branch of NumberFormat serves a formatter value.
enum class NumberFormatterType { currency, decimal, general, mass };

inline constexpr char NumberFormatterOrdinalKey[] = "ordinal";
inline constexpr char NumberFormatterSpellOutKey[] = "spellout";
inline constexpr char NumberFormatterDistanceKey[] = "distance";
inline constexpr char MassFormatterGenericKey[] = "mass_generic";
inline constexpr char MassFormatterPersonKey[] = "mass_person";

// How a number is to be shown: the detail the service applies, the branch
// that serves it, and the style the number formatter must have (none: keep
// the formatter as it is). Not to be confused with the platform's
// foundation::NumberFormatter, which does the formatting.
class NumberFormatter {
public:
    constexpr virtual ~NumberFormatter() = default;
    virtual std::string modifier() const = 0;
    virtual NumberFormatterType type() const = 0;
    virtual std::optional<NumberStyle> style() const = 0;
};

// A formatter value that honours a locale.
class NumberFormatterCustomLocaleAvailable : public NumberFormatter {};

// A fixed number of fraction digits, 0 to 9 (raw value), minimum and
// maximum alike.
class Decimals final : public NumberFormatterCustomLocaleAvailable {
public:
    // Spelled out: GCC 12 needs a user-provided constexpr destructor for the
    // constants below.
    constexpr ~Decimals() override {}
    static const Decimals none, one, two, three, four, five, six, seven, eight, nine;

    // The case for 0 to 9, none for any other number.
    static std::optional<Decimals> fromRawValue(int rawValue);
    static const std::vector<Decimals>& allCases();

    constexpr int rawValue() const { return rawValue_; }
    std::string modifier() const override { return std::to_string(rawValue_); }
    NumberFormatterType type() const override { return NumberFormatterType::decimal; }
    std::optional<NumberStyle> style() const override { return NumberStyle::decimal; }

    friend constexpr bool operator==(const Decimals& a, const Decimals& b) { return a.rawValue_ == b.rawValue_; }

private:
    explicit constexpr Decimals(int rawValue) : rawValue_(rawValue) {}
    int rawValue_;
};

inline constexpr Decimals Decimals::none{0};
inline constexpr Decimals Decimals::one{1};
inline constexpr Decimals Decimals::two{2};
inline constexpr Decimals Decimals::three{3};
inline constexpr Decimals Decimals::four{4};
inline constexpr Decimals Decimals::five{5};
inline constexpr Decimals Decimals::six{6};
inline constexpr Decimals Decimals::seven{7};
inline constexpr Decimals Decimals::eight{8};
inline constexpr Decimals Decimals::nine{9};

// Ordinals (rounded down first), numbers spelled out, distances in metres.
class General final : public NumberFormatterCustomLocaleAvailable {
public:
    // Spelled out: GCC 12 needs a user-provided constexpr destructor for the
    // constants below.
    constexpr ~General() override {}
    enum class Case { ordinal, spellOut, distance };
    static const General ordinal, spellOut, distance;

    constexpr Case kind() const { return case_; }
    std::string modifier() const override;
    NumberFormatterType type() const override { return NumberFormatterType::general; }
    std::optional<NumberStyle> style() const override;

    friend constexpr bool operator==(const General& a, const General& b) { return a.case_ == b.case_; }

private:
    explicit constexpr General(Case kind) : case_(kind) {}
    Case case_;
};

inline constexpr General General::ordinal{General::Case::ordinal};
inline constexpr General General::spellOut{General::Case::spellOut};
inline constexpr General General::distance{General::Case::distance};

// Masses in kilograms, in general or as a person's weight. Masses do not
// honour a locale: the mass formatter keeps the locale it was made with.
class Mass final : public NumberFormatter {
public:
    // Spelled out: GCC 12 needs a user-provided constexpr destructor for the
    // constants below.
    constexpr ~Mass() override {}
    enum class Case { generic, person };
    static const Mass generic, person;

    constexpr Case kind() const { return case_; }
    std::string modifier() const override;
    NumberFormatterType type() const override { return NumberFormatterType::mass; }
    std::optional<NumberStyle> style() const override { return std::nullopt; }

    friend constexpr bool operator==(const Mass& a, const Mass& b) { return a.case_ == b.case_; }

private:
    explicit constexpr Mass(Case kind) : case_(kind) {}
    Case case_;
};

inline constexpr Mass Mass::generic{Mass::Case::generic};
inline constexpr Mass Mass::person{Mass::Case::person};

}  // namespace qev
