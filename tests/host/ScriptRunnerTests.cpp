// The runner on the host itself: a picture or an audit of a screen that
// keeps moving fails, naming what moves, and goes through once it stops;
// the findings an allow-list accepts are counted once a screen. Each test
// starts its own host application and ends it before the next starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Command.h"
#include "HostApplication.h"
#include "HostViewController.h"
#include "ScriptRunner.h"
#include "ui/View.h"
#include "ui/testing/AuditAllowList.h"

namespace host_script_runner_tests {

void expectStillMoving(host::ScriptRunner& runner, const std::string& line) {
    try {
        runner.run(*host::parseCommand(line));
        FAIL() << line << ": no error";
    } catch (const host::ScriptError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("the screen is still moving 5 seconds later"), std::string::npos) << what;
        EXPECT_NE(what.find("View id=fading is animating"), std::string::npos) << what;
    }
}

TEST(HostScriptRunner, APictureOrAnAuditWaitsForAStillScreenOrSaysItKeepsMoving) {
    host::HostApplication app;
    std::ostringstream out;
    host::ScriptRunner runner(app, out);
    auto fading = std::make_shared<ui::View>(gfx::Rect{24, 400, 40, 40});
    fading->setAccessibilityIdentifier("fading");
    fading->setBackgroundColor(gfx::Color::black());
    app.hostController()->view()->addSubview(fading);
    fading->setAlpha(0);
    ui::View::animate(12, [&] { fading->setAlpha(1); });

    const auto picture = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "runner" / "moving.png";
    std::filesystem::remove(picture);
    expectStillMoving(runner, "audit");
    expectStillMoving(runner, "shot " + picture.string());
    EXPECT_FALSE(std::filesystem::exists(picture));

    // Ten seconds have gone by waiting; two more and it has stopped.
    EXPECT_TRUE(runner.run(*host::parseCommand("shot " + picture.string())));
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_NE(out.str().find("shot: "), std::string::npos);
}

// The host screen turned to landscape: seven texts run beyond the safe area
// and two lie under the Launch button. Turned back, it is sound.
const char* const turnedList =
    "turned|*|*|beyond the safe area|laid out for portrait only\n"
    "turned|*|*|lies under Button id=host.launch|laid out for portrait only\n";
const std::string counted = "audit: allowed (by the --allowed list; --verbose prints them): ";

// Runs each line (with the shot it leads to, for audit-each) and ends the
// script; returns what was printed, a line each, a shot by its name alone.
std::vector<std::string> runLines(host::ScriptRunner& runner, std::ostringstream& out,
                                  const std::vector<std::pair<std::string, std::string>>& lines) {
    const auto folder = std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "runner";
    out.str("");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string text = lines[i].first;
        if (text.rfind("shot ", 0) == 0) text = "shot " + (folder / text.substr(5)).string();
        runner.run(*host::parseCommand(text), "walk:" + std::to_string(i + 1), lines[i].second);
    }
    runner.finish();
    std::vector<std::string> printed;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("shot: ", 0) == 0) l = "shot: " + std::filesystem::path(l.substr(6)).stem().string();
        printed.push_back(l);
    }
    return printed;
}

TEST(HostScriptRunner, FindingsTheListAcceptsAreCountedOnceAScreen) {
    host::HostApplication app;
    std::ostringstream out;
    using Lines = std::vector<std::string>;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> lines;
        Lines printed;
    };
    const Case cases[] = {
        // Audited after the turn, by `audit`, and again once dark (another
        // screen to audit-each, the same findings): one count, printed by
        // `audit`.
        {"audit counts at once",
         {{"rotate landscapeLeft", "turned"},
          {"wait 1", "turned"},
          {"shot turned.png", ""},
          {"audit", ""},
          {"style dark", ""},
          {"rotate portrait", "upright"},
          {"shot upright.png", ""}},
         {"shot: turned", counted + "9 findings on turned", "shot: upright"}},
        // Without `audit`: the count comes when the script leaves the screen,
        // before the next one's shot.
        {"leaving the screen counts",
         {{"rotate landscapeLeft", "turned"},
          {"wait 1", "turned"},
          {"shot turned.png", ""},
          {"style dark", ""},
          {"rotate portrait", "upright"},
          {"shot upright.png", ""}},
         {"shot: turned", counted + "9 findings on turned", "shot: upright"}},
        // In Korean the language's name changes in two findings: new ones
        // on a screen counted already.
        {"later findings count as more",
         {{"rotate landscapeLeft", "turned"},
          {"shot turned.png", ""},
          {"audit", ""},
          {"language ko", ""},
          {"wait 1", ""},
          {"rotate portrait", ""}},
         {"shot: turned", counted + "9 findings on turned", counted + "2 more findings on turned"}},
        // The end of the script counts what is left.
        {"the end counts", {{"rotate landscapeLeft", "turned"}}, {counted + "9 findings on turned"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::ScriptRunner runner(app, out);
        runner.setAllowList(ui::testing::AuditAllowList::parse(turnedList));
        runner.setAuditEach(true);
        EXPECT_EQ(runLines(runner, out, c.lines), c.printed);
        EXPECT_TRUE(runner.takeLateFailures().empty());
        runner.run(*host::parseCommand("rotate portrait"));
        runner.run(*host::parseCommand("style light"));
        runner.run(*host::parseCommand("language en"));
    }

    // Verbose: each accepted finding on its line, with its reason, after
    // the line that led to it; no count.
    {
        host::ScriptRunner runner(app, out);
        runner.setAllowList(ui::testing::AuditAllowList::parse(turnedList));
        runner.setAuditEach(true);
        runner.setVerbose(true);
        const auto printed = runLines(runner, out, {{"rotate landscapeLeft", "turned"}, {"wait 1", "turned"}, {"shot turned.png", ""}, {"audit", ""}});
        ASSERT_EQ(printed.size(), 19u) << out.str();
        for (std::size_t i = 0; i < printed.size(); ++i) {
            const std::string start = i < 9 ? "audit after walk:1 (rotate landscapeLeft): allowed (laid out for portrait only): "
                                      : i == 9 ? "shot: turned"
                                               : "audit: allowed (laid out for portrait only): ";
            EXPECT_EQ(printed[i].rfind(start, 0), 0u) << printed[i];
        }
        runner.run(*host::parseCommand("rotate portrait"));
    }

    // A finding no line accepts is printed and fails the audit, as without a
    // list; the accepted ones are counted after it.
    {
        host::ScriptRunner runner(app, out);
        runner.setAllowList(ui::testing::AuditAllowList::parse("turned|*|*|beyond the safe area|laid out for portrait only\n"));
        out.str("");
        runner.run(*host::parseCommand("rotate landscapeLeft"));
        runner.run(*host::parseCommand("shot " + (std::filesystem::path(QEV_TEST_OUTPUT_DIR) / "runner" / "turned.png").string()));
        EXPECT_THROW(runner.run(*host::parseCommand("audit")), host::ScriptError);
        const std::string printed = out.str();
        const auto first = printed.find("\naudit: overlapping: Label id=host.language \"English (en)\"");
        const auto second = printed.find("\naudit: overlapping: Label \"Language\"");
        const auto count = printed.find("\n" + counted + "7 findings on turned\n");
        EXPECT_NE(first, std::string::npos) << printed;
        EXPECT_NE(second, std::string::npos) << printed;
        EXPECT_NE(count, std::string::npos) << printed;
        EXPECT_LT(std::max(first, second), count) << printed;
        runner.run(*host::parseCommand("rotate portrait"));
    }
}

}  // namespace host_script_runner_tests
