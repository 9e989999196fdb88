/*
 * Checks what can be read from a resident registration number: birth date, gender, foreigner flag
 * and a Korean summary joining the three. A row gives one input and its expected readings, which
 * come from the first six characters and the one at index 7. Input without an ASCII digit there
 * yields no date, gender or summary, and a false flag.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Util/Format/ResidentRegistrationNumber.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_resident_number_test {

using qev::ResidentRegistrationNumber;
using Gender = ResidentRegistrationNumber::Gender;

TEST(ResidentRegistrationNumber, TheSeventhDigitDecidesCenturyGenderAndForeignerFlag) {
    struct Case {
        const char* number;
        std::optional<std::string> birthDate;
        std::optional<Gender> gender;
        // A plain bool, so false also covers input from which nothing could be read.
        bool isForeigner;
        std::optional<std::string> composite;
    };
    const std::nullopt_t none = std::nullopt;
    // Odd means male, even female; 9 and 0 give the 1800s, 1, 2, 5 and 6 the 1900s, 3, 4, 7 and 8
    // the 2000s, and 5 to 8 mark foreigners. The position is fixed: in 9402111234567 index 6 is
    // passed over and the 2 at index 7 gives female.
    const Case cases[] = {
        {"940211-1", "1994-02-11", Gender::male, false, "1994-02-11 남성 내국인"},
        {"940211-2", "1994-02-11", Gender::female, false, "1994-02-11 여성 내국인"},
        {"050211-3", "2005-02-11", Gender::male, false, "2005-02-11 남성 내국인"},
        {"050211-4", "2005-02-11", Gender::female, false, "2005-02-11 여성 내국인"},
        {"940211-5", "1994-02-11", Gender::male, true, "1994-02-11 남성 외국인"},
        {"940211-6", "1994-02-11", Gender::female, true, "1994-02-11 여성 외국인"},
        {"050211-7", "2005-02-11", Gender::male, true, "2005-02-11 남성 외국인"},
        {"050211-8", "2005-02-11", Gender::female, true, "2005-02-11 여성 외국인"},
        {"990211-0", "1899-02-11", Gender::female, false, "1899-02-11 여성 내국인"},
        {"990211-9", "1899-02-11", Gender::male, false, "1899-02-11 남성 내국인"},
        {"940231-1234567", "1994-02-31", Gender::male, false, "1994-02-31 남성 내국인"},  // no calendar
        {"940211-X", none, none, false, none},
        {"940211", none, none, false, none},                                               // no seventh digit
        {"9402111234567", "1994-02-11", Gender::female, false, "1994-02-11 여성 내국인"},  // no separator
        {"AB0101-1", "19AB-01-01", Gender::male, false, "19AB-01-01 남성 내국인"},
        {"9402", none, none, false, none},
        {"", none, none, false, none},
        {"940211-١", none, none, false, none},          // an Arabic-Indic one is not the digit 1
        {"940211-👍🏽1", none, none, false, none},  // characters, not code units
        {"940211-69999", "1994-02-11", Gender::female, true, "1994-02-11 여성 외국인"},  // later digits never count
    };
    for (const auto& c : cases) {
        ResidentRegistrationNumber number(c.number);
        // The input is kept as given, even when nothing can be read from it.
        EXPECT_EQ(number.number(), c.number);
        EXPECT_EQ(number.birthDate(), c.birthDate) << c.number;
        EXPECT_EQ(number.gender(), c.gender) << c.number;
        EXPECT_EQ(number.isForeigner(), c.isForeigner) << c.number;
        EXPECT_EQ(number.compositeString(), c.composite) << c.number;
    }
}

}  // namespace util_resident_number_test
