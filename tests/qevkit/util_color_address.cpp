/*
 * Checks two formatters: one reads a colour from hexadecimal text, the other lays out an address
 * by the form of its country. Both are driven by tables of input and expected output, and bad or
 * absent input gives a plain result, opaque black or an empty text, instead of an error. The
 * address tests also depend on the current locale, which their fixture fixes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Util/Format/AddressFormatter.h"
#include "Util/Format/ColorFormatter.h"
#include "Util/Format/Placemark.h"
#include "foundation/Locale.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_color_address_test {

using foundation::Value;

// Divides in float and widens afterwards. The comparison is exact, and 136 / 255 worked out in
// double would differ in its last digits.
double channel(int value) {
    return static_cast<double>(static_cast<float>(value) / 255.0f);
}

gfx::Rgba rgb(int red, int green, int blue) {
    return {channel(red), channel(green), channel(blue), 1.0};
}

// The low 24 bits are split into three bytes: FF8800 gives 255, 136 and 0. Leading spaces, a # and
// a 0x prefix are accepted in either case, and text without usable digits counts as 0, which is
// opaque black.
TEST(ColorFormatter, ReadsTheTextAsA24BitNumber) {
    struct Case {
        const char* text;
        gfx::Rgba expected;
    };
    const Case cases[] = {
        {"FF8800", rgb(255, 136, 0)},
        {"ff8800", rgb(255, 136, 0)},
        {"#FF8800", rgb(255, 136, 0)},
        {"  #ff8800", rgb(255, 136, 0)},
        {"0xFF8800", rgb(255, 136, 0)},
        {"#0XFF8800", rgb(255, 136, 0)},
        {"FF8800zz", rgb(255, 136, 0)},     // digits run to the first non-hex character
        {"FFF", rgb(0, 15, 255)},           // a number, not a short form
        {"80FF8800", rgb(255, 136, 0)},     // bits above 24 dropped, still opaque
        {"123456789", rgb(255, 255, 255)},  // past 32 bits: the largest 32-bit value
        {"FFFFFFFFFFFFFFFFFFFF", rgb(255, 255, 255)},
        {"", rgb(0, 0, 0)},
        {"G12345", rgb(0, 0, 0)},     // letters are never passed over
        {"#가FF8800", rgb(0, 0, 0)},  // nor is any other letter
        {"0x", rgb(0, 0, 0)},
        {"0xG1", rgb(0, 0, 0)},
        {"👍 00FF00", rgb(0, 255, 0)},  // a symbol is passed over
    };
    qev::ColorFormatter formatter;
    for (const auto& c : cases) EXPECT_EQ(formatter.format(c.text).rgba(), c.expected) << c.text;
}

// The current locale is shared by the whole process. It is pinned because an address without a
// country code takes the locale's form, and it is set again afterwards for later tests.
class AddressFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { foundation::Locale::setCurrent(foundation::Locale("en_US")); }
    void TearDown() override { foundation::Locale::setCurrent(foundation::Locale("en_US")); }
};

// The country code picks the order and is accepted in lower case. The US form puts city, state and
// postal code on one line after the street; the Korean one starts with state and city and gives
// the postal code its own line; the German one puts the postal code before the city. Absent and
// empty parts are treated alike and leave neither a blank line nor a stray space.
TEST_F(AddressFormatterTest, LaysPartsOutByTheCountrysForm) {
    using Parts = std::optional<std::string>;
    struct Case {
        Parts street, city, state, postalCode, country, iso;
        const char* expected;
    };
    const std::nullopt_t none = std::nullopt;
    const Case cases[] = {
        {"1 Infinite Loop", "Cupertino", "CA", "95014", "United States", "us",
         "1 Infinite Loop\nCupertino CA 95014\nUnited States"},
        {"테헤란로 152", "강남구", "서울특별시", "06236", "대한민국", "KR",
         "서울특별시 강남구\n테헤란로 152\n06236\n대한민국"},
        {"Unter den Linden 1", "Berlin", none, "10117", "Germany", "DE", "Unter den Linden 1\n10117 Berlin\nGermany"},
        {"1 Infinite Loop", "Cupertino", none, none, none, none, "1 Infinite Loop\nCupertino"},  // the locale's form
        {none, "Cupertino", "CA", "", none, "US", "Cupertino CA"},  // empty parts leave no gaps
        {"Line 1\nLine 2", none, none, none, none, "US", "Line 1\nLine 2"},
        {none, none, none, none, none, none, ""},
    };
    qev::AddressFormatter formatter;
    for (const auto& c : cases) {
        EXPECT_EQ(formatter.format(c.street, c.city, c.state, c.postalCode, c.country, c.iso), c.expected)
            << c.expected;
    }
}

TEST_F(AddressFormatterTest, APlaceIsLaidOutFromTheTextEntriesOfItsAddressDictionary) {
    qev::Placemark place;
    // A place with no dictionary and one with an empty dictionary both give an empty text.
    EXPECT_EQ(qev::CLPlacemark::format(place), "");
    place.addressDictionary = Value::Dictionary{};
    EXPECT_EQ(qev::CLPlacemark::format(place), "");
    place.addressDictionary = Value::Dictionary{
        {qev::kABPersonAddressStreetKey, Value("1 Infinite Loop")},
        {qev::kABPersonAddressCityKey, Value("Cupertino")},
        {qev::kABPersonAddressStateKey, Value("CA")},
        {qev::kABPersonAddressZIPKey, Value(95014)},  // a number is no postal code
        {qev::kABPersonAddressCountryKey, Value("United States")},
        {qev::kABPersonAddressCountryCodeKey, Value("US")},
    };
    // The postal code was stored as a number and is skipped, not converted, so the middle line
    // ends after CA without a trailing space.
    EXPECT_EQ(qev::CLPlacemark::format(place), "1 Infinite Loop\nCupertino CA\nUnited States");
}

}  // namespace util_color_address_test
