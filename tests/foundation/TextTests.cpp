/*
 * Covers Text, which measures one UTF-8 string in bytes, in UTF-16 units and in characters, a
 * character being a whole grapheme cluster. Conversions between the measures give nullopt for an
 * offset that falls inside a unit of the other one, while an insertion point or search range
 * beyond the end throws. Searches report UTF-16 ranges but still respect character boundaries.
 * Normalisation and the repair of broken input are checked as well.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/Text.h"

namespace {

using foundation::Text;
using foundation::TextRange;

struct CountCase {
    const char* name;
    std::string text;
    std::size_t characters;
    std::size_t utf16;
};

TEST(TextTest, CountsCharactersAndUtf16Units) {
    // The family is three emoji of two units each and two joiners of one, so 8 units make a single
    // character. In the last case \xFF and \xC3 are both invalid, and each counts as one character
    // and one unit: a, \xFF, \xC3, ( and b give 5.
    const CountCase cases[] = {
        {"latin", "abc", 3, 3},
        {"hangul syllables", "한국어", 3, 3},
        {"conjoining jamo syllable", "\u1100\u1161\u11A8", 1, 3},
        {"jamo then syllable", "\u1112\u1161\u11AB글", 2, 4},
        {"combining accent", "e\u0301", 1, 2},
        {"emoji with skin tone", "👍🏽", 1, 4},
        {"family", "👨‍👩‍👧", 1, 8},
        {"flag", "🇰🇷", 1, 4},
        {"mixed", "a👍b", 3, 4},
        {"empty", "", 0, 0},
        {"invalid bytes", "a\xFF\xC3(b", 5, 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::characterCount(c.text), c.characters) << c.name;
        EXPECT_EQ(Text::utf16Length(c.text), c.utf16) << c.name;
    }
}

TEST(TextTest, ConvertsOffsetsBetweenBytesUtf16AndCharacters) {
    std::string text = "a👍🏽한";  // bytes 0,1..8,9..11; UTF-16 0,1..4,5; characters 0,1,2
    // The end of the text is a boundary too, so three characters give four entries.
    EXPECT_EQ(Text::characterBoundaries(text), (std::vector<std::size_t>{0, 1, 9, 12}));
    EXPECT_EQ(Text::utf8OffsetOfCharacter(text, 2), 9u);
    // An index equal to the character count maps to the end of the text; only 4, one further, has
    // no offset.
    EXPECT_EQ(Text::utf8OffsetOfCharacter(text, 3), 12u);
    EXPECT_EQ(Text::utf8OffsetOfCharacter(text, 4), std::nullopt);
    EXPECT_EQ(Text::characterIndexOfUtf8(text, 9), 2u);
    EXPECT_EQ(Text::characterIndexOfUtf8(text, 5), std::nullopt);  // inside the emoji
    EXPECT_EQ(Text::utf16OffsetOfUtf8(text, 5), 3u);               // between emoji and modifier
    EXPECT_EQ(Text::utf16OffsetOfUtf8(text, 2), std::nullopt);     // inside a scalar
    EXPECT_EQ(Text::utf8OffsetOfUtf16(text, 5), 9u);
    EXPECT_EQ(Text::utf8OffsetOfUtf16(text, 2), std::nullopt);  // between surrogate halves
    EXPECT_EQ(Text::substring(text, TextRange{1, 4}), "👍🏽");
    // The range ends at unit 2, between the halves of the emoji's surrogate pair, so there is no
    // text to return.
    EXPECT_EQ(Text::substring(text, TextRange{1, 1}), std::nullopt);
}

TEST(TextTest, CharactersInsertAndSubstringByGraphemes) {
    std::string number = "010👍12";
    EXPECT_EQ(Text::inserting(number, " ", 3), "010 👍12");
    // There are six characters, the emoji being one, so 6 is the end: valid for inserting, though
    // character() has nothing there.
    EXPECT_EQ(Text::inserting(number, "-", 6), "010👍12-");
    EXPECT_THROW(Text::inserting(number, "-", 7), std::out_of_range);
    EXPECT_EQ(Text::character(number, 3), "👍");
    EXPECT_EQ(Text::character(number, 6), std::nullopt);
    // The second index is an end, not a length, and is itself excluded: this takes characters 2
    // and 3.
    EXPECT_EQ(Text::substring(number, 2, 4), "0👍");
    EXPECT_EQ(Text::substring(number, 4, 2), std::nullopt);
    EXPECT_EQ(Text::substring(number, 0, 7), std::nullopt);
    EXPECT_EQ(Text::replacingOccurrences("010 1234 5678", " ", ""), "01012345678");
}

TEST(TextTest, NormalisationAndInvalidBytes) {
    // The left side is two conjoining jamo and the right one precomposed syllable: different
    // bytes, same normalised text.
    EXPECT_TRUE(Text::canonicallyEqual("\u1100\u1161", "가"));
    EXPECT_TRUE(Text::canonicallyEqual("01하나은행", "01\u1112\u1161\u1102\u1161\u110B\u1173\u11AB\u1112\u1162\u11BC"));
    EXPECT_FALSE(Text::canonicallyEqual("가", "각"));
    EXPECT_EQ(Text::nfc("e\u0301"), "é");
    EXPECT_FALSE(Text::isValidUTF8("\xED\xA0\x80"));  // an encoded surrogate
    // \xE2\x82 starts a three-byte sequence that "z" cuts short; the two bytes together become one
    // U+FFFD, and "z" is kept.
    EXPECT_EQ(Text::repairingUTF8("a\xE2\x82z"), "a\uFFFDz");
    EXPECT_EQ(Text::scalars("a한😀"), U"a한😀");
    EXPECT_EQ(Text::fromScalars(U"\U0001F600\xD800"), "😀\uFFFD");
}

TEST(TextTest, CaseInsensitiveSearchReportsUtf16Ranges) {
    Text::SearchOptions ci{.caseInsensitive = true};
    EXPECT_EQ(Text::rangeOf("Next next", "NEXT", ci), (TextRange{0, 4}));
    // Starting at 1 leaves out the first "N", so only the second word matches. The result counts
    // from the start of the text, not of the range.
    EXPECT_EQ(Text::rangeOf("Next next", "NEXT", ci, TextRange{1, 8}), (TextRange{5, 4}));
    EXPECT_EQ(Text::rangeOf("Next next", "NEXT"), std::nullopt);
    EXPECT_EQ(Text::rangeOf("👍 Straße", "STRASSE", ci), std::nullopt);  // simple folding only
    // Capital sigma and both small forms, σ and ς, fold to the same letter. The match starts at 3,
    // after two units of emoji and a space.
    EXPECT_EQ(Text::rangeOf("👍 ΣΑΣ", "σας", ci), (TextRange{3, 3}));
    EXPECT_EQ(Text::rangeOf("cafe\u0301 cafe", "cafe"), (TextRange{6, 4}));  // never splits é
    EXPECT_EQ(Text::rangeOf("abc", ""), std::nullopt);
    // The range would end at 2 + 2 = 4, but the text has 3 units.
    EXPECT_THROW(Text::rangeOf("abc", "a", {}, TextRange{2, 2}), std::out_of_range);
}

// Every occurrence at once is what searching again from the end of the
// last one finds.
TEST(TextTest, EveryOccurrenceIsFoundLeftToRightWithoutOverlapping) {
    struct Case {
        const char* text;
        const char* search;
        std::vector<TextRange> expected;
    };
    // In "aaaaa" the search resumes at 2 and then at 4, where a single "a" is left; overlapping
    // matches would also start at 1 and 3. An empty search text finds nothing, so it cannot match
    // without end at one place.
    const Case cases[] = {
        {"Next next NEXT", "next", {{0, 4}, {5, 4}, {10, 4}}},
        {"aaaaa", "aa", {{0, 2}, {2, 2}}},
        {"cafe\u0301 cafe cafe", "cafe", {{6, 4}, {11, 4}}},  // never splits é
        {"👍ok👍ok", "OK", {{2, 2}, {6, 2}}},
        {"abc", "", {}},
        {"abc", "abcd", {}},
        {"", "a", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::rangesOf(c.text, c.search, {.caseInsensitive = true}), c.expected) << c.text;
    }
}

}  // namespace
