#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "FoundationTestSupport.h"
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

// A binary property list of the given objects (already encoded), object 0
// on top, one-byte offsets and references.
std::string binaryPlist(const std::vector<std::string>& objects) {
    std::string out = "bplist00";
    std::string table;
    for (const auto& object : objects) {
        table += static_cast<char>(out.size());
        out += object;
    }
    const auto tableOffset = out.size();
    out += table;
    std::string trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[31] = static_cast<char>(tableOffset);
    return out + trailer;
}

void expectPropertyListError(const std::string& bytes, const char* what) {
    try {
        PropertyList::parse(bytes);
        ADD_FAILURE() << "parsed " << what;
    } catch (const foundation::Error& e) {
        EXPECT_EQ(e.domain(), "foundation.PropertyList") << what;
    }
}

// libplist stops the process on such a key; the reader refuses the file first.
TEST(PropertyListTest, ABinaryDictionaryKeyHoldingNulIsRefused) {
    const std::string dictionary("\xD1\x01\x02", 3);
    expectPropertyListError(binaryPlist({dictionary,
                                         std::string("\x53"
                                                     "a\0b",
                                                     4),
                                         "\x09"}),
                            "an ASCII key");
    expectPropertyListError(binaryPlist({dictionary, std::string("\x62\0a\0\0", 5), "\x09"}), "a UTF-16 key");
    // The same file with an ordinary key reads.
    EXPECT_EQ(PropertyList::parse(binaryPlist({dictionary,
                                               "\x53"
                                               "abc",
                                               "\x09"})),
              Value(Value::Dictionary{{"abc", Value(true)}}));
}

// libplist reads a shared object once per reference: 40 arrays each holding
// the next one twice would expand to 2^40 objects. Such a file is refused at
// once; ordinary sharing still reads.
TEST(PropertyListTest, SharedReferencesExpandingWithoutEndAreRefused) {
    auto doublingChain = [](int depth) {
        std::vector<std::string> objects;
        for (int i = 0; i < depth; ++i) {
            const char next = static_cast<char>(i + 1);
            objects.push_back(std::string{'\xA2', next, next});
        }
        objects.push_back("\x09");
        return binaryPlist(objects);
    };
    expectPropertyListError(doublingChain(40), "2^40 objects");
    EXPECT_EQ(PropertyList::parse(doublingChain(4)).arrayValue()->size(), 2u);
    std::vector<std::string> shared{std::string{'\xAF', '\x10', '\x64'} + std::string(100, '\x01'), "\x53" "key"};
    EXPECT_EQ(PropertyList::parse(binaryPlist(shared)).arrayValue()->size(), 100u);
}

TEST(PropertyListTest, TextThatIsNotUTF8IsRefusedWhenRead) {
    expectPropertyListError(
        "<plist><string>a\xE2"
        "b</string></plist>",
        "an XML string");
    expectPropertyListError(
        "<plist><dict><key>a\xE2"
        "b</key><true/></dict></plist>",
        "an XML key");
    expectPropertyListError(binaryPlist({"\x53"
                                         "a\xE2"
                                         "b"}),
                            "a binary string");
}

