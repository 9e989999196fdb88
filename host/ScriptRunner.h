#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "Command.h"
#include "HostApplication.h"
#include "ui/testing/AuditAllowList.h"
#include "ui/testing/Driver.h"

namespace host {

// Runs host commands on the application through the test driver, the way
// a person would use the screen. Every command ends with the screen
// settled (due work run, windows laid out); only `wait` moves the clock,
// except that an expectation waits for what it wants, and a command that
// touches the screen waits for presentations and pushes to finish, each up
// to `expectTimeout` seconds of clock time (so neither `expect` nor `tap`
// after a tap that starts a transition needs a `wait`).
//
// A command that cannot be done throws: ScriptError (an expectation not
// met, an unknown language), ui::testing::DriverError (nothing to tap,
// nothing to type into), or whatever the module or toolkit threw. Output
// (`dump`, where a shot went) goes to `out`.
class ScriptRunner {
public:
    static constexpr double expectTimeout = 5.0;

    ScriptRunner(HostApplication& app, std::ostream& out);

    // Runs one command; false for `quit`.
    bool run(const Command& command);

    // The folder a relative camera-image file is found in (the script's);
    // the working folder when not set.
    void setScriptFolder(std::filesystem::path folder) { scriptFolder_ = std::move(folder); }

    // Findings `audit` accepts (printed with their reason, not failing): a
    // line names the screen by the last shot's file name without ".png",
    // the module's current language and the device's style.
    void setAllowList(ui::testing::AuditAllowList allowed) { allowed_ = std::move(allowed); }

    // Every text on screen, front first, quoted and joined ("no text" when
    // there is none): what a failure report shows.
    std::string screenTexts() const;

private:
    // Polls `met` after settling, moving the clock in small steps until it
    // holds or the timeout has passed.
    template <class Predicate>
    bool waitUntil(Predicate met);
    bool rootIs(Command::Root root) const;
    // No controller of any window is being presented or dismissed, and no
    // navigation controller among them is moving.
    bool screensAtRest() const;
    // `view` or a view it lies in runs an animation that takes touches
    // away (it is still moving into place).
    bool movingInPlace(const std::shared_ptr<ui::View>& view) const;
    // Whether the control named by an identifier or a shown text (or the
    // control a text sits in) is enabled; nothing when there is none.
    std::optional<bool> controlEnabled(const std::string& target) const;
    void startJourney(const std::string& name);
    void language(const std::string& code);
    void shot(const std::string& file);
    // Prints each finding of the screen audit on a line (notes too when
    // asked); throws when there is a failure among them.
    void audit(bool withNotes);
    // Feeds the image-file camera; a file it cannot read is an error.
    void cameraImage(const std::string& file);

    HostApplication& app_;
    std::ostream& out_;
    ui::testing::Driver driver_;
    std::filesystem::path scriptFolder_;
    ui::testing::AuditAllowList allowed_;
    // The screen the findings of `audit` belong to: the last shot's name.
    std::string lastShot_;
};

}  // namespace host
