/*
 * Covers Regex and Predicate: a predicate has to match the whole text, while a search may match
 * anywhere in it and reports its ranges as a start and a length in UTF-16 units. A pattern that
 * cannot be compiled throws RegexError on construction, before there is an object to search with.
 * Each test builds its own patterns, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "foundation/Regex.h"

namespace {

using foundation::Predicate;
using foundation::Regex;
using foundation::RegexError;
using foundation::TextRange;

TEST(RegexTest, PredicateMatchesTheWholeTextOnly) {
    auto password = Predicate::matching("[0-9A-Za-z!@#$%&?]{6,16}");
    // "abcd5" has five characters and "abcdefghij1234567" has 17, one outside each limit of
    // {6,16}. A search would accept the latter, and "abc123^" too, by matching just a part.
    const std::pair<const char*, bool> cases[] = {
        {"abc123", true},   {"Abc!@#$%&?", true}, {"abcd5", false}, {"abcdefghij1234567", false},
        {"abc 123", false}, {"abc한글12", false}, {"", false},      {"abc123^", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(password.evaluate(text), expected) << text;
}

TEST(RegexTest, FirstMatchSearchesAnywhereAndHonoursAnchorsAndCase) {
    Regex email("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,64}", {.caseInsensitive = true});
    EXPECT_TRUE(email.firstMatch("mail me at Kim.Lee@Example.COM please"));
    EXPECT_FALSE(email.firstMatch("kim@example.c"));
    EXPECT_FALSE(email.firstMatch("@example.com"));

    Regex phone("^01([0|1|6|7|8|9]?)-?([0-9]{3,4})-?([0-9]{4})$", {.caseInsensitive = true});
    EXPECT_TRUE(phone.firstMatch("010-1234-5678"));
    EXPECT_TRUE(phone.firstMatch("0101235678"));
    EXPECT_FALSE(phone.firstMatch("015-1234-5678"));
    EXPECT_FALSE(phone.firstMatch("010 1234 5678"));
}

TEST(RegexTest, RangesCountUtf16UnitsAcrossEmoji) {
    // 👍 is two UTF-16 units; 🇰🇷 is four.
    Regex word("(b+)(x)?");
    std::string text = "👍 a🇰🇷 bb";
    auto match = word.firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range, (TextRange{9, 2}));
    ASSERT_EQ(match->groups.size(), 3u);
    EXPECT_EQ(match->groups[1], (TextRange{9, 2}));
    // The optional group took no part in the match, so it keeps its slot with nullopt instead of
    // shifting or shrinking the list.
    EXPECT_EQ(match->groups[2], std::nullopt);

    EXPECT_EQ(Regex(".").numberOfMatches("👍"), 1u);
    // The "a" is unit 3, just before this range of units 4 to 10.
    EXPECT_FALSE(Regex("a").firstMatch(text, TextRange{4, 7}));
    EXPECT_TRUE(Regex("^a").firstMatch(text, TextRange{3, 8}));  // ^ matches at the range's start
    // Unit 5 splits a surrogate pair, and 5 + 7 = 12 is past the text's 11 units; such a range
    // throws instead of being clamped.
    EXPECT_THROW(Regex("a").firstMatch(text, TextRange{5, 7}), std::out_of_range);
}

TEST(RegexTest, InvalidPatternIsAClearError) {
    try {
        Regex("([0-9]+");
        FAIL() << "compiled an invalid pattern";
    } catch (const RegexError& e) {
        EXPECT_EQ(e.domain(), "foundation.Regex");
        std::string message = e.what();
        EXPECT_NE(message.find("([0-9]+"), std::string::npos) << message;
        EXPECT_NE(message.find("U_REGEX_MISMATCHED_PAREN"), std::string::npos) << message;
    }
    EXPECT_THROW(Predicate::matching("[z-a]"), RegexError);
    EXPECT_THROW(Regex("\xFF"), RegexError);
}

}  // namespace
