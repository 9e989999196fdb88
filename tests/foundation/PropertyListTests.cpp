#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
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
        // The extremes, as the XML writer writes them ("-9223372036854775808",
        // "-infinity", "4.9406564584124654e-324"), read back exactly.
        {"least", Value(std::numeric_limits<std::int64_t>::min())},
        {"most", Value(std::numeric_limits<std::int64_t>::max())},
        {"infinite", Value(-std::numeric_limits<double>::infinity())},
        {"tiny", Value(std::numeric_limits<double>::denorm_min())},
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

// Big-endian `value` in `width` bytes; bytes past 8 hold `high`.
std::string bigEndian(std::uint64_t value, int width, std::uint64_t high = 0) {
    std::string out;
    for (int i = width - 1; i >= 0; --i) {
        const std::uint64_t source = i >= 8 ? high : value;
        out += static_cast<char>((source >> (8 * (i % 8))) & 0xFF);
    }
    return out;
}

// An object's marker for `kind` and `length`: in the marker when it fits,
// else as an integer of `lengthWidth` bytes after it (forced when non-zero).
std::string marker(unsigned kind, std::uint64_t length, int lengthWidth = 0) {
    if (lengthWidth == 0 && length < 15) return std::string(1, static_cast<char>(kind << 4 | length));
    if (lengthWidth == 0) lengthWidth = length < 256 ? 1 : length < 65536 ? 2 : 4;
    const int exponent = lengthWidth == 1 ? 0 : lengthWidth == 2 ? 1 : lengthWidth == 4 ? 2 : lengthWidth == 8 ? 3 : 4;
    return std::string{static_cast<char>(kind << 4 | 0xF), static_cast<char>(0x10 | exponent)} +
           bigEndian(length, lengthWidth);
}

// A binary list of the given objects, object 0 on top, with offsets of
// `offsetSize` bytes (which the trailer states, whatever it is).
std::string binaryPlistWithOffsets(const std::vector<std::string>& objects, int offsetSize, int refSize) {
    std::string out = "bplist00";
    std::string table;
    for (const auto& object : objects) {
        table += bigEndian(out.size(), offsetSize);
        out += object;
    }
    const auto tableOffset = out.size();
    out += table;
    out += std::string(6, '\0');
    out += static_cast<char>(offsetSize);
    out += static_cast<char>(refSize);
    return out + bigEndian(objects.size(), 8) + bigEndian(0, 8) + bigEndian(tableOffset, 8);
}

std::string utf16(std::initializer_list<std::uint16_t> units) {
    std::string out;
    for (auto unit : units) out += bigEndian(unit, 2);
    return out;
}

// `depth` arrays, each holding the next, with the given widths.
std::string nestedArrays(std::uint64_t depth, int offsetSize, int refSize) {
    std::vector<std::string> objects;
    for (std::uint64_t i = 0; i + 1 < depth; ++i) objects.push_back(marker(0xA, 1) + bigEndian(i + 1, refSize));
    objects.push_back(marker(0xA, 0));
    return binaryPlistWithOffsets(objects, offsetSize, refSize);
}

// Arrays each holding the next one twice: 2^depth objects once expanded.
std::string doublingArrays(int depth, int offsetSize) {
    std::vector<std::string> objects;
    for (int i = 0; i < depth; ++i) objects.push_back(marker(0xA, 2) + std::string(2, static_cast<char>(i + 1)));
    objects.push_back("\x09");
    return binaryPlistWithOffsets(objects, offsetSize, 1);
}

// An array of `references` references to one data object of `size` bytes.
std::string sharedData(std::uint64_t references, std::uint64_t size) {
    std::string array = marker(0xA, references);
    for (std::uint64_t i = 0; i < references; ++i) array += bigEndian(1, 2);
    return binaryPlistWithOffsets({array, marker(0x4, size) + std::string(size, 'd')}, 4, 2);
}

