/*
 * Checks the validators for passwords, email addresses and Korean mobile numbers, and the value
 * object they return. Each table feeds a text to one factory method and compares isValid() with
 * the expected answer. The password and mobile rules must fit the whole text, while the email rule
 * is content with a match somewhere inside it. The last tests cover equality and the error raised
 * for a malformed pattern.
 */
#include <gtest/gtest.h>

#include <string>

#include "Util/FatalError.h"
#include "Util/Validator.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_validator_test {

using qev::Validator;

// The text is a std::string, not a C string, so that a row can build its input, as the long email
// ending does.
struct ValidatorCase {
    std::string text;
    bool expected;
};

TEST(Validator, PasswordsAreSixToSixteenAllowedCharacters) {
    // The length limits are tested on both sides: five characters fail and six pass, sixteen pass
    // and seventeen fail. The row ending in a line break matters because in many regex dialects
    // "$" also matches just before a final one.
    const ValidatorCase cases[] = {
        {"", false},
        {"abc12", false},
        {"abc123", true},
        {"Abcdefgh12345678", true},
        {"Abcdefgh123456789", false},
        {"ABCdef!@#$%&?", true},
        {"abc 123", false},
        {"abc123 ", false},
        {"abc123가", false},
        {"abc^123", false},
        {"abc123\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Validator::password(c.text).isValid(), c.expected) << '"' << c.text << '"';
}

TEST(Validator, EmailAddressesMayStandAnywhereInTheText) {
    // Two @ signs in a row fail even though the search may start anywhere: no substring has an
    // allowed name directly before a single @ and a domain after it.
    const ValidatorCase cases[] = {
        {"", false},
        {"kim@example.com", true},
        {"KIM@EXAMPLE.COM", true},
        {"write to kim.lee+qev@mail.example.co.kr today", true},
        {"kim@example.c", false},                       // one letter after the dot
        {"kim@example." + std::string(70, 'a'), true},  // the match need not reach the end
        {"kim@example", false},
        {"@example.com", false},
        {"kim@@example.com", false},
        {"김@example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Validator::email(c.text).isValid(), c.expected) << '"' << c.text << '"';
}

TEST(Validator, MobileNumbersFollowTheKoreanGrouping) {
    // Both hyphens are optional, independently of each other. The middle group has three or four
    // digits and the last has four, so "010-12-5678" is too short in the middle.
    const ValidatorCase cases[] = {
        {"", false},
        {"010-1234-5678", true},
        {"010-123-4567", true},
        {"0101234-5678", true},
        {"010-12345678", true},
        {"01012345678", true},
        {"011-123-4567", true},
        {"016-123-4567", true},
        {"017-1234-5678", true},
        {"018-1234-5678", true},
        {"019-1234-5678", true},
        {"01-1234-5678", true},  // the third digit is optional
        {"011234567", true},     // nine digits: 01, three and four
        {"015-1234-5678", false},
        {"012-1234-5678", false},
        {"02-1234-5678", false},
        {"010-1234-56789", false},
        {"010 1234 5678", false},
        {"010-1234-5678 ", false},
        {"010--1234-5678", false},
        {" 010-1234-5678", false},
        {"010-1234-5678\n", false},  // a final line break is something after the number
        {"010-12-5678", false},
        {"０１０-1234-5678", false},  // full-width digits are not 0 to 9
    };
    for (const auto& c : cases) EXPECT_EQ(Validator::hp(c.text).isValid(), c.expected) << '"' << c.text << '"';
}

TEST(Validator, AValueNamesItsCaseAndKeepsItsText) {
    // "010" is not a valid number, yet the value still keeps it: making a Validator does not
    // reject the text.
    Validator value = Validator::hp("010");
    EXPECT_EQ(value.caseName(), "hp");
    EXPECT_EQ(value.kind(), Validator::Case::hp);
    EXPECT_EQ(value.text(), "010");
    EXPECT_EQ(value, Validator::hp("010"));
    // The same text under another case is a different value, so equality has to look at the case
    // as well.
    EXPECT_NE(value, Validator::email("010"));
}

TEST(Validator, APatternThatDoesNotCompileIsFatal) {
    try {
        // The bracket is never closed, so compiling the pattern fails before any text is searched.
        Validator::firstMatchExists("[0-9", "123", false);
        FAIL() << "no error";
    } catch (const qev::FatalError& error) {
        EXPECT_STREQ(error.what(), "Regex not valid");
    }
}

}  // namespace util_validator_test
