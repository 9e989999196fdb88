#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qev {

// What the bank screens let into their number-pad fields, and how they show
// an account number. The platform's text field keeps its keyboard type but
// filters nothing, so the screens filter what is typed or pasted here.
namespace BankAuthInput {

// Korean account numbers run from 10 to 14 digits; a little room above that
// keeps every real one whole.
inline constexpr std::size_t maxAccountNumberDigits = 16;
// The code that comes with the 1-won deposit.
inline constexpr std::size_t authCodeDigits = 3;

// The ASCII digits of `text`, in order, at most `maxDigits` of them;
// everything else (letters, signs, spaces, other scripts' digits, emoji) is
// dropped.
std::string keepingDigits(std::string_view text, std::size_t maxDigits);

// All but the last four characters of the number, then "****" in their
// place: "110123456789" shows "11012345****", four characters or fewer show
// "****" alone.
std::string maskedAccountNumber(std::string_view accountNumber);

}  // namespace BankAuthInput

}  // namespace qev
