#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "gfx/AttributedString.h"
#include "gfx/Error.h"

using gfx::AttributedString;
using gfx::AttributeKey;
using gfx::Color;
using gfx::TextAttributes;
using gfx::TextRange;

namespace {

// "a😀b한" is a(1) 😀(2) b(1) 한(1) UTF-16 units, 1 + 4 + 1 + 3 bytes.
const char* const kMixed =
    "a\xF0\x9F\x98\x80"
    "b\xED\x95\x9C";

TEST(AttributedStringTest, CountsUtf16UnitsAndMapsThemToBytes) {
    const AttributedString text(kMixed);
    EXPECT_EQ(text.length(), 5u);
    EXPECT_EQ(text.byteOffset(0), 0u);
    EXPECT_EQ(text.byteOffset(1), 1u);
    EXPECT_EQ(text.byteOffset(2), 1u);  // second half of the emoji: the emoji's start
    EXPECT_EQ(text.byteOffset(3), 5u);
    EXPECT_EQ(text.byteOffset(4), 6u);
    EXPECT_EQ(text.byteOffset(5), 9u);
    EXPECT_EQ(text.utf16Offset(5), 3u);
    EXPECT_EQ(text.utf16Offset(9), 5u);
    EXPECT_THROW(text.byteOffset(6), std::out_of_range);
    EXPECT_EQ(AttributedString("").length(), 0u);
}

TEST(AttributedStringTest, AttributesOverUtf16RangesSplitAndMergeRuns) {
    AttributedString text(kMixed, {.foregroundColor = Color::black()});
    text.addAttribute(AttributeKey::foregroundColor, Color::red(), TextRange{1, 2});  // the emoji
    text.addAttribute(AttributeKey::kern, 1.5, TextRange{1, 3});

    TextRange effective;
    EXPECT_EQ(text.attributes(0, &effective).foregroundColor, Color::black());
    EXPECT_EQ(effective, (TextRange{0, 1}));
    EXPECT_EQ(text.attributes(2, &effective).foregroundColor, Color::red());
    EXPECT_EQ(effective, (TextRange{1, 2}));
    EXPECT_EQ(text.attributes(3).foregroundColor, Color::black());
    EXPECT_EQ(text.attributes(3).kern, 1.5);
    EXPECT_FALSE(text.attributes(4).kern);
    ASSERT_EQ(text.runs().size(), 4u);

    // Undoing the changes merges the runs back into one.
    text.addAttribute(AttributeKey::foregroundColor, Color::black(), TextRange{0, 5});
    text.removeAttribute(AttributeKey::kern, TextRange{0, 5});
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].range, (TextRange{0, 5}));

    // setAttributes replaces everything on the range.
    text.setAttributes(TextAttributes{}, TextRange{4, 1});
    EXPECT_FALSE(text.attributes(4).foregroundColor);
}

TEST(AttributedStringTest, AppendShiftsRunsAndSubstringKeepsWholeCharacters) {
    AttributedString text("😀", {.foregroundColor = Color::red()});
    text.append("안녕", {.foregroundColor = Color::green()});
    EXPECT_EQ(text.string(), "\xF0\x9F\x98\x80안녕");
    EXPECT_EQ(text.length(), 4u);
    EXPECT_EQ(text.attributes(2).foregroundColor, Color::green());

    const AttributedString tail = text.substring(TextRange{2, 2});
    EXPECT_EQ(tail.string(), "안녕");
    EXPECT_EQ(tail.runs().size(), 1u);
    EXPECT_EQ(tail.attributes(0).foregroundColor, Color::green());

    // A range that cuts the emoji in half keeps all of it.
    const AttributedString cut = text.substring(TextRange{1, 2});
    EXPECT_EQ(cut.string(), "\xF0\x9F\x98\x80안");
    EXPECT_EQ(cut.attributes(0).foregroundColor, Color::red());
    EXPECT_EQ(cut.attributes(2).foregroundColor, Color::green());
    EXPECT_TRUE(text.substring(TextRange{4, 0}).empty());
}

