#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ViewContrller/BankAuth/IconTextBank.h"

// Named, not anonymous, so that test files can share a unity translation unit.
namespace bank14_filter_test {

using qev::IconTextBank;

std::vector<std::string> titles(const std::optional<std::string>& keyword) {
    std::vector<std::string> result;
    for (const auto& bank : IconTextBank::banks(keyword)) result.push_back(bank.title());
    return result;
}

TEST(BankSearch, KeepsBanksWhoseTitleOrInitialConsonantsContainTheKeyword) {
    const std::vector<std::string> allTitles = {"하나은행", "국민은행", "카카오뱅크",   "NH농협은행",    "신한은행",
                                                "우리은행", "토스뱅크", "케이뱅크",     "기업은행",      "SC제일은행",
                                                "수협은행", "우체국",   "한국시티은행", "산업은행",      "신협",
                                                "저축은행", "대구은행", "부산은행",     "광주은행",      "제주은행",
                                                "전북은행", "경남은행", "새마을금고",   "산림조합중앙회"};
    const std::vector<std::string> withBank = {"하나은행", "국민은행",   "NH농협은행", "신한은행",     "우리은행",
                                               "기업은행", "SC제일은행", "수협은행",   "한국시티은행", "산업은행",
                                               "저축은행", "대구은행",   "부산은행",   "광주은행",     "제주은행",
                                               "전북은행", "경남은행"};
    std::vector<std::string> withInitials = withBank;  // ㅇㅎ: every 은행, and 산림조합중앙회 (ㅅㄹㅈㅎㅈㅇㅎ)
    withInitials.push_back("산림조합중앙회");

    struct Case {
        std::optional<std::string> keyword;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, allTitles},
        {"", allTitles},
        {"ㅅㅎ", {"신한은행", "수협은행", "신협"}},
        {"뱅크", {"카카오뱅크", "토스뱅크", "케이뱅크"}},
        {"ㄱ", {"국민은행", "기업은행", "우체국", "한국시티은행", "대구은행", "광주은행", "경남은행", "새마을금고"}},
        {"ㅇㅎ", withInitials},
        {"은행", withBank},
        {"SC", {"SC제일은행"}},
        {"sc", {}},                  // case-sensitive
        {"신ㅎ", {}},                // a whole syllable then a bare consonant is in neither form
        {"은행 ", {}},               // not trimmed
        {"088", {}},                 // codes are not searched
        {"NHㄴ", {"NH농협은행"}},    // Latin letters stay in the initial-consonant form
        {"\u1109\u1165\u11AB", {}},  // conjoining jamo are not the compatibility letters the form holds
        {"👍", {}},
        {"\xff\xfe", {}},  // broken UTF-8 finds nothing and breaks nothing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(titles(c.keyword), c.expected) << c.keyword.value_or("<none>");
    }
}

TEST(BankSearch, ItemsCarryTitleCodeAndLogoWithAFreshHighlightEach) {
    const auto first = IconTextBank::items("ㅅㅎ");
    const auto second = IconTextBank::items("ㅅㅎ");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].text(), "신한은행");
    EXPECT_EQ(first[0].code(), "088");
    EXPECT_EQ(first[0].identity(), "088");
    EXPECT_EQ(first[0].bank(), qev::K::Bank(qev::K::Bank::신한));
    EXPECT_TRUE(first[0].icon().has_value());
    // A copy gives the logo its item read.
    EXPECT_EQ(*IconTextBank(first[1]).icon(), *first[1].icon());
    // Equal by code, yet each list has relays of its own; copies share theirs.
    EXPECT_EQ(first[0], second[0]);
    const IconTextBank copy = first[0];
    first[0].isSelected().accept(true);
    EXPECT_FALSE(second[0].isSelected().value());
    EXPECT_TRUE(copy.isSelected().value());
    EXPECT_FALSE(first[0] == first[1]);
    EXPECT_FALSE(IconTextBank(std::nullopt, "?", "999").bank().has_value());
}

}  // namespace bank14_filter_test
