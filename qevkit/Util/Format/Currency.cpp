/*
 * Maps currencies to and from their letter codes through a table expanded from the same macro list
 * as the enum, so an enumerator's number is also its index in the table. A reordered list must
 * stay alphabetical for the reverse lookup.
 */
#include "Util/Format/Currency.h"

#include <algorithm>
#include <iterator>

namespace qev {

namespace {

#define QEV_CURRENCY_NAME(code) #code,
constexpr const char* currencyRawValues[] = {QEV_CURRENCY_CODES(QEV_CURRENCY_NAME)};
#undef QEV_CURRENCY_NAME

}  // namespace

std::string Currency::rawValue() const {
    return currencyRawValues[static_cast<std::size_t>(code_)];
}

std::optional<Currency> Currency::fromRawValue(std::string_view rawValue) {
    // The table is sorted, so a binary search finds the code.
    auto first = std::begin(currencyRawValues);
    auto last = std::end(currencyRawValues);
    auto found = std::lower_bound(first, last, rawValue, [](const char* a, std::string_view b) { return a < b; });
    // The search gives the first code not less than the text, so "KRX" lands on KWD and the
    // comparison rejects it. The end test must come first, since the end cannot be dereferenced.
    if (found == last || rawValue != *found) return std::nullopt;
    return Currency(static_cast<Code>(found - first));
}

const std::vector<Currency>& Currency::allCases() {
    static const std::vector<Currency> cases = [] {
        std::vector<Currency> all;
        for (std::size_t i = 0; i < std::size(currencyRawValues); ++i) all.emplace_back(static_cast<Code>(i));
        return all;
    }();
    return cases;
}

}  // namespace qev
