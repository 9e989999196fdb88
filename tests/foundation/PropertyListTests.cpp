#include <gtest/gtest.h>

#include <string>

#include "foundation/Error.h"
#include "foundation/PropertyList.h"

namespace {

using foundation::PropertyList;
using foundation::Value;

TEST(PropertyListTest, EveryValueTypeRoundTripsInBothForms) {
    Value value(Value::Dictionary{
        {"bool", Value(true)},
        {"int", Value(-42)},
        {"big", Value(std::int64_t{1} << 40)},
        {"real", Value(0.5)},
        {"text", Value("한국어 & <xml>")},
        {"data", Value(foundation::Data::fromString(std::string("\0\xFF", 2)))},
        {"date", Value(foundation::Date{1709607600})},
        {"list", Value(Value::Array{Value(1), Value("two"), Value(Value::Dictionary{})})},
    });
    for (auto format : {PropertyList::Format::xml, PropertyList::Format::binary}) {
        EXPECT_EQ(PropertyList::parse(PropertyList::serialize(value, format)), value);
    }
    // XML dates carry whole seconds, as the platform writes them; binary keeps fractions.
    Value precise(foundation::Date{1709607600.25});
    EXPECT_EQ(PropertyList::parse(PropertyList::serialize(precise, PropertyList::Format::binary)), precise);
    EXPECT_EQ(PropertyList::parse(PropertyList::serialize(precise)).dateValue(), foundation::Date{1709607600});
}

TEST(PropertyListTest, MalformedInputAndNullAreErrors) {
    const std::string malformed[] = {"", "garbage", "bplist00\x01\x02", "<plist><dict><key>a</key></plist>"};
    for (const auto& text : malformed) {
        try {
            PropertyList::parse(text);
            ADD_FAILURE() << "parsed: " << text;
        } catch (const foundation::Error& e) {
            EXPECT_EQ(e.domain(), "foundation.PropertyList");
        }
    }
    EXPECT_THROW(PropertyList::serialize(Value(Value::Array{Value(nullptr)})), foundation::Error);
    EXPECT_THROW(PropertyList::read("/nonexistent/Info.plist"), foundation::Error);
}

TEST(ErrorTest, DescriptionComesFromUserInfoOrNamesDomainAndCode) {
    foundation::Error withText("is not available structure", -1, std::string("Bad shape"));
    EXPECT_EQ(withText.localizedDescription(), "Bad shape");
    foundation::Error bare("is not available structure", -1);
    EXPECT_EQ(std::string(bare.what()),
              "The operation couldn\u2019t be completed. (is not available structure error -1.)");
    EXPECT_TRUE(bare.userInfo().empty());
}

}  // namespace
