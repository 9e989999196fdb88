#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Command.h"
#include "HostApplication.h"
#include "ui/testing/Audit.h"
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

    // Runs one command; false for `quit`. `where` names its line in reports
    // ("demo.txt:5"); `upcomingShot` is the name of the shot the script
    // takes of the screen this command leads to (no command that changes
    // the screen between them), empty when none: with audit-each, findings
    // on that screen are named by it for the allow-list.
    bool run(const Command& command, const std::string& where = {}, const std::string& upcomingShot = {});

    // Audit-each: once the screen settles after every command that can
    // change it (changesScreen), the screen audit runs and prints each
    // finding with the line that led to it:
    //     audit after demo.txt:5 (tap "qev.next"): clipped: ...
    // The audit runs at the first moment nothing on screen moves: during
    // the script's own `wait` when it follows (so the script's timing is
    // that of a run without the mode), else before the next command that
    // touches or pictures the screen, waiting then as `shot` does. A screen
    // the same as the one audited last (the same views, texts, states and
    // pixels) is not audited again: it gives the same findings.
    void setAuditEach(bool on) { auditEach_ = on; }
    // Whether `kind` can change what the screen shows.
    static bool changesScreen(Command::Kind kind);
    // What audit-each found since the last call: each failure with the line
    // that led to it, for the caller to report.
    struct LateFailure {
        std::string where, source, problem, screen;
    };
    std::vector<LateFailure> takeLateFailures();
    // Runs an audit still waiting (the end of a script).
    void finish();
    // Waits, as `audit` does, until the screen is still (throws ScriptError
    // when it keeps moving): the explorer's pause after each action.
    void settle() { waitUntilStill(true); }

    // The folder a relative camera-image file is found in (the script's);
    // the working folder when not set.
    void setScriptFolder(std::filesystem::path folder) { scriptFolder_ = std::move(folder); }

    // Findings `audit` accepts (not failing): a line names the screen by the
    // last shot's file name without ".png", the module's current language
    // and the device's style. They are counted, one line per screen:
    //     audit: allowed (by the --allowed list; --verbose prints them): 3 findings on remittance-home
    // an `audit` prints its screen's count at once; audit-each sums up a
    // screen when the script leaves it (another screen audited or shot, an
    // `audit`, the end), counting each finding once, and later finds on a
    // screen already summed up as "1 more finding on ...".
    void setAllowList(ui::testing::AuditAllowList allowed) { allowed_ = std::move(allowed); }
    // Verbose: each accepted finding on its own line with its reason
    // instead of the count,
    //     audit: allowed (<reason>): <finding>
    void setVerbose(bool on) { verbose_ = on; }

    // Texts the script will type or paste, never printed (a finding shows
    // them as "<typed>" even before they are typed: a placeholder's example
    // may be the very number a script types).
    void addTypedTexts(const std::vector<std::string>& texts);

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
    // Why the view with that identifier (else text) is not whole and in
    // sight; "" when it is.
    std::string notWhole(const std::string& target) const;
    void startJourney(const std::string& name);
    void language(const std::string& code);
    void shot(const std::string& file);
    // Waits (moving the clock, as a person waits) until no presentation,
    // push or animation runs on screen, and with `finishing` until no work
    // the screen put off for a moment is due (finishesSoon); throws "the
    // screen is still moving" when it has not stopped within
    // `expectTimeout`.
    void waitUntilStill(bool finishing = false);
    // One-shot work the main queue was given for a moment later is pending.
    bool finishesSoon() const;
    // Prints each finding of the screen audit on a line (notes too when
    // asked); throws when there is a failure among them.
    void audit(bool withNotes);
    // The findings of the screen whose screenSignature is `signature`, from
    // the last audit when the screen is the same.
    const std::vector<ui::testing::AuditFinding>& findings(std::size_t signature);
    // Prints findings after `prefix` (named for the allow-list by
    // `screen`); returns the number of failures not allowed. Accepted
    // findings, unless verbose, join the screen's count (`recount`: all of
    // them, those counted before too, as an `audit` asks).
    std::size_t print(const std::vector<ui::testing::AuditFinding>& found, const std::string& prefix,
                      const std::string& screen, bool withNotes, bool recount);
    // Prints the count of accepted findings waiting, if any.
    void sumUpAllowed();
    // `line` with every text typed so far (type, paste; four bytes and
    // more) put as "<typed>", and numbers of eight digits and more also as
    // the module groups them ("010 9999 8888").
    std::string redacted(std::string line) const;
    // What a finding depends on, hashed: every shown view's class, frame,
    // state and text, the keyboard, the style, the pixels.
    std::size_t screenSignature() const;
    // Audit-each: audits the screen now if nothing on it moves (or, with
    // `wait`, once it stops), else leaves the audit waiting.
    void auditPending(bool wait);
    // Runs the audit owed now, as the screen is.
    void auditOwed();
    // A view of the windows waits for a layout.
    bool layoutPending() const;
    // A `wait` of `seconds`, stepping the clock while an audit waits for
    // the screen to stop.
    void waitAuditing(double seconds);
    // Feeds the image-file camera; a file it cannot read is an error.
    void cameraImage(const std::string& file);

    HostApplication& app_;
    std::ostream& out_;
    ui::testing::Driver driver_;
    std::filesystem::path scriptFolder_;
    ui::testing::AuditAllowList allowed_;
    // The screen the findings of `audit` belong to: the last shot's name.
    std::string lastShot_;

    // Texts typed or pasted, never printed.
    std::vector<std::string> typed_;

    // Clock time `shot` and `audit` (and an owed audit-each) spent waiting
    // for the screen to settle, not yet taken out of a `wait`.
    double clockDebt_ = 0;

    bool auditEach_ = false;
    // The audit audit-each owes: after which line, on which screen.
    struct Pending {
        std::string where, source, screen;
    };
    std::optional<Pending> pending_;
    std::vector<LateFailure> lateFailures_;
    bool verbose_ = false;
    // Accepted findings not yet counted on a line: their screen and lines.
    std::string allowedScreen_;
    std::set<std::string> allowedWaiting_;
    // By screen, the accepted findings a printed count holds.
    std::map<std::string, std::set<std::string>> allowedCounted_;
    // The last audited screen and its findings.
    std::optional<std::size_t> auditedSignature_;
    std::vector<ui::testing::AuditFinding> auditedFindings_;
};

}  // namespace host
