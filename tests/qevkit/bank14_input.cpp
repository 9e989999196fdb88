/*
 * Checks the text helpers behind the bank screens: filtering typed digits, masking an account
 * number, and finding and colouring a fragment of a translated sentence. They are plain functions
 * of their arguments, so each test is a table of inputs or a few direct calls, with no window or
 * clock.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ViewContrller/BankAuth/BankAuthInput.h"
#include "ViewContrller/BankAuth/HighlightedText.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace bank14_input_test {

namespace Input = qev::BankAuthInput;

// The limit counts the digits kept, not the characters read: "12a34" with a limit of 3 gives
// "123", where cutting the text first would leave only "12". Digits past the limit are dropped
// from the end.
TEST(BankAuthInput, KeepsAsciiDigitsOnlyUpToTheLimit) {
    struct Case {
        std::string text;
        std::size_t limit;
        std::string expected;
    };
    const Case cases[] = {
        {"110123456789", Input::maxAccountNumberDigits, "110123456789"},
        {"110-1234-5678 9", Input::maxAccountNumberDigits, "110123456789"},
        {"12345678901234567890", Input::maxAccountNumberDigits, "1234567890123456"},
        {"abc 12😀3", Input::maxAccountNumberDigits, "123"},
        {"１２３", Input::maxAccountNumberDigits, ""},  // full-width digits are not ASCII
        {"", Input::maxAccountNumberDigits, ""},
        {"12a34", Input::authCodeDigits, "123"},
        {"9876", Input::authCodeDigits, "987"},
    };
    for (const auto& c : cases) EXPECT_EQ(Input::keepingDigits(c.text, c.limit), c.expected) << c.text;
    EXPECT_EQ(Input::maxAccountNumberDigits, 16u);
    EXPECT_EQ(Input::authCodeDigits, 3u);
}

// Four stars are always written, even for a shorter number, so "12" and "" look alike. "123456"
// keeps its first two characters and becomes "12****".
TEST(BankAuthInput, MasksAllButTheLastFourCharacters) {
    struct Case {
        std::string number;
        std::string expected;
    };
    const Case cases[] = {
        {"110123456789", "11012345****"},
        {"123456", "12****"},
        {"12345", "1****"},
        {"1234", "****"},
        {"12", "****"},
        {"", "****"},
    };
    for (const auto& c : cases) EXPECT_EQ(Input::maskedAccountNumber(c.number), c.expected) << c.number;
}

// The location equals the prefix's length in UTF-16 units, not bytes: "1. QEV가 " is 8 units
// although 가 takes three bytes in UTF-8. The sentence has to start with the prefix and go on with
// the fragment, and an empty fragment yields no range.
TEST(HighlightedText, FindsTheFragmentRightAfterThePrefixInUtf16Units) {
    struct Case {
        std::string sentence;
        std::string prefix;
        std::string fragment;
        std::optional<gfx::TextRange> expected;
    };
    const Case cases[] = {
        {"1. QEV sent 1 won to your account.", "1. QEV sent ", "1 won", gfx::TextRange{12, 5}},
        {"1. QEV가 1원을 보냈어요.", "1. QEV가 ", "1원", gfx::TextRange{8, 2}},
        {"2. 请输入3位数字（QEV后面的数字）", "2. 请输入", "3位数字", gfx::TextRange{6, 4}},
        {"1. 😀 1 won", "1. 😀 ", "1 won", gfx::TextRange{6, 5}},  // the emoji counts two units
        // A translation that lost its shape: the fragment elsewhere, missing,
        // or the range past the end.
        {"1. 1 won was sent by QEV", "1. QEV sent ", "1 won", std::nullopt},
        {"1. QEV sent one won", "1. QEV sent ", "1 won", std::nullopt},
        {"1. QEV", "1. QEV sent ", "1 won", std::nullopt},
        {"1. QEV sent ", "1. QEV sent ", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qev::HighlightedText::range(c.sentence, c.prefix, c.fragment), c.expected) << c.sentence;
}

// The prefix is 16 units long and the fragment 15, so green covers positions 16 to 30; 15 and 31
// are the neighbours that must keep the base colour.
TEST(HighlightedText, ColoursOnlyAFragmentThatIsThere) {
    const auto base = gfx::TextAttributes{.foregroundColor = gfx::Color::black()};
    const auto green = *gfx::Color::fromHex("#2F9945");
    const auto text = qev::HighlightedText::make("2. Please enter 3-digit numbers after QEV", "2. Please enter ",
                                                 "3-digit numbers", base, green);
    EXPECT_EQ(text.attributes(16).foregroundColor, green);
    EXPECT_EQ(text.attributes(30).foregroundColor, green);
    EXPECT_EQ(text.attributes(31).foregroundColor, gfx::Color::black());
    EXPECT_EQ(text.attributes(15).foregroundColor, gfx::Color::black());

    const auto broken = qev::HighlightedText::make("2. Enter them", "2. Please enter ", "3-digit numbers", base, green);
    EXPECT_EQ(broken.string(), "2. Enter them");
    // Without a match the sentence is still shown whole, in one run with the base attributes.
    EXPECT_EQ(broken.runs().size(), 1u);
}

}  // namespace bank14_input_test
