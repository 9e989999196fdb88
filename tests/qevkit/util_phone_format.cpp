#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "Util/Format/PhoneFormat.h"
#include "foundation/Text.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_phone_format_test {

using qev::PhoneFormat;

// What the personal-data form does with each change of its field.
std::string typed(PhoneFormat& format, const std::string& text) {
    std::size_t count = foundation::Text::characterCount(text);
    return format.addCharacter(*foundation::Text::substring(text, 0, std::min<std::size_t>(count, 13)));
}

// Shows the working text, which only the formatter itself sees.
class InspectablePhoneFormat : public PhoneFormat {
public:
    using PhoneFormat::Digits;
    using PhoneFormat::PhoneFormat;
};

TEST(PhoneFormat, GroupsByLeadingCharactersAndLength) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {" 5 ", "5"},
        {"02", "02"},
        {"021", "02 1"},
        {"02123", "02 123"},
        {"021234", "02 123 4"},
        {"021234567", "02 123 4567"},
        {"0212345678", "02 1234 5678"},
        {"02123456789", "02123456789"},  // past the last length of the 02 rule
        {"010", "010"},
        {"0101", "010 1"},
        {"010123", "010 123"},
        {"0101234", "010 123 4"},
        {"0311234567", "031 123 4567"},
        {"01012345678", "010 1234 5678"},
        {"010123456789", "010123456789"},
        {"1012345", "101 234 5"},  // 1 then 0 to 3: the three-character rule
        {"1588", "1588"},
        {"15881", "1588 1"},
        {"15881234", "1588 1234"},
        {"158812345", "158812345"},
        {"2345678", "2345678"},    // no rule for other first characters
        {"01-1234", "01- 123 4"},  // a hyphen counts like a digit
        {"0a0b", "0a0 b"},
        {"0👍🏽12", "0👍🏽1 2"},                        // an emoji with a skin tone is one character
        {"0\u1100\u1161\u11A8123", "0\u1100\u1161\u11A81 23"},  // so is a syllable in conjoining jamo
    };
    PhoneFormat format(" ");
    for (const auto& c : cases) EXPECT_EQ(format.addCharacter(c.text), c.expected) << '"' << c.text << '"';
}

TEST(PhoneFormat, RegroupsAsTheUserTypesAndDeletes) {
    PhoneFormat format(" ");
    EXPECT_EQ(typed(format, "0101234567"), "010 123 4567");
    EXPECT_EQ(typed(format, "010 123 45678"), "010 1234 5678");   // the eleventh digit moves the groups
    EXPECT_EQ(typed(format, "010 12345678"), "010 1234 5678");    // a deleted separator comes back
    EXPECT_EQ(typed(format, "010 1234 567"), "010 123 4567");     // a deleted digit regroups
    EXPECT_EQ(typed(format, "010 1234 56789"), "010 1234 5678");  // the form's cut drops a twelfth digit
    EXPECT_EQ(typed(format, "012345678901"), "012345678901");     // pasted, too long to group
}

TEST(PhoneFormat, TheSeparatorIsAnyOneCharacter) {
    PhoneFormat format("-");
    EXPECT_EQ(format.appendCharacter(), "-");
    EXPECT_EQ(format.addCharacter("01012345678"), "010-1234-5678");
    EXPECT_EQ(format.addCharacter("010 1234"), "010- 12-34");  // spaces are characters now

    format.setAppendCharacter("·");
    EXPECT_EQ(format.addCharacter("010-1234"), "010·-12·34");
    EXPECT_EQ(format.addCharacter("010·1234·5678"), "010·1234·5678");

    for (const char* bad : {"", "ab", "--", "\xff"}) {
        EXPECT_THROW(PhoneFormat{bad}, std::invalid_argument) << bad;
        EXPECT_THROW(format.setAppendCharacter(bad), std::invalid_argument) << bad;
    }
    EXPECT_EQ(format.appendCharacter(), "·");
    EXPECT_NO_THROW(PhoneFormat("👍🏽"));
}

TEST(PhoneFormat, DigitsWithoutSeparatorsLeaveTheWorkingTextGrouped) {
    InspectablePhoneFormat format(" ");
    EXPECT_EQ(format.addCharacter("0212345678"), "02 1234 5678");
    EXPECT_EQ(format.getDigitsWithouthCharacter(), "0212345678");
    EXPECT_EQ(format.Digits(), "02 1234 5678");
}

TEST(StringIndex, CountsCharactersFromTheStart) {
    EXPECT_EQ(qev::String::subscript("a👍🏽b", 1), "👍🏽");
    EXPECT_EQ(qev::String::subscript("a👍🏽b", 2), "b");
    EXPECT_THROW(qev::String::subscript("ab", 2), std::out_of_range);
    EXPECT_EQ(qev::String::getStringIndex("a👍🏽b", 2), 9u);
    EXPECT_EQ(qev::String::getStringIndex("ab", 2), 2u);
    EXPECT_THROW(qev::String::getStringIndex("ab", 3), std::out_of_range);
}

}  // namespace util_phone_format_test