// libplist cuts ASCII text at U+0000, drops an unpaired UTF-16 surrogate
// and keeps nothing after a raw NUL byte in XML (which XML does not allow):
// such a list is refused as malformed rather than read as other text.
TEST(PropertyListTest, TextTheReaderCannotHoldWholeIsRefused) {
    using namespace std::string_literals;
    const std::string dictionary("\xD1\x01\x02", 3);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        // 'S', 'R' and 'Q' mark ASCII text of three, two and one bytes.
        {"binary ASCII with U+0000", binaryPlist({"Sa\0b"s})},
        {"binary ASCII ending in U+0000", binaryPlist({"Ra\0"s})},
        {"binary ASCII value with U+0000", binaryPlist({dictionary, "Qk", "Sa\0b"s})},
        {"binary UTF-16 high surrogate alone", binaryPlist({"\x62\xD8\x00\0b"s})},
        {"binary UTF-16 low surrogate alone", binaryPlist({"\x62\0b\xDC\x00"s})},
        {"binary UTF-16 key with a lone surrogate", binaryPlist({dictionary, "\x61\xDB\xFF"s, "\x09"})},
        {"XML text with a raw NUL", "<plist><string>ab\0cd</string></plist>"s},
        {"XML key with a raw NUL", "<plist><dict><key>a\0b</key><true/></dict></plist>"s},
        {"XML data with a raw NUL", "<plist><data>AA\0AA</data></plist>"s},
        {"XML with a raw NUL after the list", "<plist><string>ab</string></plist>\0"s},
    };
    for (const auto& c : cases) {
        expectPropertyListError(c.bytes, c.what);
        std::vector<PropertyList::RefusedEntry> refused;
        EXPECT_THROW(PropertyList::parse(c.bytes, refused), foundation::Error) << c.what;
    }
    // A surrogate pair is one character, read whole.
    EXPECT_EQ(PropertyList::parse(binaryPlist({"\x62\xD8\x3D\xDE\x00"s})), Value("\U0001F600"));
}

// libplist reads UTF-16 text holding U+0000 whole, but no writer could
// write it back: it is refused like a date out of range, as a whole list or
// as one entry of a dictionary read entry by entry.
TEST(PropertyListTest, TheReaderTakesTheTextsTheWriterTakes) {
    using foundation_test::placeholderText;
    const Value entries(Value::Dictionary{{"language", Value("en")}, {"note", placeholderText()}});
    const std::string list = foundation_test::binaryListWithNul(entries);
    expectPropertyListError(list, "UTF-16 text with U+0000");
    expectPropertyListError(foundation_test::binaryListWithNul(placeholderText()), "a lone UTF-16 text with U+0000");

    std::vector<PropertyList::RefusedEntry> refused;
    EXPECT_EQ(PropertyList::parse(list, refused), Value(Value::Dictionary{{"language", Value("en")}}));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].key, "note");
    EXPECT_NE(refused[0].reason.find("U+0000"), std::string::npos) << refused[0].reason;
}

// libplist takes text as C strings: the writer refuses what it would cut
// instead of writing less than it was given, and leaves the file alone.
TEST(PropertyListTest, TextThatCannotBeWrittenWholeIsRefused) {
    const std::string withNul("a\0b", 3);
    const std::string notUTF8 =
        "a\xE2"
        "b";
    const Value unwritable[] = {
        Value(withNul),
        Value(notUTF8),
        Value(Value::Dictionary{{withNul, Value(1)}}),
        Value(Value::Dictionary{{notUTF8, Value(1)}}),
        Value(Value::Array{Value("fine"), Value(withNul)}),
    };
    const auto file = std::filesystem::temp_directory_path() / "qev-plist-refused.plist";
    PropertyList::write(Value("kept"), file);
    for (const Value& value : unwritable) {
        for (auto format : {PropertyList::Format::xml, PropertyList::Format::binary}) {
            EXPECT_THROW(PropertyList::serialize(value, format), foundation::Error);
            EXPECT_THROW(PropertyList::write(value, file, format), foundation::Error);
        }
    }
    EXPECT_EQ(PropertyList::read(file), Value("kept"));
    std::filesystem::remove(file);
}