// A page's paragraph is built run by run: 200,000 appends of alternating
// and repeated looks keep their offsets and merge only equal neighbours (a
// text that rebuilt its offsets and runs on every append took minutes here).
TEST(AttributedStringTest, ManyAppendsKeepOffsetsAndMergeOnlyEqualNeighbours) {
    const TextAttributes red{.foregroundColor = Color::red()};
    const TextAttributes green{.foregroundColor = Color::green()};
    AttributedString text;
    constexpr std::size_t pairs = 50000;
    for (std::size_t i = 0; i < pairs; ++i) {
        text.append("a", red);
        text.append("\xF0\x9F\x98\x80", green);  // two units, four bytes
        text.append("b", green);                    // joins the run before it
        text.append(AttributedString());
    }
    ASSERT_EQ(text.length(), pairs * 4);
    ASSERT_EQ(text.runs().size(), pairs * 2);
    for (std::size_t i : {std::size_t(0), pairs / 2, pairs - 1}) {
        EXPECT_EQ(text.runs()[2 * i].range, (TextRange{4 * i, 1}));
        EXPECT_EQ(text.runs()[2 * i + 1].range, (TextRange{4 * i + 1, 3}));
        EXPECT_EQ(text.byteOffset(4 * i + 3), 6 * i + 5);
        EXPECT_EQ(text.utf16Offset(6 * i + 5), 4 * i + 3);
        TextRange effective;
        EXPECT_EQ(text.attributes(4 * i + 2, &effective).foregroundColor, Color::green());
        EXPECT_EQ(effective, (TextRange{4 * i + 1, 3}));
    }
    const AttributedString middle = text.substring({4 * (pairs / 2) + 1, 4});
    EXPECT_EQ(middle.string(), "\xF0\x9F\x98\x80" "ba");
    ASSERT_EQ(middle.runs().size(), 2u);
    EXPECT_EQ(middle.runs()[1].range, (TextRange{3, 1}));
}

// Copies share their runs until one changes; each change leaves the other
// copies as they were. A text appended to itself doubles.
TEST(AttributedStringTest, ACopyChangedLeavesTheOthersAsTheyWere) {
    const TextAttributes red{.foregroundColor = Color::red()};
    AttributedString original("ab", red);
    original.append("c");
    const struct {
        const char* change;
        std::function<void(AttributedString&)> apply;
    } changes[] = {
        {"append", [](AttributedString& t) { t.append("d", {.kern = 1}); }},
        {"add", [](AttributedString& t) { t.addAttribute(AttributeKey::kern, 2.0, {0, 1}); }},
        {"set", [](AttributedString& t) { t.setAttributes({}, {0, 3}); }},
        {"remove", [](AttributedString& t) { t.removeAttribute(AttributeKey::foregroundColor, {1, 1}); }},
        {"add over ranges",
         [](AttributedString& t) { t.addAttributes({.kern = 1}, std::vector<TextRange>{{0, 1}, {2, 1}}); }},
    };
    for (const auto& c : changes) {
        const AttributedString kept = original;
        AttributedString changed = original;
        c.apply(changed);
        EXPECT_NE(changed, original) << c.change;
        EXPECT_EQ(kept, original) << c.change;
        ASSERT_EQ(original.runs().size(), 2u) << c.change;
        EXPECT_EQ(original.runs()[0].range, (TextRange{0, 2})) << c.change;
        EXPECT_EQ(original.runs()[0].attributes, red) << c.change;
    }

    AttributedString doubled = original;
    doubled.append(doubled);
    EXPECT_EQ(doubled.string(), "abcabc");
    EXPECT_EQ(doubled.length(), 6u);
    ASSERT_EQ(doubled.runs().size(), 4u);
    EXPECT_EQ(doubled.runs()[2].range, (TextRange{3, 2}));
    EXPECT_EQ(doubled.utf16Offset(6), 6u);
    EXPECT_EQ(original.string(), "abc");
}

