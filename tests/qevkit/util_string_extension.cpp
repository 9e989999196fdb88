/*
 * Checks the string helpers that style matching phrases in attributed text, measure text in a
 * font, and carry a plain message as an error. Styling tests compare ranges, in UTF-16 units, and
 * attributes with expected values, or with the same work done by hand on a copy. The measuring
 * tests compare results with one another instead of with fixed sizes, so they do not depend on the
 * exact metrics of the system font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Util/StringExtension.h"
#include "gfx/Color.h"
#include "gfx/Error.h"
#include "gfx/Font.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_string_extension_test {

using gfx::AttributeKey;
using gfx::TextRange;

// The ranges that carry a foreground colour.
std::vector<TextRange> coloured(const gfx::AttributedString& text) {
    // Any foreground colour counts here, whatever its value, so the text must have no base colour;
    // otherwise the unstyled runs would be listed too.
    std::vector<TextRange> ranges;
    for (const auto& run : text.runs()) {
        if (run.attributes.foregroundColor) ranges.push_back(run.range);
    }
    return ranges;
}

TEST(StringExtension, StylesEveryOccurrenceOverTheWholeText) {
    struct Case {
        const char* text;
        const char* search;
        std::vector<TextRange> expected;
    };
    // Ranges are {start, length}. In the thumbs-up row each emoji with its skin tone takes four
    // units, so three of them fill 0 to 11, the space is 12 and "ok" starts at 13. Another space,
    // emoji and space put the second "ok" at 21.
    const Case cases[] = {
        {"Apple and apple", "APPLE", {{0, 5}, {10, 5}}},
        {"aaa", "aa", {{0, 2}}},  // occurrences do not overlap
        {"Next", "Next", {{0, 4}}},
        {"Next", "Close", {}},
        {"Next", "", {}},
        {"", "Next", {}},
        // Characters of several UTF-16 units before the phrase: a window
        // counted in characters would stop short of it.
        {"🇰🇷🇰🇷 Korea", "korea", {{9, 5}}},
        {"👍🏽👍🏽👍🏽 ok 👍🏽 ok", "OK", {{13, 2}, {21, 2}}},
        {"e\u0301e\u0301e\u0301 cafe", "cafe", {{7, 4}}},
        {"송금 안내 송금", "송금", {{0, 2}, {6, 2}}},
    };
    for (const auto& c : cases) {
        // The text is passed without attributes, so a coloured run can come from nothing but a
        // match. Matching ignores case, yet the string itself must come back unchanged.
        auto text = qev::String::attributed(c.text, c.search, AttributeKey::foregroundColor, gfx::Color::red());
        EXPECT_EQ(text.string(), c.text);
        EXPECT_EQ(coloured(text), c.expected) << c.text << " / " << c.search;
    }
}

TEST(StringExtension, AddingKeepsOtherAttributesAndReplacesTheSameKey) {
    gfx::TextAttributes base;
    base.foregroundColor = gfx::Color::black();
    base.font = gfx::Font::systemFont(12);
    gfx::AttributedString title("Send money, then send again", base);

    // Sets a font and no colour, so the black of the base has to survive wherever the font is
    // replaced. The matches start at units 0 and 17, and unit 5 lies in "money", between them.
    gfx::TextAttributes bold;
    bold.font = gfx::Font::boldSystemFont(17);
    gfx::AttributedString& returned = qev::NSMutableAttributedString::addAttribute(title, "send", bold);
    // The helper edits its argument in place and returns that same object, not a styled copy;
    // comparing addresses proves it.
    EXPECT_EQ(&returned, &title);

    EXPECT_EQ(title.attributes(0).font, bold.font);
    EXPECT_EQ(title.attributes(17).font, bold.font);
    EXPECT_EQ(title.attributes(5).font, base.font);
    for (std::size_t i : {0u, 5u, 17u}) EXPECT_EQ(title.attributes(i).foregroundColor, gfx::Color::black());

    gfx::AttributedString& again =
        qev::NSMutableAttributedString::addAttribute(title, "MONEY", AttributeKey::foregroundColor, gfx::Color::blue());
    EXPECT_EQ(&again, &title);
    EXPECT_EQ(title.attributes(5).foregroundColor, gfx::Color::blue());
    EXPECT_EQ(title.attributes(0).foregroundColor, gfx::Color::black());

    // A phrase that does not occur must add nothing at all: the text still equals one that was
    // never styled.
    gfx::AttributedString plain("no match here");
    qev::NSMutableAttributedString::addAttribute(plain, "absent", bold);
    EXPECT_EQ(plain, gfx::AttributedString("no match here"));
}

// Every occurrence styled in one pass gives what styling them one by one
// gives, over a text whose runs the occurrences start, end and straddle.
TEST(StringExtension, StylingEveryOccurrenceAtOnceEqualsStylingThemOneByOne) {
    struct Case {
        const char* text;
        const char* search;
        std::vector<TextRange> occurrences;
    };
    const Case cases[] = {
        {"pay to pay for pay", "pay", {{0, 3}, {7, 3}, {15, 3}}},  // at both ends
        {"paypaypay", "PAY", {{0, 3}, {3, 3}, {6, 3}}},            // adjacent
        {"pay to pay for pay", "to pay", {{4, 6}}},                 // across runs
        {"pay to pay for pay", "none", {}},
    };
    gfx::TextAttributes bold;
    bold.font = gfx::Font::boldSystemFont(17);
    bold.foregroundColor = gfx::Color::red();
    for (const auto& c : cases) {
        // Runs cut at 2, 5 and 8, so that occurrences start, end and lie
        // across them.
        gfx::AttributedString text(c.text, {.foregroundColor = gfx::Color::black()});
        // Kern covers units 2 to 4 and blue covers 5 to 7. An occurrence at {7, 3} therefore
        // begins in the blue run and ends in the black one after it.
        text.addAttribute(AttributeKey::kern, 1.0, {2, 3});
        text.addAttribute(AttributeKey::foregroundColor, gfx::Color::blue(), {5, 3});
        // The copy has to be taken before the helper runs, since the helper changes text itself.
        gfx::AttributedString oneByOne = text;
        for (const auto& range : c.occurrences) oneByOne.addAttributes(bold, range);
        EXPECT_EQ(qev::NSMutableAttributedString::addAttribute(text, c.search, bold), oneByOne)
            << c.text << " / " << c.search;
    }
}

TEST(StringExtension, AValueOfTheWrongKindIsRefused) {
    // The key asks for a font but the value is a colour. The phrase does occur, so the mismatch
    // cannot go unnoticed for want of a match.
    EXPECT_THROW(qev::String::attributed("Next", "Next", AttributeKey::font, gfx::Color::red()), gfx::Error);
}

TEST(StringExtension, MeasuresTextInAFontRoundedUp) {
    const gfx::Font font = gfx::Font::systemFont(17);
    const std::string sentence = "Send money abroad from your own account in a few taps";

    // Empty text has no height, even at zero width or in a large font.
    EXPECT_EQ(qev::String::heightWithConstrainedWidth("", 100, font), 0.0);
    EXPECT_EQ(qev::String::heightWithConstrainedWidth("", 0, gfx::Font::systemFont(40)), 0.0);

    double line = *qev::String::heightWithConstrainedWidth("Next", 390, font);
    EXPECT_GT(line, 0);
    EXPECT_EQ(line, std::ceil(line));
    // With practically unlimited width the long sentence stays on one line, so it must be as high
    // as the single word.
    EXPECT_EQ(qev::String::heightWithConstrainedWidth(sentence, std::numeric_limits<double>::max(), font), line);

    double wrapped = *qev::String::heightWithConstrainedWidth(sentence, 100, font);
    EXPECT_EQ(wrapped, std::ceil(wrapped));
    // The slack of 4 covers rounding. If a line is really 20.3 high, line is 21, while four lines
    // give 81.2, rounded up to 82; that is below 4 * 21 but above 4 * 21 - 4.
    EXPECT_GE(wrapped, 4 * line - 4);  // several lines stacked

    double width = qev::String::widthWithConstrainedHeight(sentence, 20, font);
    EXPECT_EQ(width, std::ceil(width));
    EXPECT_GT(width, 300);  // one line, whatever the height
    EXPECT_EQ(qev::String::widthWithConstrainedHeight("", 20, font), 0);
}

TEST(StringError, DescribesItselfWithItsText) {
    // The empty text checks that a description is still given when there is nothing to say, rather
    // than being treated as missing.
    for (const char* text : {"잔액이 부족합니다", ""}) {
        try {
            throw qev::StringError(text);
        } catch (const qev::StringError& error) {
            EXPECT_EQ(error.errorDescription(), text);
            EXPECT_STREQ(error.what(), text);
            EXPECT_FALSE(error.failureReason());
            EXPECT_FALSE(error.recoverySuggestion());
            EXPECT_FALSE(error.helpAnchor());
        }
    }
}

}  // namespace util_string_extension_test
