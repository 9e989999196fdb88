/*
 * Covers the parsing of string tables, given as UTF-8 or UTF-16 text or as a serialized property
 * list. One parameterised suite compares the parsed table with an expected one; the other expects
 * a StringsFileError and checks its line and part of its message. Plain tests add the property
 * lists and input that stops right after an unquoted word. In both suites the case description
 * also becomes the test's name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/PropertyList.h"
#include "foundation/StringsFile.h"

namespace {

using foundation::StringsFile;
using foundation::StringsFileError;

struct StringsCase {
    const char* name;
    // A std::string and not a C string, because the UTF-16 inputs contain NUL bytes.
    std::string input;
    StringsFile::Table expected;
};

class StringsFileParseTest : public ::testing::TestWithParam<StringsCase> {};

TEST_P(StringsFileParseTest, Parses) {
    EXPECT_EQ(StringsFile::parse(GetParam().input), GetParam().expected);
}

// The raw literals hand their backslashes to the parser undecoded, so it is the parser that turns
// \101 (octal 65) into "A". A surrogate without its partner becomes U+FFFD and the "x" after it
// survives. The UTF-16 inputs give their length, 18, which is a two-byte mark and eight units of
// two bytes; without it the string would end at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringsFileParseTest,
    ::testing::Values(
        StringsCase{"pair", R"("Next" = "다음";)", {{"Next", "다음"}}},
        StringsCase{
            "comments",
            "/* block\n comment */\n\"a\" = \"1\"; // trailing\n// line \"b\" = \"x\";\n\"b\" /* mid */ = \"2\";",
            {{"a", "1"}, {"b", "2"}}},
        StringsCase{"escapes", R"("k" = "say \"hi\"\\ \n\t\r end";)", {{"k", "say \"hi\"\\ \n\t\r end"}}},
        StringsCase{"unicode escape", R"("k" = "caf\U00e9 \U4e2d";)", {{"k", "café 中"}}},
        StringsCase{"surrogate pair escape", R"("k" = "\UD83D\UDE00";)", {{"k", "😀"}}},
        StringsCase{"lone surrogate escape", R"("k" = "\UD83Dx";)", {{"k", "\uFFFDx"}}},
        StringsCase{"octal escape", R"("k" = "\101\102";)", {{"k", "AB"}}},
        StringsCase{"unknown escape stands for itself", R"("k" = "\q\'";)", {{"k", "q'"}}},
        StringsCase{"unquoted", "key_1 = value.2;", {{"key_1", "value.2"}}},
        StringsCase{"key alone", R"("Close";)", {{"Close", "Close"}}},
        StringsCase{"last duplicate wins", R"("k" = "1"; "k" = "2";)", {{"k", "2"}}},
        StringsCase{"value over lines", "\"k\"\n=\n\"a\nb\"\n;", {{"k", "a\nb"}}},
        StringsCase{"utf-8 bom", "\xEF\xBB\xBF\"k\" = \"v\";", {{"k", "v"}}},
        StringsCase{"utf-16le bom", std::string("\xFF\xFE\"\0k\0\"\0=\0\"\0\x5C\xD5\"\0;\0", 18), {{"k", "한"}}},
        StringsCase{"utf-16be bom", std::string("\xFE\xFF\0\"\0k\0\"\0=\0\"\xD5\x5C\0\"\0;", 18), {{"k", "한"}}},
        StringsCase{"empty", "  \n/* nothing */\n", {}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "utf-8 bom" becomes
        // "utf_8_bom". Names must also stay unique within the suite after this change.
        std::string name = info.param.name;
        for (char& c : name) {
            // The cast matters because std::isalnum is undefined for a negative char, which a
            // non-ASCII byte can be.
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

struct MalformedStringsCase {
    const char* name;
    std::string input;
    // Counted from 1. It is the line where the parser found the problem, which can be later than
    // the mistake.
    std::size_t line;
    // A fragment looked for within the message, so the words around it may change without breaking
    // the case.
    const char* reason;
};

class StringsFileMalformedTest : public ::testing::TestWithParam<MalformedStringsCase> {};

TEST_P(StringsFileMalformedTest, FailsWithLineAndReason) {
    try {
        StringsFile::parse(GetParam().input);
        FAIL() << "parsed malformed input";
    } catch (const StringsFileError& e) {
        EXPECT_EQ(e.line(), GetParam().line) << e.what();
        EXPECT_NE(std::string(e.what()).find(GetParam().reason), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringsFileMalformedTest,
    ::testing::Values(
        MalformedStringsCase{"missing semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";", 3, "expected ';'"},
        MalformedStringsCase{"unclosed string", "\"a\" = \"1\";\n\"b\" = \"never ends;\n", 2, "not closed"},
        MalformedStringsCase{"unclosed comment", "\"a\" = \"1\";\n/* open", 2, "comment is not closed"},
        MalformedStringsCase{"value missing", "\"a\" = ;", 1, "expected a value"},
        MalformedStringsCase{"stray character", "\"a\" = \"1\";\n\n# not a comment", 3, "expected a key"},
        MalformedStringsCase{"empty unicode escape", R"("a" = "\Uzz";)", 1, "hexadecimal"},
        MalformedStringsCase{"invalid utf-8", "\"a\" = \"1\";\n\"b\" = \"\xC3\x28\";", 2, "not valid UTF-8"}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(StringsFileTest, ReadsACompiledTableAndRefusesOneWithoutText) {
    using foundation::Value;
    // The same parse() call takes the binary form, with no flag to tell it which format it is
    // given.
    std::string compiled = foundation::PropertyList::serialize(Value(Value::Dictionary{{"Next", Value("다음")}}),
                                                               foundation::PropertyList::Format::binary);
    EXPECT_EQ(StringsFile::parse(compiled), (StringsFile::Table{{"Next", "다음"}}));

    // The value is a number, and a number is refused instead of being turned into the text "1".
    std::string wrong = foundation::PropertyList::serialize(Value(Value::Dictionary{{"n", Value(1)}}));
    EXPECT_THROW(StringsFile::parse(wrong), StringsFileError);
}

// The bytes sit in a buffer of exactly their size, so that a read past the
// end is a heap overflow the sanitizer reports, not a terminating NUL.
TEST(StringsFileTest, StopsAtTheEndAfterAnUnquotedKey) {
    // The first two inputs end in an unquoted key, the third in an unquoted value.
    for (std::string_view input : {"a", "key", "\"a\" = b"}) {
        auto bytes = std::make_unique<char[]>(input.size());
        std::copy(input.begin(), input.end(), bytes.get());
        try {
            StringsFile::parse(std::string_view(bytes.get(), input.size()));
            FAIL() << "parsed " << input;
        } catch (const StringsFileError& e) {
            // A key alone is a complete entry once a ';' follows, as in the "key alone" case, so
            // even "a" is reported as lacking the ';' and not a value.
            EXPECT_NE(std::string(e.what()).find("expected ';'"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
