#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

// A chain of `depth` arrays, each holding the next, in binary form.
std::string nestedBinaryPlist(std::uint32_t depth) {
    std::string body = "bplist00";
    std::vector<std::uint32_t> offsets;
    auto put32 = [](std::string& out, std::uint64_t v, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(body.size()));
        if (i + 1 < depth) {
            body += '\xA1';
            put32(body, i + 1, 4);
        } else {
            body += '\xA0';
        }
    }
    std::uint64_t table = body.size();
    for (auto offset : offsets) put32(body, offset, 4);
    body += std::string(6, '\0');
    body += '\x04';
    body += '\x04';
    put32(body, depth, 8);
    put32(body, 0, 8);
    put32(body, table, 8);
    return body;
}

TEST(PropertyListTest, HostileNestingIsRefusedBeforeLibplistSeesIt) {
    const int depth = 100000;
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += "<array>";
    for (int i = 0; i < depth; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_THROW(PropertyList::parse(xml), foundation::Error);
    EXPECT_THROW(PropertyList::parse(nestedBinaryPlist(depth)), foundation::Error);

    // Ordinary nesting still reads.
    EXPECT_EQ(PropertyList::parse(nestedBinaryPlist(100)).type(), Value::Type::array);
    Value nested(Value::Array{});
    for (int i = 0; i < 100; ++i) nested = Value(Value::Array{nested});
    EXPECT_EQ(PropertyList::parse(PropertyList::serialize(nested)), nested);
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
