/*
 * Supplies the checked conversion and case list for fraction digits, and the keys and styles by
 * which NumberFormat chooses and configures its branches.
 */
#include "Util/Format/NumberFormatter.h"

namespace qev {

// The constructor is private, so this range check keeps outside callers from making a value beyond
// 0 to 9.
std::optional<Decimals> Decimals::fromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > 9) return std::nullopt;
    return Decimals(rawValue);
}

const std::vector<Decimals>& Decimals::allCases() {
    // Listed in ascending order, so a case's index equals its raw value.
    static const std::vector<Decimals> cases{none, one, two, three, four, five, six, seven, eight, nine};
    return cases;
}

std::string General::modifier() const {
    switch (case_) {
        case Case::ordinal:
            return NumberFormatterOrdinalKey;
        case Case::spellOut:
            return NumberFormatterSpellOutKey;
        case Case::distance:
            return NumberFormatterDistanceKey;
    }
    return {};
}

std::optional<NumberStyle> General::style() const {
    switch (case_) {
        case Case::ordinal:
            return NumberStyle::ordinal;
        case Case::spellOut:
            return NumberStyle::spellOut;
        // Distances are written by a separate formatter, so no number style is requested.
        case Case::distance:
            break;
    }
    return std::nullopt;
}

std::string Mass::modifier() const {
    return case_ == Case::person ? MassFormatterPersonKey : MassFormatterGenericKey;
}

}  // namespace qev