// Every bound and check holds whatever widths the list is written with:
// what the checks cannot read (a trailer size outside 1-8 bytes, a length
// or integer wider than 8 bytes or than its value) is refused before
// libplist reads it, and the same list with ordinary widths is judged by
// the same checks.
TEST(PropertyListTest, BinaryListsAreReadWholeWhateverTheirWidths) {
    using namespace std::string_literals;
    const std::string eNul = utf16({0xE9, 0});
    const std::string dictionary = marker(0xD, 1) + "\x01\x02"s;
    const auto keyed = [&](const std::string& key) { return std::vector<std::string>{dictionary, key, "Qv"}; };
    const struct {
        const char* what;
        std::string bytes;
        const char* refusal;  // nullptr: read as `value`
        Value value;
    } cases[] = {
        {"key \"é\\0\", its length 16 bytes wide", binaryPlistWithOffsets(keyed(marker(0x6, 2, 16) + eNul), 1, 1),
         "wider than 8 bytes", {}},
        {"key \"é\\0\", its length 8 bytes wide", binaryPlistWithOffsets(keyed(marker(0x6, 2, 8) + eNul), 1, 1),
         "U+0000", {}},
        {"key \"é\\0\", offsets 9 bytes wide", binaryPlistWithOffsets(keyed(marker(0x6, 2) + eNul), 9, 1),
         "1 to 8 bytes", {}},
        {"key \"é\\0\", references 9 bytes wide",
         binaryPlistWithOffsets({marker(0xD, 1) + bigEndian(1, 9) + bigEndian(2, 9), marker(0x6, 2) + eNul, "Qv"}, 1,
                                9),
         "1 to 8 bytes", {}},
        {"ASCII \"a\\0b\", offsets 9 bytes wide", binaryPlistWithOffsets({"Sa\0b"s}, 9, 1), "1 to 8 bytes", {}},
        {"ASCII \"a\\0b\", its length 16 bytes wide", binaryPlistWithOffsets({marker(0x5, 3, 16) + "a\0b"s}, 1, 1),
         "wider than 8 bytes", {}},
        {"ASCII \"a\\0b\", its length 2 bytes wide", binaryPlistWithOffsets({marker(0x5, 3, 2) + "a\0b"s}, 2, 1),
         "U+0000", {}},
        {"UTF-16 a U+D800 b, offsets 9 bytes wide",
         binaryPlistWithOffsets({marker(0x6, 3) + utf16({'a', 0xD800, 'b'})}, 9, 1), "1 to 8 bytes", {}},
        {"UTF-16 a U+D800 b, its length 16 bytes wide",
         binaryPlistWithOffsets({marker(0x6, 3, 16) + utf16({'a', 0xD800, 'b'})}, 1, 1), "wider than 8 bytes", {}},
        {"UTF-16 a U+D800 b, its length 4 bytes wide",
         binaryPlistWithOffsets({marker(0x6, 3, 4) + utf16({'a', 0xD800, 'b'})}, 8, 1), "surrogate", {}},
        {"100,000 nested arrays, offsets 9 bytes wide", nestedArrays(100000, 9, 4), "1 to 8 bytes", {}},
        {"100,000 nested arrays, offsets 8 bytes wide", nestedArrays(100000, 8, 4), "nests too deeply", {}},
        {"20 doubling arrays (a million objects), offsets 9 bytes wide", doublingArrays(20, 9), "1 to 8 bytes",
         {}},
        {"20 doubling arrays (a million objects), offsets 1 byte wide", doublingArrays(20, 1), "too many objects", {}},
        {"15 doubling arrays (65,535 objects from 102 bytes)", doublingArrays(15, 1), "too many objects", {}},
        {"32,768 references to one 32 KB data object", sharedData(32768, 32768), "too many bytes", {}},
        {"a trailer offset size of 0", binaryPlistWithOffsets({"\x09"}, 0, 1), "1 to 8 bytes", {}},
        {"a length marker of 32 bytes", binaryPlistWithOffsets({"\x4F\x15"s + std::string(32, '\0')}, 1, 1),
         "wider than 8 bytes", {}},
        {"a 16-byte integer with high bytes", binaryPlistWithOffsets({"\x14"s + bigEndian(5, 16, 1)}, 1, 1),
         "wider than its value", {}},
        {"a 16-byte integer past 64 bits", binaryPlistWithOffsets({"\x14"s + bigEndian(std::uint64_t{1} << 63, 16)}, 1, 1),
         "wider than its value", {}},
        {"a UID of 9 bytes", binaryPlistWithOffsets({"\x88"s + std::string(9, '\1')}, 1, 1), "wider than 8 bytes", {}},
        {"a dictionary keyed by an integer", binaryPlistWithOffsets({dictionary, "\x10\x05"s, "\x09"}, 1, 1),
         "malformed", {}},
        {"an object libplist reads as nothing", binaryPlistWithOffsets({"\x00"s}, 1, 1), "malformed", {}},
        // Read, with every width the writers use.
        {"16 references to one 32 KB data object", sharedData(16, 32768), nullptr,
         Value(Value::Array(16, Value(foundation::Data(std::vector<std::uint8_t>(32768, 'd')))))},
        {"a 16-byte integer", binaryPlistWithOffsets({"\x14"s + bigEndian(5, 16)}, 1, 1), nullptr, Value(5)},
        {"a negative 16-byte integer",
         binaryPlistWithOffsets({"\x14"s + bigEndian(static_cast<std::uint64_t>(-5), 16, ~std::uint64_t{0})}, 1, 1),
         nullptr, Value(-5)},
        {"key \"é\", lengths 8 bytes wide, offsets and references 8 bytes wide",
         binaryPlistWithOffsets({marker(0xD, 1, 8) + bigEndian(1, 8) + bigEndian(2, 8), marker(0x6, 1, 8) + utf16({0xE9}),
                                 marker(0x5, 1, 8) + "v"},
                                8, 8),
         nullptr, Value(Value::Dictionary{{"\u00E9", Value("v")}})},
        {"key \"é\", offsets 3 bytes wide, references 5 bytes wide",
         binaryPlistWithOffsets({marker(0xD, 1, 2) + bigEndian(1, 5) + bigEndian(2, 5), marker(0x6, 1, 4) + utf16({0xE9}),
                                 "Qv"},
                                3, 5),
         nullptr, Value(Value::Dictionary{{"\u00E9", Value("v")}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_EQ(PropertyList::parse(c.bytes), c.value);
            continue;
        }
        try {
            PropertyList::parse(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const foundation::Error& e) {
            EXPECT_EQ(e.domain(), "foundation.PropertyList");
            EXPECT_NE(e.localizedDescription().find(c.refusal), std::string::npos) << e.localizedDescription();
        }
        std::vector<PropertyList::RefusedEntry> refused;
        EXPECT_THROW(PropertyList::parse(c.bytes, refused), foundation::Error);
    }
}

std::string repeated(std::string_view text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Nesting is counted as libplist reads the markup: closing tags hidden in a
// processing instruction, an attribute value, a CDATA section or a DOCTYPE
// close nothing, and the check reads the text once, whatever it holds.
// Numbers and dates are read exactly or refused, never changed.
TEST(PropertyListTest, XMLListsAreReadAsLibplistReadsTheirMarkup) {
    const int deep = 180000;
    const std::string nested = repeated("<array>", deep);
    const struct {
        const char* what;
        std::string xml;
        const char* refusal;  // nullptr: read as `value`
        Value value;
    } cases[] = {
        {"closers in a processing instruction",
         "<?xml version=\"1.0\"?><?p " + repeated("</dict>", deep) + "?><plist><array>" + nested, "nests too deeply",
         {}},
        {"the same nesting without them", "<?xml version=\"1.0\"?><plist><array>" + nested, "nests too deeply", {}},
        {"closers in attribute values", "<plist>" + repeated("<array a=\"</array>\">", deep), "nests too deeply", {}},
        {"closers in a CDATA section",
         "<plist><array><string><![CDATA[" + repeated("</array>", deep) + "]]></string>" + nested, "nests too deeply",
         {}},
        {"closers in a DOCTYPE",
         "<!DOCTYPE plist \"" + repeated("</array>", deep) + "\"><plist>" + nested, "nests too deeply", {}},
        {"a second value at the top, which libplist puts inside the first",
         "<plist><array/><array><true/></array></plist>", "malformed", {}},
        {"a second value after a key at the top", "<plist><key>a</key><true/></plist>", "malformed", {}},
        {"a DOCTYPE with an internal subset", "<!DOCTYPE plist [ <!ENTITY x \"y\"> ]><plist><true/></plist>",
         "malformed", {}},
        {"400,000 unclosed tags in a processing instruction",
         "<?p " + repeated("</dict", 400000) + "?><plist><true/></plist>", nullptr, Value(true)},
        {"closers in a comment, a processing instruction, an attribute",
         "<plist><array a=\"</array>\"><!-- </array> --><?p </array>?><array/></array></plist>", nullptr,
         Value(Value::Array{Value(Value::Array{})})},
        {"integer abc", "<plist><integer>abc</integer></plist>", "integer", {}},
        {"integer 12abc", "<plist><integer>12abc</integer></plist>", "integer", {}},
        {"integer 0100", "<plist><integer>0100</integer></plist>", "integer", {}},
        {"integer 0x10", "<plist><integer>0x10</integer></plist>", "integer", {}},
        {"integer 99999999999999999999", "<plist><integer>99999999999999999999</integer></plist>", "integer", {}},
        {"integer -99999999999999999999", "<plist><integer>-99999999999999999999</integer></plist>", "integer", {}},
        {"integer 9223372036854775808", "<plist><integer>9223372036854775808</integer></plist>", "integer", {}},
        {"an empty integer", "<plist><integer/></plist>", "integer", {}},
        {"an integer with a comment", "<plist><integer>1<!-- -->2</integer></plist>", "integer", {}},
        {"real abc", "<plist><real>abc</real></plist>", "real", {}},
        {"real 1.5x", "<plist><real>1.5x</real></plist>", "real", {}},
        {"real 1e400", "<plist><real>1e400</real></plist>", "real", {}},
        {"real 1e-400", "<plist><real>1e-400</real></plist>", "real", {}},
        {"date garbage", "<plist><date>garbage</date></plist>", "date", {}},
        {"an empty date", "<plist><date></date></plist>", "date", {}},
        {"date 2024-02-30", "<plist><date>2024-02-30T00:00:00Z</date></plist>", "date", {}},
        {"date 2023-02-29", "<plist><date>2023-02-29T00:00:00Z</date></plist>", "date", {}},
        {"date at 24:00", "<plist><date>2024-01-01T24:00:00Z</date></plist>", "date", {}},
        {"a date without its zone", "<plist><date>2024-01-01T00:00:00</date></plist>", "date", {}},
        {"data split by a comment", "<plist><data>AA<!-- x -->==</data></plist>", "data", {}},
        // Read exactly, as the writer writes them and as people do.
        {"the least integer", "<plist><integer>-9223372036854775808</integer></plist>", nullptr,
         Value(std::numeric_limits<std::int64_t>::min())},
        {"an integer with a sign and blanks", "<plist><integer> +5\n</integer></plist>", nullptr, Value(5)},
        {"real 0.1", "<plist><real>0.10000000000000001</real></plist>", nullptr, Value(0.1)},
        {"real +infinity", "<plist><real>+infinity</real></plist>", nullptr, Value(INFINITY)},
        {"a subnormal real", "<plist><real>4.9406564584124654e-324</real></plist>", nullptr,
         Value(std::numeric_limits<double>::denorm_min())},
        {"date 2024-02-29", "<plist><date>2024-02-29T12:34:56Z</date></plist>", nullptr,
         Value(foundation::Date{1709210096})},
        {"date 1-01-01", "<plist><date>1-01-01T00:00:00Z</date></plist>", nullptr,
         Value(foundation::Date{-62135596800.0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_EQ(PropertyList::parse(c.xml), c.value);
            continue;
        }
        try {
            PropertyList::parse(c.xml);
            ADD_FAILURE() << "read";
        } catch (const foundation::Error& e) {
            EXPECT_EQ(e.domain(), "foundation.PropertyList");
            EXPECT_NE(e.localizedDescription().find(c.refusal), std::string::npos) << e.localizedDescription();
        }
        // Outside a top dictionary's entry, the whole list is refused.
        std::vector<PropertyList::RefusedEntry> refused;
        EXPECT_THROW(PropertyList::parse(c.xml, refused), foundation::Error);
    }
}

// In a top dictionary a value read as another leaves out its entry, named
// once by its key; entries the check cannot tell apart refuse the list.
TEST(PropertyListTest, AnXMLEntryThatCannotBeReadExactlyIsLeftOut) {
    const std::string xml =
        "<plist><dict><key>count</key><integer>0100</integer><key>kept</key><integer>7</integer>"
        "<key>nested</key><dict><key>seen</key><date>2024-02-30T00:00:00Z</date><key>again</key>"
        "<real>abc</real></dict><key>count</key><integer>1</integer></dict></plist>";
    std::vector<PropertyList::RefusedEntry> refused;
    EXPECT_EQ(PropertyList::parse(xml, refused), Value(Value::Dictionary{{"kept", Value(7)}}));
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_EQ(refused[0].key, "count");
    EXPECT_NE(refused[0].reason.find("integer"), std::string::npos) << refused[0].reason;
    EXPECT_EQ(refused[1].key, "nested");
    EXPECT_NE(refused[1].reason.find("date"), std::string::npos) << refused[1].reason;
    EXPECT_THROW(PropertyList::parse(xml), foundation::Error);

    const std::string ambiguous[] = {
        "<plist><dict><key>a</key><key>b</key><integer>x</integer></dict></plist>",
        "<plist><dict><key>a&amp;b</key><integer>x</integer></dict></plist>",
        "<plist><array><dict><key>a</key><integer>x</integer></dict></array></plist>",
    };
    for (const auto& list : ambiguous) {
        refused.clear();
        EXPECT_THROW(PropertyList::parse(list, refused), foundation::Error) << list;
    }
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
