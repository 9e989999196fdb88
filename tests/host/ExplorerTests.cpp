// The explorer's options: what a run is asked to explore, and the message a
// bad option line gives; what it offers a person on a form being edited.
// (The explorer itself runs as a ctest of the whole host:
// tests/host/RunExplore.cmake.)

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Command.h"
#include "Explorer.h"
#include "ExplorerScreen.h"
#include "HostApplication.h"
#include "ScriptRunner.h"
#include "ui/Keyboard.h"
#include "ui/testing/Driver.h"
#include "Util/Localize.h"

namespace host_explorer_tests {

TEST(HostExplorerOptionsTest, ReadsWhatToExplore) {
    const auto defaults = host::parseExplorerOptions({});
    EXPECT_EQ(defaults.depth, 3);
    EXPECT_EQ(defaults.languages, (std::vector<std::string>{"ko", "en", "zh-Hans"}));
    EXPECT_EQ(defaults.styles, (std::vector<std::string>{"light", "dark"}));
    EXPECT_TRUE(defaults.entries.empty());  // every start

    const auto options = host::parseExplorerOptions({"--depth", "2", "--language", "en", "--language", "zh-Hans",
                                                     "--style", "dark", "--entry", "launch", "--entry", "journey bank",
                                                     "--same-screen", "--jobs", "3", "--fail-on-text", "Host app"});
    EXPECT_EQ(options.depth, 2);
    EXPECT_EQ(options.jobs, 3);
    // Given languages and styles replace the defaults, in the order given.
    EXPECT_EQ(options.languages, (std::vector<std::string>{"en", "zh-Hans"}));
    EXPECT_EQ(options.styles, (std::vector<std::string>{"dark"}));
    EXPECT_EQ(options.entries, (std::vector<std::string>{"launch", "journey bank"}));
    EXPECT_TRUE(options.sameScreen);
    EXPECT_EQ(options.failOnText, "Host app");
}

TEST(HostExplorerOptionsTest, RefusesABadLineSayingWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--depth"}, "--depth needs a value"},
        {{"--depth", "two"}, "--depth wants a number of at least 0, not \"two\""},
        {{"--depth", "-1"}, "--depth wants a number of at least 0, not \"-1\""},
        {{"--jobs", "0"}, "--jobs wants a number of at least 1, not \"0\""},
        {{"--timeout", ""}, "--timeout wants a number of at least 1, not \"\""},
        {{"--style", "sepia"}, "--style is light or dark, not \"sepia\""},
        {{"--entry", "journey loan"}, "no entry \"journey loan\" (host, launch, settings, \"journey <name>\")"},
        {{"--entry", "phone"}, "no entry \"phone\""},
        {{"--walk", "/nonexistent/walk.txt"}, "cannot read the walk \"/nonexistent/walk.txt\""},
        {{"--deep", "3"}, "unknown option \"--deep\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            host::parseExplorerOptions(c.args);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// The keyboard and the language are the process's: the tests after one
// that changes them find them as it found them.
struct KeyboardAndLanguageKept {
    std::string language = qev::Localize::currentLanguage();
    ~KeyboardAndLanguageKept() {
        ui::Keyboard::shared().reset();
        qev::Localize::setCurrentLanguage(language);
    }
};

// The drags listed on a screen: each command whose words after the target
// are the distance, by its target.
std::vector<std::pair<std::string, std::string>> dragsOf(const host::ExplorerReading& reading) {
    std::vector<std::pair<std::string, std::string>> drags;
    for (const auto& action : reading.actions) {
        auto command = host::parseCommand(action.command);
        if (!command || command->kind != host::Command::Kind::drag) continue;
        std::ostringstream distance;
        distance << command->x << " " << command->y;
        drags.push_back({command->text, distance.str()});
    }
    return drags;
}

// On a form, with the field's keyboard up, the explorer nudges the form
// from the field (40 up, 60 down) and drags it a long way both ways from a
// text elsewhere in it; with the keyboard down, only the drag up that any
// scroll view with more content than room gets.
TEST(HostExplorerScreenTest, DragsTheFormAroundTheFieldBeingEdited) {
    struct Case {
        std::vector<std::string> lines;
        std::string field;
    };
    const Case cases[] = {
        {{"language ko", "journey cdd", "wait 1"}, "qev.cdd.surname"},
        {{"language en", "journey cdd", "wait 1", "drag \"qev.cdd.nation\" 0 -300", "wait 1"}, "qev.cdd.detail"},
        {{"language ko", "journey phone", "wait 1"}, "qev.phone.rrn"},
    };
    const KeyboardAndLanguageKept restore;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        host::HostApplication app;
        std::ostringstream out;
        host::ScriptRunner runner(app, out);
        for (const auto& line : c.lines) runner.run(*host::parseCommand(line));
        runner.settle();
        const ui::testing::Driver driver;
        for (const auto& [target, distance] : dragsOf(host::readExplorerScreen(driver, false))) {
            EXPECT_EQ(distance, "0 -300") << "drag " << target << " " << distance << " with the keyboard down";
        }

        runner.run(*host::parseCommand("tap " + host::quoteText(c.field)));
        runner.settle();
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        const auto drags = dragsOf(host::readExplorerScreen(driver, false));
        const auto has = [&](const std::string& target, const std::string& distance) {
            return std::find(drags.begin(), drags.end(), std::make_pair(target, distance)) != drags.end();
        };
        EXPECT_TRUE(has(c.field, "0 -40"));
        EXPECT_TRUE(has(c.field, "0 60"));
        // Elsewhere: a text of the form that passes the finger to it.
        const auto elsewhere = std::find_if(drags.begin(), drags.end(), [&](const auto& d) {
            return d.first != c.field && d.second == "0 300";
        });
        ASSERT_NE(elsewhere, drags.end());
        EXPECT_TRUE(has(elsewhere->first, "0 -300"));
        const auto view = driver.find(elsewhere->first);
        EXPECT_FALSE(view->isDescendant(*driver.find(c.field)));
    }
}

// Every tap the explorer lists by name runs as the driver's tap: on the
// deposit-code screen with the keyboard up, Verify is disabled and takes no
// touch, and the screen's view behind it (a tap there ends the editing) must
// not be listed by Verify's title, which the driver refuses to tap.
TEST(HostExplorerScreenTest, ATapListedByNameIsOneTheDriverMakes) {
    const std::vector<std::string> lines = {"language ko", "journey bank", "wait 1", "tap \"qev.bank.088\"", "wait 1",
                                            "tap \"qev.bank.account\"", "type \"110123456789\"", "tap \"qev.next\"",
                                            "wait 1"};
    const KeyboardAndLanguageKept restore;
    host::HostApplication app;
    std::ostringstream out;
    host::ScriptRunner runner(app, out);
    for (const auto& line : lines) runner.run(*host::parseCommand(line));
    runner.settle();
    ASSERT_TRUE(ui::Keyboard::shared().isVisible());
    const ui::testing::Driver driver;
    std::size_t named = 0;
    for (const auto& action : host::readExplorerScreen(driver, false).actions) {
        auto command = host::parseCommand(action.command);
        if (!command || command->kind != host::Command::Kind::tap) continue;
        ++named;
        const auto view = driver.find(command->text, command->index);
        EXPECT_EQ(driver.tapRefusal(view), "") << action.command << " (for " << action.control << ")";
    }
    EXPECT_GT(named, 0u);
}

}  // namespace host_explorer_tests
