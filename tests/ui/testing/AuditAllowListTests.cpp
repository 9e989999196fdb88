// The audit's allow-list: which finding a line names, as a table.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ui/testing/AuditAllowList.h"

namespace {

// Checks that an allow-list line names a finding only when its screen, language, style and part
// all fit, and that its reason then comes back. The same text feeds the table test through parse
// and the file test, which writes it out and loads it with read; the last test joins two lists
// with append. The empty line, the one with four fields and those beginning with # must name
// nothing.
const char* const allowListText =
    "# screen|language|style|part|reason\n"
    "home|en|light|RoundButton \"Remittance\"|one screen, one language and style\n"
    "*|*|light|text #FFFFFF on #3DB657|every screen, light only\n"
    "guide|*|*|clipped: Label \"FAQ\"|every language and style\r\n"
    "tab-*|*|*|contrast: * Label * text #C0C6CB on #FFFFFF|every tab screen, pieces in order\n"
    "\n"
    "short|*|*|too few fields\n"
    "#home|*|*|contrast|a comment names nothing\n";

struct AllowCase {
    const char* screen;
    const char* language;
    const char* style;
    const char* finding;
    const char* reason;  // nullptr: not named
};

TEST(AuditAllowList, NamesAFindingByScreenLanguageStyleAndPart) {
    const auto list = ui::testing::AuditAllowList::parse(allowListText);
    // The first hit is followed by three misses that each change one field: language, style,
    // screen. A star may stand for nothing, so tab- fits tab-* while tabs does not. The pattern
    // has a space on both sides of its first star, the finding only one between "contrast:" and
    // "Label", so both cannot be required.
    const AllowCase cases[] = {
        {"home", "en", "light", "contrast: RoundButton \"Remittance\" (1 2; 3 4): ...",
         "one screen, one language and style"},
        {"home", "ko", "light", "contrast: RoundButton \"Remittance\" (1 2; 3 4): ...", nullptr},
        {"home", "en", "dark", "contrast: RoundButton \"Remittance\" (1 2; 3 4): ...", nullptr},
        {"other", "en", "light", "contrast: RoundButton \"Remittance\" (1 2; 3 4): ...", nullptr},
        {"any", "zh-Hans", "light", "contrast: Button id=qev.next \"Next\": text #FFFFFF on #3DB657 ...",
         "every screen, light only"},
        {"any", "zh-Hans", "dark", "contrast: Button id=qev.next \"Next\": text #FFFFFF on #3DB657 ...", nullptr},
        {"guide", "ko", "dark", "clipped: Label \"FAQ\" (1 2; 3 4): truncated", "every language and style"},
        {"short", "en", "light", "too few fields", nullptr},
        {"tab-faq", "en", "light", "contrast: Label \"FAQ\" (1 2; 3 4): text #C0C6CB on #FFFFFF has ...",
         "every tab screen, pieces in order"},
        {"tab-", "ko", "dark", "contrast: Label \"질문\": text #C0C6CB on #FFFFFF", "every tab screen, pieces in order"},
        {"tabs", "en", "light", "contrast: Label \"FAQ\": text #C0C6CB on #FFFFFF", nullptr},
        {"tab-faq", "en", "light", "contrast: text #C0C6CB on #FFFFFF, Label \"FAQ\"", nullptr},
        {"home", "en", "light", "overlapping: contrast", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.language + " " + c.style + " " + c.finding);
        const auto* reason = list.reasonFor(c.screen, c.language, c.style, c.finding);
        if (c.reason) {
            // Ends the test on null, before the next line would dereference it.
            ASSERT_NE(reason, nullptr);
            // The whole reason is compared, so the guide line, which ends in \r\n, must lose its
            // carriage return.
            EXPECT_EQ(*reason, c.reason);
        } else {
            EXPECT_EQ(reason, nullptr);
        }
    }
}

TEST(AuditAllowList, ReadsAFileAndRefusesOneItCannotRead) {
    const auto path = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "allow-list" / "allowed.list";
    // The stream below creates a file but not its folders.
    std::filesystem::create_directories(path.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // read opens the path.
    std::ofstream(path) << allowListText;
    const auto list = ui::testing::AuditAllowList::read(path.string());
    EXPECT_NE(list.reasonFor("guide", "en", "light", "clipped: Label \"FAQ\""), nullptr);
    EXPECT_THROW(ui::testing::AuditAllowList::read((path.parent_path() / "missing.list").string()),
                 std::runtime_error);
}

// A script's own list and the walk's, given together, add up; the first
// line that names a finding gives its reason.
TEST(AuditAllowList, ListsAddUp) {
    auto list = ui::testing::AuditAllowList::parse("screen|*|*|clipped|the script's own reason\n");
    // Both lists have a line that fits the clipped finding, so append must keep the earlier list's
    // lines ahead, or the answer would be "later".
    list.append(ui::testing::AuditAllowList::parse("*|*|*|contrast|the walk's reason\n*|*|*|clipped|later\n"));
    ASSERT_NE(list.reasonFor("screen", "en", "light", "clipped: Label"), nullptr);
    EXPECT_EQ(*list.reasonFor("screen", "en", "light", "clipped: Label"), "the script's own reason");
    ASSERT_NE(list.reasonFor("other", "ko", "dark", "contrast: Label"), nullptr);
    EXPECT_EQ(*list.reasonFor("other", "ko", "dark", "contrast: Label"), "the walk's reason");
    EXPECT_EQ(list.reasonFor("other", "ko", "dark", "overlapping: Label"), nullptr);
}

}  // namespace
