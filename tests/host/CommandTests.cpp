// The host's command lines: words, quotes and escapes, each command's
// arguments, and the errors a bad line gives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Command.h"

namespace host_command_tests {

using host::Command;

// Checks how one script line becomes words and then a command, without starting the host or
// running anything. The line is first split by splitWords, which drops comments and resolves
// quotes and escapes, and parseCommand turns a line into a command whose fields depend on its
// kind. A bad line is reported by throwing host::ScriptError, and a line with nothing to run gives
// an empty result instead. The tests share no state, so they can run in any order.
TEST(HostCommandTest, SplitsWordsWithQuotesEscapesAndComments) {
    struct Case {
        std::string line;
        std::vector<std::string> words;
    };
    // Tabs and a trailing carriage return count as blanks, so a line with a Windows ending gives
    // the same words. Empty quotes still make a word: type "" gives two words, while a blank line
    // gives none. In the raw strings the backslash reaches the splitter as written, so \n there is
    // two characters in and one newline out.
    const Case cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"# a comment", {}},
        {"tap Launch", {"tap", "Launch"}},
        {"\ttap   \"Send money\"  2\r", {"tap", "Send money", "2"}},
        {R"(type "say \"hi\" \\ now")", {"type", R"(say "hi" \ now)"}},
        {R"(type "two\nlines")", {"type", "two\nlines"}},
        {R"(type "")", {"type", ""}},
        // A # inside quotes is text; outside, it starts a comment.
        {R"(expect "#1 choice" # the first)", {"expect", "#1 choice"}},
        {"expect 한국어", {"expect", "한국어"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(host::splitWords(c.line), c.words);
    }
}

TEST(HostCommandTest, ReadsEachCommandsArguments) {
    // The 7 is the line's number in the script; it comes back in line, next to the untouched text
    // in source. The ASSERT_TRUE that follows stops the test before an empty result is
    // dereferenced.
    auto tap = host::parseCommand(R"(tap "Next" 3)", 7);
    ASSERT_TRUE(tap);
    EXPECT_EQ(tap->kind, Command::Kind::tap);
    EXPECT_EQ(tap->text, "Next");
    EXPECT_EQ(tap->index, 2u);  // the third match
    EXPECT_EQ(tap->line, 7);
    EXPECT_EQ(tap->source, R"(tap "Next" 3)");

    auto swipe = host::parseCommand(R"(swipe left "list")");
    ASSERT_TRUE(swipe);
    EXPECT_EQ(swipe->direction, ui::testing::Direction::left);
    EXPECT_TRUE(swipe->hasTarget);
    EXPECT_EQ(swipe->text, "list");
    // Without a target the command is still valid, and hasTarget is what tells the two forms
    // apart.
    EXPECT_FALSE(host::parseCommand("swipe down")->hasTarget);

    auto drag = host::parseCommand(R"(drag "sheet" -12.5 300)");
    ASSERT_TRUE(drag);
    // Exact comparison works here because -12.5, like 0.25 below, has an exact binary form; a
    // value such as 0.1 may need a tolerance if the types differ.
    EXPECT_EQ(drag->x, -12.5);
    EXPECT_EQ(drag->y, 300);

    // The seconds of a wait travel in x, the field a drag uses for its horizontal distance.
    EXPECT_EQ(host::parseCommand("wait 0.25")->x, 0.25);
    EXPECT_EQ(host::parseCommand("expect-root module")->root, Command::Root::module);
    EXPECT_EQ(host::parseCommand("style dark")->style, ui::UserInterfaceStyle::dark);
    EXPECT_EQ(host::parseCommand("language zh-Hans")->text, "zh-Hans");
    // Typing an empty text is allowed, whereas expect, shot and camera-image refuse one.
    EXPECT_EQ(host::parseCommand("type \"\"")->text, "");
    EXPECT_FALSE(host::parseCommand("  # nothing to run"));

    EXPECT_EQ(host::parseCommand("paste \"010 1234\"")->text, "010 1234");
    // Here index is a count kept as written, 1 when left out, unlike tap, where a written 3 is
    // stored as 2.
    EXPECT_EQ(host::parseCommand("delete")->index, 1u);
    EXPECT_EQ(host::parseCommand("delete 3")->index, 3u);
    EXPECT_EQ(host::parseCommand("expect-enabled qev.next")->kind, Command::Kind::expectEnabled);
    EXPECT_EQ(host::parseCommand("expect-disabled \"Next\"")->text, "Next");
    EXPECT_EQ(host::parseCommand("expect-whole qev.customerService")->kind, Command::Kind::expectWhole);
    EXPECT_TRUE(host::parseCommand("authenticated on")->on);
    EXPECT_FALSE(host::parseCommand("authenticated off")->on);
    EXPECT_EQ(host::parseCommand("journey capture")->text, "capture");
    EXPECT_EQ(host::parseCommand("camera-image card.png")->text, "card.png");
    EXPECT_EQ(host::parseCommand("camera-fail lockFails")->failure, camera::InjectedFailure::lockFails);
    EXPECT_EQ(host::parseCommand("camera-fail undecodableData")->failure, camera::InjectedFailure::undecodableData);
    // The word none is accepted and leaves failure unset, while an unknown word is an error.
    EXPECT_FALSE(host::parseCommand("camera-fail none")->failure);
    EXPECT_EQ(host::parseCommand("camera-permission denied")->permission, camera::AuthorizationStatus::denied);
    EXPECT_FALSE(host::parseCommand("audit")->on);
    EXPECT_TRUE(host::parseCommand("audit --notes")->on);
    EXPECT_EQ(host::parseCommand("rotate landscapeLeft")->orientation, ui::DeviceOrientation::landscapeLeft);
    EXPECT_EQ(host::parseCommand("rotate portrait")->orientation, ui::DeviceOrientation::portrait);
    EXPECT_FALSE(host::parseCommand("rotate portrait")->thenOrientation);
    EXPECT_EQ(host::parseCommand("rotate landscapeLeft portrait")->thenOrientation, ui::DeviceOrientation::portrait);
}

TEST(HostCommandTest, BadLinesSayWhatIsWrong) {
    struct Case {
        std::string line;
        // Only a part of the expected message, so a case can leave out the usage text that follows
        // it.
        std::string message;
    };
    // Columns count from 1: in tap "Launch the quote is the fifth character. Argument counts leave
    // out the command's own name, so back now has 1. The words nan and inf are refused though
    // common number parsers accept them, and names are case-sensitive, as Denied shows.
    const Case cases[] = {
        {"tapp Launch", "unknown command \"tapp\""},
        {"tap \"Launch", "a quote opened at column 5 is not closed"},
        {"tap \"Launch\"x", "a quoted word must be followed by a blank"},
        {"tap La\"unch", "a quote in the middle of the word"},
        {R"(expect "a\tb")", "unknown escape \\t"},
        {"tap", "tap given no argument (usage: tap \"<text or id>\" [n])"},
        {"back now", "back given 1 argument(s) (usage: back)"},
        {"tap Next 0", "n must be a whole number from 1, not \"0\""},
        {"tap Next 1.5", "n must be a whole number from 1"},
        {"tap-at 10 y", "y must be a number, not \"y\""},
        {"wait nan", "seconds must be a number"},
        {"wait inf", "seconds must be a number"},
        {"wait -1", "seconds cannot be negative"},
        {"swipe sideways", "no direction \"sideways\""},
        {"expect-root guest", "no root \"guest\""},
        {"style sepia", "no style \"sepia\""},
        {"expect \"\"", "expect needs a text that is not empty"},
        {"shot \"\"", "shot needs a text that is not empty"},
        {"delete 0", "n must be a whole number from 1"},
        {"authenticated maybe", "no setting \"maybe\""},
        {"journey space", "no journey \"space\" (usage: journey phone|ars|bank|capture|cdd|edd)"},
        {"expect-enabled", "expect-enabled given no argument"},
        {"expect-whole \"\"", "expect-whole needs a text that is not empty"},
        {"camera-fail often", "no failure \"often\""},
        {"camera-permission Denied", "no permission \"Denied\""},
        {"camera-image \"\"", "camera-image needs a text that is not empty"},
        {"audit --all", "no option \"--all\""},
        {"rotate upsideDown", "no orientation \"upsideDown\""},
        {"rotate landscapeLeft sideways", "no orientation \"sideways\""},
        {"rotate landscapeLeft portrait landscapeRight", "rotate given 3 argument(s)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            host::parseCommand(c.line);
            // Reached only when nothing was thrown. It records the failure without throwing, so
            // the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const host::ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace host_command_tests
