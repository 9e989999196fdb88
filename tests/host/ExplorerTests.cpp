// The explorer's options: what a run is asked to explore, and the message a
// bad option line gives. (The explorer itself runs as a ctest of the whole
// host: tests/host/RunExplore.cmake.)

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Explorer.h"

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

}  // namespace host_explorer_tests
