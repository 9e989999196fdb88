// The runner on the host itself: a picture or an audit of a screen that
// keeps moving fails, naming what moves, and goes through once it stops.
// One host application per process: this is the only test that starts it.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "Command.h"
#include "HostApplication.h"
#include "HostViewController.h"
#include "ScriptRunner.h"
#include "ui/View.h"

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

}  // namespace host_script_runner_tests
