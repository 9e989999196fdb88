/*
 * Filters and masks number text for the bank screens, keeping no state between calls.
 */
#include "ViewContrller/BankAuth/BankAuthInput.h"

#include <optional>

#include "foundation/Text.h"

namespace qev::BankAuthInput {

std::string keepingDigits(std::string_view text, std::size_t maxDigits) {
    std::string digits;
    for (const char c : text) {
        // Tested before a digit is added, so a limit of 0 gives an empty string, and "12a34" with
        // a limit of 3 gives "123".
        if (digits.size() >= maxDigits) break;
        if (c >= '0' && c <= '9') digits.push_back(c);
    }
    return digits;
}

std::string maskedAccountNumber(std::string_view accountNumber) {
    const std::size_t count = foundation::Text::characterCount(accountNumber);
    // The sizes are unsigned, so without the test a count of 3 would wrap to a huge number instead
    // of going below zero.
    const std::size_t shown = count > 4 ? count - 4 : 0;
    return foundation::Text::substring(accountNumber, 0, shown).value_or(std::string()) + "****";
}

}  // namespace qev::BankAuthInput