TEST(AttributedStringTest, WithEachRunEditsEveryRunAndMergesTheNeighboursMadeEqual) {
    const TextAttributes red{.foregroundColor = Color::red()};
    const TextAttributes green{.foregroundColor = Color::green()};
    const TextAttributes blue{.foregroundColor = Color::blue()};
    AttributedString text("ab", red);
    text.append("c\xF0\x9F\x98\x80", green);
    text.append("d", {.foregroundColor = Color::red(), .kern = 2.0});
    text.append("e", blue);
    ASSERT_EQ(text.runs().size(), 4u);
    const AttributedString before = text;

    // Green turns red and the kern goes: the first three runs become one.
    const AttributedString edited = text.withEachRun([](TextAttributes& a) {
        if (a.foregroundColor == Color::green()) a.foregroundColor = Color::red();
        a.kern.reset();
    });
    EXPECT_EQ(edited.string(), "abc\xF0\x9F\x98\x80" "de");
    const std::vector<AttributedString::Run> expected = {{TextRange{0, 6}, red}, {TextRange{6, 1}, blue}};
    EXPECT_EQ(edited.runs(), expected);
    EXPECT_EQ(edited.byteOffset(5), 7u) << "the offsets come along";
    EXPECT_EQ(text, before) << "the text edited from is left as it was";
}

// Adding over many ranges at once gives what adding them one by one gives,
// however the ranges lie against each other and against the runs.
TEST(AttributedStringTest, AddingOverManyRangesEqualsAddingThemOneByOne) {
    // "ab😀cdef": runs red [0, 2), green [2, 5) (the emoji and c), plain
    // [5, 7), red and kerned [7, 8).
    AttributedString text("ab", {.foregroundColor = Color::red()});
    text.append("\xF0\x9F\x98\x80" "c", {.foregroundColor = Color::green()});
    text.append("de");
    text.append("f", {.foregroundColor = Color::red(), .kern = 1.0});
    const TextAttributes added{.foregroundColor = Color::red(), .underlineStyle = gfx::UnderlineStyle::single};

    const std::vector<std::vector<TextRange>> cases = {
        {},
        {{3, 0}},
        {{0, 1}, {7, 1}},          // at both ends
        {{1, 2}, {3, 2}, {5, 2}},  // adjacent, each across a run's edge
        {{4, 3}, {1, 4}, {6, 1}},  // overlapping, out of order
        {{2, 2}, {2, 2}},          // the same range twice
        {{1, 1}, {2, 1}},          // the second cuts the emoji in half
        {{0, 8}},
    };
    for (const auto& ranges : cases) {
        AttributedString oneByOne = text;
        for (const TextRange& range : ranges) oneByOne.addAttributes(added, range);
        AttributedString atOnce = text;
        atOnce.addAttributes(added, ranges);
        EXPECT_EQ(atOnce, oneByOne) << ::testing::PrintToString(ranges);
    }

    // One range past the end refuses them all.
    AttributedString refused = text;
    EXPECT_THROW(refused.addAttributes(added, {{0, 1}, {7, 2}}), std::out_of_range);
    EXPECT_EQ(refused, text);
}

TEST(AttributedStringTest, BadRangesKeysAndTextFailClearly) {
    AttributedString text("abc");
    EXPECT_THROW(text.addAttribute(AttributeKey::kern, 1.0, TextRange{2, 2}), std::out_of_range);
    EXPECT_THROW(text.substring(TextRange{4, 0}), std::out_of_range);
    EXPECT_THROW(text.addAttribute(AttributeKey::kern, 1.0, TextRange{1, TextRange::notFound}), std::out_of_range);
    EXPECT_THROW(text.attributes(3), std::out_of_range);
    EXPECT_THROW(text.addAttribute(AttributeKey::font, Color::red(), TextRange{0, 1}), gfx::Error);
    EXPECT_EQ(text.runs().size(), 1u) << "a rejected change leaves the string as it was";

    // Invalid UTF-8 becomes U+FFFD: one unit per bad byte.
    const AttributedString repaired("a\xFF\xC3");
    EXPECT_EQ(repaired.string(), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(repaired.length(), 3u);
}

TEST(AttributedStringTest, AttachmentIsOneObjectReplacementCharacter) {
    const gfx::Image icon = gfx::Image::fromRGBA(1, 1, std::vector<std::uint8_t>{1, 2, 3, 255});
    const AttributedString attachment = AttributedString::withAttachment({icon, {}});
    EXPECT_EQ(attachment.string(), "\xEF\xBF\xBC");
    EXPECT_EQ(attachment.length(), 1u);
    ASSERT_TRUE(attachment.attributes(0).attachment);
    EXPECT_EQ(attachment.attributes(0).attachment->image, icon);
}

}  // namespace
