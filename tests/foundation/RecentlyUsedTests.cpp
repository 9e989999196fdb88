#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/RecentlyUsed.h"

namespace {

using foundation::RecentlyUsed;

std::vector<std::string> names(const RecentlyUsed<std::string>& recent) {
    return recent.entries();
}

TEST(RecentlyUsedTest, KeepsTheNewestWithinTheNumberAndTheBudget) {
    // Weighed by length: "ccc" and "dddd" together are over the budget of 7.
    RecentlyUsed<std::string> recent(3, 7, [](const std::string& s) { return s.size(); });
    recent.keep("a");
    recent.keep("bb");
    EXPECT_EQ(names(recent), (std::vector<std::string>{"bb", "a"}));
    recent.keep("ccc");
    EXPECT_EQ(names(recent), (std::vector<std::string>{"ccc", "bb", "a"}));
    recent.keep("dddd");
    EXPECT_EQ(names(recent), (std::vector<std::string>{"dddd", "ccc"}));
    // Heavier than the whole budget: not kept, and nothing else goes.
    recent.keep("eeeeeeee");
    EXPECT_EQ(names(recent), (std::vector<std::string>{"dddd", "ccc"}));

    RecentlyUsed<std::string> counted(2);
    for (const char* s : {"x", "y", "z"}) counted.keep(s);
    EXPECT_EQ(names(counted), (std::vector<std::string>{"z", "y"}));
}

TEST(RecentlyUsedTest, AnEntryFoundBecomesTheNewest) {
    RecentlyUsed<std::string> recent(3);
    for (const char* s : {"a", "b", "c"}) recent.keep(s);
    const std::string* found = recent.find([](const std::string& s) { return s == "a"; });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, "a");
    EXPECT_EQ(recent.find([](const std::string& s) { return s == "zz"; }), nullptr);
    // "a" was used last, so "b" is the oldest and goes first.
    recent.keep("d");
    EXPECT_EQ(names(recent), (std::vector<std::string>{"d", "a", "c"}));
}

}  // namespace
