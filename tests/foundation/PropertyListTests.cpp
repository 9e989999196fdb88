#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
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

// Refused, with `reason` in what the person is told.
void expectRefused(const std::string& bytes, std::string_view reason) {
    try {
        PropertyList::parse(bytes);
        ADD_FAILURE() << "read";
    } catch (const foundation::Error& e) {
        EXPECT_EQ(e.domain(), "foundation.PropertyList");
        EXPECT_NE(e.localizedDescription().find(reason), std::string::npos) << e.localizedDescription();
    }
}

// Read, or a failure naming why it was refused.
std::optional<Value> expectRead(const std::string& bytes) {
    try {
        return PropertyList::parse(bytes);
    } catch (const foundation::Error& e) {
        ADD_FAILURE() << "refused: " << e.localizedDescription();
        return std::nullopt;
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
    std::vector<std::string> shared{std::string{'\xAF', '\x10', '\x64'} + std::string(100, '\x01'),
                                    "\x53"
                                    "key"};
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

// An array of `references` references to one `true`.
std::string sharedTrue(std::uint64_t references) {
    std::string array = marker(0xA, references);
    for (std::uint64_t i = 0; i < references; ++i) array += bigEndian(1, 1);
    return binaryPlistWithOffsets({array, "\x09"}, 4, 1);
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
        {"key \"é\\0\", its length 16 bytes wide",
         binaryPlistWithOffsets(keyed(marker(0x6, 2, 16) + eNul), 1, 1),
         "wider than 8 bytes",
         {}},
        {"key \"é\\0\", its length 8 bytes wide",
         binaryPlistWithOffsets(keyed(marker(0x6, 2, 8) + eNul), 1, 1),
         "U+0000",
         {}},
        {"key \"é\\0\", offsets 9 bytes wide",
         binaryPlistWithOffsets(keyed(marker(0x6, 2) + eNul), 9, 1),
         "1 to 8 bytes",
         {}},
        {"key \"é\\0\", references 9 bytes wide",
         binaryPlistWithOffsets({marker(0xD, 1) + bigEndian(1, 9) + bigEndian(2, 9), marker(0x6, 2) + eNul, "Qv"}, 1,
                                9),
         "1 to 8 bytes",
         {}},
        {"ASCII \"a\\0b\", offsets 9 bytes wide", binaryPlistWithOffsets({"Sa\0b"s}, 9, 1), "1 to 8 bytes", {}},
        {"ASCII \"a\\0b\", its length 16 bytes wide",
         binaryPlistWithOffsets({marker(0x5, 3, 16) + "a\0b"s}, 1, 1),
         "wider than 8 bytes",
         {}},
        {"ASCII \"a\\0b\", its length 2 bytes wide",
         binaryPlistWithOffsets({marker(0x5, 3, 2) + "a\0b"s}, 2, 1),
         "U+0000",
         {}},
        {"UTF-16 a U+D800 b, offsets 9 bytes wide",
         binaryPlistWithOffsets({marker(0x6, 3) + utf16({'a', 0xD800, 'b'})}, 9, 1),
         "1 to 8 bytes",
         {}},
        {"UTF-16 a U+D800 b, its length 16 bytes wide",
         binaryPlistWithOffsets({marker(0x6, 3, 16) + utf16({'a', 0xD800, 'b'})}, 1, 1),
         "wider than 8 bytes",
         {}},
        {"UTF-16 a U+D800 b, its length 4 bytes wide",
         binaryPlistWithOffsets({marker(0x6, 3, 4) + utf16({'a', 0xD800, 'b'})}, 8, 1),
         "surrogate",
         {}},
        {"100,000 nested arrays, offsets 9 bytes wide", nestedArrays(100000, 9, 4), "1 to 8 bytes", {}},
        {"100,000 nested arrays, offsets 8 bytes wide", nestedArrays(100000, 8, 4), "nests too deeply", {}},
        {"20 doubling arrays (a million objects), offsets 9 bytes wide", doublingArrays(20, 9), "1 to 8 bytes", {}},
        {"20 doubling arrays (a million objects), offsets 1 byte wide", doublingArrays(20, 1), "too many objects", {}},
        {"15 doubling arrays (65,535 objects from 102 bytes)", doublingArrays(15, 1), "too many objects", {}},
        {"32,768 references to one 32 KB data object", sharedData(32768, 32768), "too many bytes", {}},
        {"a trailer offset size of 0", binaryPlistWithOffsets({"\x09"}, 0, 1), "1 to 8 bytes", {}},
        {"a length marker of 32 bytes",
         binaryPlistWithOffsets({"\x4F\x15"s + std::string(32, '\0')}, 1, 1),
         "wider than 8 bytes",
         {}},
        {"a 16-byte integer with high bytes",
         binaryPlistWithOffsets({"\x14"s + bigEndian(5, 16, 1)}, 1, 1),
         "wider than its value",
         {}},
        {"a 16-byte integer past 64 bits",
         binaryPlistWithOffsets({"\x14"s + bigEndian(std::uint64_t{1} << 63, 16)}, 1, 1),
         "wider than its value",
         {}},
        {"a UID of 9 bytes", binaryPlistWithOffsets({"\x88"s + std::string(9, '\1')}, 1, 1), "wider than 8 bytes", {}},
        {"a dictionary keyed by an integer",
         binaryPlistWithOffsets({dictionary, "\x10\x05"s, "\x09"}, 1, 1),
         "malformed",
         {}},
        {"an object libplist reads as nothing", binaryPlistWithOffsets({"\x00"s}, 1, 1), "malformed", {}},
        {"a dictionary holding one key twice",
         binaryPlistWithOffsets({marker(0xD, 2) + "\x01\x01\x02\x02"s, "Qk", "\x09"}, 1, 1),
         "twice",
         {}},
        // Read, with every width the writers use.
        {"an array of 100,000 references to one true", sharedTrue(100000), nullptr,
         Value(Value::Array(100000, Value(true)))},
        {"16 references to one 32 KB data object", sharedData(16, 32768), nullptr,
         Value(Value::Array(16, Value(foundation::Data(std::vector<std::uint8_t>(32768, 'd')))))},
        {"a 16-byte integer", binaryPlistWithOffsets({"\x14"s + bigEndian(5, 16)}, 1, 1), nullptr, Value(5)},
        {"a negative 16-byte integer",
         binaryPlistWithOffsets({"\x14"s + bigEndian(static_cast<std::uint64_t>(-5), 16, ~std::uint64_t{0})}, 1, 1),
         nullptr, Value(-5)},
        {"key \"é\", lengths 8 bytes wide, offsets and references 8 bytes wide",
         binaryPlistWithOffsets({marker(0xD, 1, 8) + bigEndian(1, 8) + bigEndian(2, 8),
                                 marker(0x6, 1, 8) + utf16({0xE9}), marker(0x5, 1, 8) + "v"},
                                8, 8),
         nullptr, Value(Value::Dictionary{{"\u00E9", Value("v")}})},
        {"key \"é\", offsets 3 bytes wide, references 5 bytes wide",
         binaryPlistWithOffsets(
             {marker(0xD, 1, 2) + bigEndian(1, 5) + bigEndian(2, 5), marker(0x6, 1, 4) + utf16({0xE9}), "Qv"}, 3, 5),
         nullptr, Value(Value::Dictionary{{"\u00E9", Value("v")}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            EXPECT_EQ(PropertyList::parse(c.bytes), c.value);
            continue;
        }
        expectRefused(c.bytes, c.refusal);
        // Text that cannot be held leaves out only its entry of a top
        // dictionary; anything else refuses the list however it is read.
        std::vector<PropertyList::RefusedEntry> refused;
        const std::string_view reason(c.refusal);
        if (reason == "U+0000" || reason == "surrogate" || reason == "twice") {
            try {
                EXPECT_EQ(PropertyList::parse(c.bytes, refused), Value(Value::Dictionary{}));
                ASSERT_EQ(refused.size(), 1u);
                EXPECT_NE(refused[0].reason.find(c.refusal), std::string::npos) << refused[0].reason;
            } catch (const foundation::Error& e) {
                EXPECT_NE(e.localizedDescription().find(c.refusal), std::string::npos) << e.localizedDescription();
            }
        } else {
            EXPECT_THROW(PropertyList::parse(c.bytes, refused), foundation::Error);
        }
    }
}

std::string repeated(std::string_view text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// `count` pieces `prefix` + number + `suffix`.
std::string numbered(std::string_view prefix, std::string_view suffix, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += std::string(prefix) + std::to_string(i) + std::string(suffix);
    return out;
}

// ASCII `text` as UTF-16, little-endian, after a byte-order mark.
std::string utf16LittleEndian(std::string_view text) {
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

// `text` inside an XML list's <plist> element.
std::string xmlList(const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + text + "</plist>";
}

// XML lists are read as XML: processing instructions, comments, CDATA
// sections and attribute values hide nothing from the count of nesting;
// markup XML does not allow is refused, and so is what XML allows but a
// list has no use for (entity declarations and references, elements no
// list has, markup splitting a value). Numbers, dates and data are read
// exactly or refused, never changed.
TEST(PropertyListTest, XMLListsAreReadAsXMLAndHeldToTheirBounds) {
    const int deep = 180000;
    const std::string nested = repeated("<array>", deep);
    const std::string closed = repeated("</array>", 200000);
    const struct {
        const char* what;
        std::string xml;
        const char* refusal;  // nullptr: read as `value`
        Value value;
    } cases[] = {
        // A processing instruction ends at the first "?>": "<?>" is none,
        // and nothing it seemed to hide is read.
        {"<?> before an octal integer",
         xmlList("<dict><key>n</key><?><integer>0100</integer><?x?></dict>"),
         "malformed",
         {}},
        {"<?> before February 30",
         xmlList("<dict><key>d</key><?><date>2024-02-30T00:00:00Z</date><?x?></dict>"),
         "malformed",
         {}},
        {"<?> before 200,000 arrays (3 MB)",
         "<plist><dict><key>a</key><?>" + repeated("<array>", 200000) + "<string>?></string><?>" + closed +
             "</dict>?></dict></plist>",
         "malformed",
         {}},
        {"255 nested arrays", xmlList(repeated("<array>", 255) + "<true/>" + repeated("</array>", 255)), nullptr,
         [] {
             Value value(true);
             for (int i = 0; i < 255; ++i) value = Value(Value::Array{value});
             return value;
         }()},
        {"256 nested arrays",
         xmlList(repeated("<array>", 255) + "<array/>" + repeated("</array>", 255)),
         "nests too deeply",
         {}},
        {"180,000 nested arrays", xmlList("<array>" + nested), "nests too deeply", {}},
        {"closers in a processing instruction",
         "<?p " + repeated("</dict>", deep) + "?><plist><array>" + nested,
         "nests too deeply",
         {}},
        {"closers in a CDATA section",
         "<plist><array><string><![CDATA[" + repeated("</array>", deep) + "]]></string>" + nested,
         "nests too deeply",
         {}},
        {"closers in an attribute value",
         "<plist>" + repeated("<array a=\"&lt;/array>\">", deep),
         "nests too deeply",
         {}},
        {"a tag in an attribute value", "<plist><array a=\"</array>\"></array></plist>", "malformed", {}},
        {"a second value at the top", "<plist><array/><array><true/></array></plist>", "malformed", {}},
        {"a key at the top", "<plist><key>a</key><true/></plist>", "malformed", {}},
        {"a key without a value", "<plist><dict><key>a</key></dict></plist>", "malformed", {}},
        {"a value without a key", "<plist><dict><true/></dict></plist>", "malformed", {}},
        {"an element no list has", "<plist><array><foo/></array></plist>", "malformed", {}},
        {"an element inside a string", "<plist><string>a<true/></string></plist>", "malformed", {}},
        {"text between elements", "<plist><array>x<true/></array></plist>", "malformed", {}},
        {"no value", "<plist></plist>", "malformed", {}},
        {"entities declared and expanded",
         "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
         "<plist><string>&b;&b;&b;</string></plist>",
         "malformed",
         {}},
        {"an external entity",
         "<!DOCTYPE plist [<!ENTITY e SYSTEM \"/etc/hostname\">]><plist><string>&e;</string></plist>",
         "malformed",
         {}},
        {"an undeclared entity",
         "<!DOCTYPE plist SYSTEM \"x.dtd\"><plist><string>&e;</string></plist>",
         "malformed",
         {}},
        {"a parameter entity loaded from outside",
         "<!DOCTYPE plist [<!ENTITY % p SYSTEM \"/dev/zero\"> %p;]><plist><true/></plist>",
         "malformed",
         {}},
        // libxml2 compares each attribute's name with every earlier one of
        // its element: 45,371 of them (255 KB) would cost seconds.
        {"45,371 attributes", "<plist " + numbered("a", "=\"\" ", 45371) + "><true/></plist>", "attributes", {}},
        {"4,096 attributes", "<plist " + numbered("a", "=\"\" ", 4096) + "><true/></plist>", nullptr, Value(true)},
        {"45,371 attributes holding '>'",
         "<plist " + numbered("a", "=\">\" ", 45371) + "><true/></plist>",
         "attributes",
         {}},
        {"45,371 attributes after a comment holding a quote",
         "<plist><!-- <a b=\" --><array " + numbered("a", "='' ", 45371) + "/></plist>",
         "attributes",
         {}},
        {"text of 5,000 '='", xmlList("<string>" + std::string(5000, '=') + "</string>"), nullptr,
         Value(std::string(5000, '='))},
        {"an encoding declared other than UTF-8",
         "<?xml version=\"1.0\" encoding=\"UTF-7\"?><plist><string>a+ADw-b</string></plist>",
         "encoding",
         {}},
        {"ISO-8859-1",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>caf\xE9</string></plist>",
         "encoding",
         {}},
        {"UCS-4", std::string("\0\0\0<\0\0\0p", 8), "encoding", {}},
        {"a document type that is never loaded", "<!DOCTYPE plist SYSTEM \"/dev/zero\"><plist><true/></plist>", nullptr,
         Value(true)},
        {"a raw NUL", std::string("<plist><string>a\0b</string></plist>", 35), "malformed", {}},
        {"a character reference to U+0000", "<plist><string>a&#0;b</string></plist>", "malformed", {}},
        {"text that is not UTF-8",
         "<plist><string>a\xE2"
         "b</string></plist>",
         "malformed",
         {}},
        {"a comment inside an integer", "<plist><integer>1<!-- -->2</integer></plist>", "malformed", {}},
        {"references and CDATA in a string", "<plist><string>&lt;&#x20AC;<![CDATA[<&>]]>&#13;</string></plist>",
         nullptr, Value("<\u20AC<&>\r")},
        {"UTF-16 with a byte-order mark", utf16LittleEndian("<plist><true/></plist>"), nullptr, Value(true)},
        {"integer abc", xmlList("<integer>abc</integer>"), "integer", {}},
        {"integer 0100", xmlList("<integer>0100</integer>"), "integer", {}},
        {"integer 0x10", xmlList("<integer>0x10</integer>"), "integer", {}},
        {"integer 9223372036854775808", xmlList("<integer>9223372036854775808</integer>"), "integer", {}},
        {"integer -9223372036854775809", xmlList("<integer>-9223372036854775809</integer>"), "integer", {}},
        {"an empty integer", xmlList("<integer/>"), "integer", {}},
        {"real 1.5x", xmlList("<real>1.5x</real>"), "real", {}},
        {"real 1e400", xmlList("<real>1e400</real>"), "real", {}},
        {"real 1e-400", xmlList("<real>1e-400</real>"), "real", {}},
        {"real 0x1p3", xmlList("<real>0x1p3</real>"), "real", {}},
        {"date garbage", xmlList("<date>garbage</date>"), "date", {}},
        {"date 2024-02-30", xmlList("<date>2024-02-30T00:00:00Z</date>"), "date", {}},
        {"date 2023-02-29", xmlList("<date>2023-02-29T00:00:00Z</date>"), "date", {}},
        {"date at 24:00", xmlList("<date>2024-01-01T24:00:00Z</date>"), "date", {}},
        {"date without its zone", xmlList("<date>2024-01-01T00:00:00</date>"), "date", {}},
        {"date 10000-01-01", xmlList("<date>10000-01-01T00:00:00Z</date>"), "date", {}},
        {"data QUJDRA, unpadded", xmlList("<data>QUJDRA</data>"), "Base64", {}},
        {"data QU!!JD", xmlList("<data>QU!!JD</data>"), "Base64", {}},
        {"data padded inside", xmlList("<data>QQ==QUJD</data>"), "Base64", {}},
        {"a key twice", xmlList("<array><dict><key>a</key><true/><key>a</key><false/></dict></array>"), "twice", {}},
        // Read exactly, as the writers write them and as people do.
        {"a date followed by 12 blanks", xmlList("<date>2024-03-01T12:00:00Z            </date>"), nullptr,
         Value(foundation::Date{1709294400})},
        {"data QUJDRA==", xmlList("<data>QUJD\n\tRA==\n</data>"), nullptr, Value(foundation::Data::fromString("ABCD"))},
        {"the least integer", xmlList("<integer>-9223372036854775808</integer>"), nullptr,
         Value(std::numeric_limits<std::int64_t>::min())},
        {"an integer with a sign and blanks", xmlList("<integer> +5\n</integer>"), nullptr, Value(5)},
        {"real 0.1", xmlList("<real>0.10000000000000001</real>"), nullptr, Value(0.1)},
        {"real +infinity", xmlList("<real>+infinity</real>"), nullptr, Value(INFINITY)},
        {"a subnormal real", xmlList("<real>4.9406564584124654e-324</real>"), nullptr,
         Value(std::numeric_limits<double>::denorm_min())},
        {"date 2024-02-29", xmlList("<date>2024-02-29T12:34:56Z</date>"), nullptr, Value(foundation::Date{1709210096})},
        {"date 1-01-01", xmlList("<date>1-01-01T00:00:00Z</date>"), nullptr, Value(foundation::Date{-62135596800.0})},
        {"a list without <plist>", "<dict><key>a</key><true/></dict>", nullptr,
         Value(Value::Dictionary{{"a", Value(true)}})},
        {"comments, instructions and attributes between elements",
         "<plist><array a=\"&lt;/array>\"><!-- </array> --><?p </array>?><array/></array></plist>", nullptr,
         Value(Value::Array{Value(Value::Array{})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            if (auto value = expectRead(c.xml)) {
                EXPECT_EQ(*value, c.value);
            }
            continue;
        }
        expectRefused(c.xml, c.refusal);
        // Outside a top dictionary's entry, the whole list is refused.
        std::vector<PropertyList::RefusedEntry> refused;
        EXPECT_THROW(PropertyList::parse(c.xml, refused), foundation::Error);
    }
}

// ASCII `text` as UTF-16 code units of either byte order, without a mark.
std::string inUtf16(std::string_view text, bool littleEndian) {
    std::string out;
    for (char c : text) {
        out += littleEndian ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

// A list is read in the encoding its first bytes announce, and nothing
// else: libxml2 would switch to the one a declaration names after the
// declaration, while the count of attributes before it read every byte in
// the first. A declaration in UTF-16LE naming UTF-16BE, padded to the 90
// bytes libxml2 decodes before it switches, hid 5,000 attributes (200,000
// took 15 s). Namespaces are refused: declared at each level, they made
// libxml2 look each prefixed attribute up through every one in scope.
TEST(PropertyListTest, AnXMLListIsReadInOneEncodingAndWithoutNamespaces) {
    const std::string declaredBigEndian = "<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>    ";
    const std::string manyAttributes = "<plist " + numbered("a", "=\"\" ", 5000) + "><true/></plist>";
    const struct {
        const char* what;
        std::string xml;
        const char* refusal;  // nullptr: read as true
    } cases[] = {
        {"UTF-16LE switching to UTF-16BE after its declaration, 5,000 attributes",
         inUtf16(declaredBigEndian, true) + inUtf16(manyAttributes, false), "encoding"},
        {"UTF-16LE switching to UTF-16BE, a plain list",
         inUtf16(declaredBigEndian, true) + inUtf16("<plist><true/></plist>", false), "encoding"},
        {"UTF-16BE declaring UTF-16LE",
         inUtf16("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><plist><true/></plist>", false), "encoding"},
        {"UTF-16LE declaring UCS-2",
         inUtf16("<?xml version=\"1.0\" encoding=\"UCS-2\"?><plist><true/></plist>", true), "encoding"},
        {"UTF-16 without a mark or a declaration", inUtf16("<plist><true/></plist>", true), "malformed"},
        {"UTF-16LE declaring UTF-16LE",
         inUtf16("<?xml version=\"1.0\" encoding=\"UTF-16LE\"?><plist><true/></plist>", true), nullptr},
        {"UTF-16BE declaring UTF-16", inUtf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><true/></plist>", false),
         nullptr},
        {"UTF-16LE after a mark, declaring UTF-16",
         utf16LittleEndian("<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><true/></plist>"), nullptr},
        {"UTF-8 declaring UTF-8", xmlList("<true/>"), nullptr},
        {"a namespace declared", "<plist xmlns:a=\"urn:a\"><true/></plist>", "namespace"},
        {"a default namespace", "<plist><array xmlns=\"urn:a\"><true/></array></plist>", "namespace"},
        {"declarations and prefixed attributes at each level",
         "<plist>" + repeated("<array xmlns:a=\"urn:a\" xmlns:b=\"urn:b\" a:x=\"\" b:x=\"\">", 3) + "<true/>" +
             repeated("</array>", 3) + "</plist>",
         "namespace"},
        {"an attribute in the xml namespace", "<plist xml:space=\"preserve\"><true/></plist>", "prefix"},
        {"a prefix never declared", "<plist><a:array/></plist>", "malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.refusal) {
            if (auto value = expectRead(c.xml)) {
                EXPECT_EQ(*value, Value(true));
            }
            continue;
        }
        expectRefused(c.xml, c.refusal);
    }
}

// Each value a list builds holds memory, so a list builds at most one for
// each of its bytes, a shared object counted at each reference. A scalar
// shared by every reference (what writers share) builds one value per
// reference and is read; a shared array builds more, up to the bound. A
// 4 MB list of references to one [true] held 494 MB.
TEST(PropertyListTest, ABinaryListBuildsAtMostOneValuePerByte) {
    // An array of `references` references to one [true], then `padding`
    // bytes of data that builds one value.
    const auto sharedArray = [](std::uint64_t references, std::uint64_t padding) {
        std::string array = marker(0xA, references + 1);
        for (std::uint64_t i = 0; i < references; ++i) array += bigEndian(1, 1);
        array += bigEndian(3, 1);
        return binaryPlistWithOffsets({array, marker(0xA, 1) + bigEndian(2, 1), "\x09",
                                       marker(0x4, padding) + std::string(padding, 'p')},
                                      4, 1);
    };
    const struct {
        const char* what;
        std::string bytes;
        std::size_t items;  // 0: refused
    } cases[] = {
        {"100,000 references to one true", sharedTrue(100000), 100000},
        {"100,000 references to one [true]", sharedArray(100000, 0), 0},
        {"1,000 references to one [true]", sharedArray(1000, 0), 1001},
        // 100,002 values from 100,068 bytes, and from 99,968.
        {"50,000 references to one [true] and 50,000 bytes of data", sharedArray(50000, 50000), 50001},
        {"50,000 references to one [true] and 49,900 bytes of data", sharedArray(50000, 49900), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.items) {
            expectRefused(c.bytes, "too many objects");
            continue;
        }
        if (auto value = expectRead(c.bytes)) {
            ASSERT_TRUE(value->arrayValue());
            EXPECT_EQ(value->arrayValue()->size(), c.items);
        }
    }
}

// A defaults file of 60,000 entries none of which can be read exactly
// (2.7 MB): each is left out and named once, and reading it costs what a
// file of as many good entries costs.
TEST(PropertyListTest, SixtyThousandRefusedEntriesAreEachNamedOnce) {
    std::string xml = "<plist><dict>";
    for (int i = 0; i < 60000; ++i)
        xml += "<key>key" + std::to_string(i) + "</key><integer>0" + std::to_string(i) + "</integer>";
    xml += "<key>kept</key><integer>7</integer></dict></plist>";
    std::vector<PropertyList::RefusedEntry> refused;
    EXPECT_EQ(PropertyList::parse(xml, refused), Value(Value::Dictionary{{"kept", Value(7)}}));
    ASSERT_EQ(refused.size(), 60000u);
    EXPECT_EQ(refused[1].key, "key1");
    EXPECT_NE(refused[1].reason.find("integer"), std::string::npos);
}

// In a top dictionary a value that cannot be read exactly leaves out its
// entry, named once by its key; a list whose entries cannot be told apart
// is refused.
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

    // A key is read as XML: its references resolved.
    refused.clear();
    EXPECT_EQ(PropertyList::parse("<plist><dict><key>a&amp;b</key><integer>x</integer></dict></plist>", refused),
              Value(Value::Dictionary{}));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].key, "a&b");
    // A key written twice leaves out its entry, named once.
    refused.clear();
    EXPECT_EQ(PropertyList::parse("<plist><dict><key>a</key><true/><key>b</key><true/><key>a</key><false/>"
                                  "<key>a</key><integer>01</integer></dict></plist>",
                                  refused),
              Value(Value::Dictionary{{"b", Value(true)}}));
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].reason.find("twice"), std::string::npos) << refused[0].reason;

    const std::string whole[] = {
        "<plist><dict><key>a</key><key>b</key><integer>x</integer></dict></plist>",
        "<plist><array><dict><key>a</key><integer>x</integer></dict></array></plist>",
    };
    for (const auto& list : whole) {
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

// Text holding U+0000 or an unpaired UTF-16 surrogate cannot be held (nor
// a raw NUL byte in XML, which XML does not allow): such text is refused,
// never read as other text; in a top dictionary read entry by entry, only
// its entry is left out.
TEST(PropertyListTest, TextTheReaderCannotHoldWholeIsRefused) {
    using namespace std::string_literals;
    const std::string dictionary("\xD1\x01\x02", 3);
    const struct {
        const char* what;
        std::string bytes;
        bool entry;  // a top dictionary's entry, left out alone
    } cases[] = {
        // 'S', 'R' and 'Q' mark ASCII text of three, two and one bytes.
        {"binary ASCII with U+0000", binaryPlist({"Sa\0b"s}), false},
        {"binary ASCII ending in U+0000", binaryPlist({"Ra\0"s}), false},
        {"binary ASCII value with U+0000", binaryPlist({dictionary, "Qk", "Sa\0b"s}), true},
        {"binary UTF-16 high surrogate alone", binaryPlist({"\x62\xD8\x00\0b"s}), false},
        {"binary UTF-16 low surrogate alone", binaryPlist({"\x62\0b\xDC\x00"s}), false},
        {"binary UTF-16 key with a lone surrogate", binaryPlist({dictionary, "\x61\xDB\xFF"s, "\x09"}), true},
        {"XML text with a raw NUL", "<plist><string>ab\0cd</string></plist>"s, false},
        {"XML key with a raw NUL", "<plist><dict><key>a\0b</key><true/></dict></plist>"s, false},
        {"XML data with a raw NUL", "<plist><data>AA\0AA</data></plist>"s, false},
        {"XML with a raw NUL after the list", "<plist><string>ab</string></plist>\0"s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectPropertyListError(c.bytes, c.what);
        std::vector<PropertyList::RefusedEntry> refused;
        if (c.entry) {
            EXPECT_EQ(PropertyList::parse(c.bytes, refused), Value(Value::Dictionary{}));
            EXPECT_EQ(refused.size(), 1u);
        } else {
            EXPECT_THROW(PropertyList::parse(c.bytes, refused), foundation::Error);
        }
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
