#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Util/Jamo.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace util_jamo_test {

using qev::Jamo;

TEST(Jamo, ReducesSyllablesToTheirInitialsAndCopiesEverythingElse) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"은행", "ㅇㅎ"},
        {"AB은행 24", "ABㅇㅎ 24"},
        {"ㄱㄴ", "ㄱㄴ"},                  // compatibility jamo stay
        {"\u1100\u1161", "\u1100\u1161"},  // a syllable in conjoining jamo is no syllable here
        {"가힣", "ㄱㅎ"},                  // both ends of the block
        {"\uABFF\uD7A4", "\uABFF\uD7A4"},  // just outside it
        {"👍🏽국민", "👍🏽ㄱㅁ"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Jamo::getCho(c.text), c.expected) << c.text;
}

TEST(Jamo, DecomposesSyllablesSplittingCompoundFinalsOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"가", "ㄱㅏ"}, {"힣", "ㅎㅣㅎ"},   {"닭", "ㄷㅏㄹㄱ"}, {"값", "ㄱㅏㅂㅅ"},
        {"과", "ㄱㅘ"}, {"뷁", "ㅂㅞㄹㄱ"}, {"a가1", "aㄱㅏ1"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Jamo::getJamo(c.text), c.expected) << c.text;

    EXPECT_EQ(Jamo::getJamoList("한 글"), (std::vector<std::string>{"ㅎㅏㄴ", " ", "ㄱㅡㄹ"}));
    // Scalar by scalar: an emoji with a skin tone gives two elements.
    EXPECT_EQ(Jamo::getJamoList("👍🏽"), (std::vector<std::string>{"👍", "🏽"}));
    EXPECT_TRUE(Jamo::getJamoList("").empty());
}

TEST(Jamo, TablesHoldEverySyllablesLetters) {
    EXPECT_EQ(Jamo::CHO().size(), 19u);
    EXPECT_EQ(Jamo::JUNG().size(), 21u);
    EXPECT_EQ(Jamo::JONG().size(), 28u);
    EXPECT_EQ(Jamo::CYCLE_CHO, Jamo::JUNG().size() * Jamo::JONG().size());
    EXPECT_EQ(Jamo::JA().size(), 51u);
    // Every double letter weighs the sum of its parts.
    for (const auto& [compound, parts] : Jamo::JONG_DOUBLE()) {
        auto halves = Jamo::getJamoList(parts);  // compatibility jamo pass through one by one
        ASSERT_EQ(halves.size(), 2u);
        EXPECT_EQ(Jamo::JA().at(compound), Jamo::JA().at(halves[0]) + Jamo::JA().at(halves[1])) << compound;
    }
    for (const auto& medial : Jamo::MO_LIST()) EXPECT_TRUE(Jamo::MO().count(medial)) << medial;
}

TEST(Jamo, ReducesCompoundMedialsToTheirSecondVowel) {
    struct Case {
        const char* character;
        const char* expected;
    };
    const Case cases[] = {{"ㅘ", "ㅏ"}, {"ㅢ", "ㅣ"}, {"ㅞ", "ㅔ"}, {"ㅗ", "ㅗ"}, {"과", "과"}, {"a", "a"}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(Jamo::getDanmo(c.character), c.expected) << c.character;
}

TEST(Jamo, ComparesLetterListsByWeight) {
    struct Case {
        std::vector<std::string> before;
        std::vector<std::string> after;
        bool expected;
    };
    const Case cases[] = {
        {{"ㄱ", "ㅘ"}, {"ㄱ", "ㅗ"}, true},  // 6 → 4
        {{"ㄱ"}, {"ㄱ"}, false},             // equal sums
        {{"가"}, {}, false},                 // a syllable weighs 0
        {{"ㄱㅏ", "a", ""}, {}, false},      // so do strings of several letters, Latin and empty
        {{"ㄻ"}, {"ㄹ"}, true},
        {{}, {"ㅎ"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Jamo::isDanmoDelete(c.before, c.after), c.expected);
}

}  // namespace util_jamo_test