// Dates are seconds since 2001 as a double: any year from 1 to 9999, with
// their fractions, read and written exactly, however often they are saved.
TEST(PropertyListTest, DatesKeepEveryYearAndFractionInBothDirections) {
    using foundation::Date;
    // Fractions a double keeps exactly after the Date's own 1970 offset.
    const double seconds[] = {-10.25,         -0.125,         0.5,           2147483648.0, 3124137600.0, 3124137600.375,
                              -3124137600.75, 252423993599.0, -63113904000.0};
    for (double s : seconds) {
        Value value(Date::fromTimeIntervalSinceReferenceDate(s));
        Value saved = value;
        for (int round = 0; round < 3; ++round) {
            saved = PropertyList::parse(PropertyList::serialize(saved, PropertyList::Format::binary));
        }
        EXPECT_EQ(saved.dateValue()->timeIntervalSinceReferenceDate(), s);
        if (s == std::floor(s)) {
            EXPECT_EQ(PropertyList::parse(PropertyList::serialize(value)), value) << s;
        }
    }
    // 2100-01-01, past 32-bit seconds, read from XML.
    EXPECT_EQ(PropertyList::parse("<plist><date>2100-01-01T00:00:00Z</date></plist>").dateValue(),
              Date::fromTimeIntervalSinceReferenceDate(3124137600.0));
    EXPECT_THROW(PropertyList::serialize(Value(Date::fromTimeIntervalSinceReferenceDate(1e12))), foundation::Error);
}

// What the reader takes, the writer writes: a date the writer refuses is
// refused when read too, as a whole list, or as one entry where the caller
// asks for the rest of a dictionary.
TEST(PropertyListTest, TheReaderTakesTheDatesTheWriterTakes) {
    using foundation::Date;
    using foundation_test::binaryListWithDate;
    const Value entries(Value::Dictionary{{"language", Value("en")}, {"seen", foundation_test::placeholderDate()}});
    // 10000-01-01, the last second of year 0, then far beyond and no date.
    const double seconds[] = {252423993600.0, -63113904001.0, 1e300, -1e300, INFINITY, -INFINITY, NAN};
    for (double s : seconds) {
        SCOPED_TRACE(s);
        EXPECT_THROW(
            PropertyList::serialize(Value(Date::fromTimeIntervalSinceReferenceDate(s)), PropertyList::Format::binary),
            foundation::Error);
        const std::string list = binaryListWithDate(entries, s);
        EXPECT_THROW(PropertyList::parse(list), foundation::Error);

        std::vector<PropertyList::RefusedEntry> refused;
        EXPECT_EQ(PropertyList::parse(list, refused), Value(Value::Dictionary{{"language", Value("en")}}));
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_EQ(refused[0].key, "seen");
        EXPECT_NE(refused[0].reason.find("date"), std::string::npos) << refused[0].reason;
    }
    // The first and last seconds of the range are read and written.
    for (double s : {252423993599.0, -63113904000.0}) {
        const Value read = PropertyList::parse(binaryListWithDate(entries, s));
        EXPECT_EQ(PropertyList::parse(PropertyList::serialize(read, PropertyList::Format::binary)), read) << s;
    }
}

// Entry by entry applies to the entries of a top dictionary only: a refusal
// further down leaves out its whole top entry; a list that is not a
// dictionary, or is malformed, is read or refused as parse does.
TEST(PropertyListTest, EntryByEntryReadingLeavesOutTopEntriesOnly) {
    using foundation_test::binaryListWithDate;
    std::vector<PropertyList::RefusedEntry> refused;
    const Value nested(Value::Dictionary{
        {"kept", Value(true)}, {"outer", Value(Value::Dictionary{{"seen", foundation_test::placeholderDate()}})}});
    EXPECT_EQ(PropertyList::parse(binaryListWithDate(nested, 1e300), refused),
              Value(Value::Dictionary{{"kept", Value(true)}}));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].key, "outer");

    refused.clear();
    EXPECT_THROW(PropertyList::parse(binaryListWithDate(Value(Value::Array{foundation_test::placeholderDate()}), 1e300),
                                     refused),
                 foundation::Error);
    EXPECT_THROW(PropertyList::parse("<plist><dict><key>a</key>", refused), foundation::Error);
    EXPECT_EQ(PropertyList::parse("<plist><string>x</string></plist>", refused), Value("x"));
    EXPECT_TRUE(refused.empty());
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
