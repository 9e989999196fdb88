#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "camera/CaptureTypes.h"
#include "ui/Device.h"
#include "ui/TraitCollection.h"
#include "ui/testing/Driver.h"

namespace host {

// A line the host could not run: a command it does not know, missing or
// extra arguments, a number that is none, an expectation that failed. The
// message says what was wanted; the runner adds what the screen holds.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line of a host script, parsed and checked.
//
// A line is words separated by blanks. A word in double quotes may hold
// blanks; inside it `\"` is a quote, `\\` a backslash and `\n` a line break
// (any other backslash is an error, so a typo is not taken literally). An
// unquoted word that starts with `#` begins a comment that runs to the end
// of the line; a line with nothing else is skipped.
struct Command {
    enum class Kind {
        launch,          // launch
        settings,        // settings
        tap,             // tap "<text or id>" [n]      (n counts from 1, front-most first)
        tapAt,           // tap-at x y
        back,            // back
        type,            // type "<text>"
        paste,           // paste "<text>"
        delete_,         // delete [n]                  (n backspaces, 1 when absent)
        clear,           // clear
        swipe,           // swipe up|down|left|right ["<target>"]
        drag,            // drag "<target>" dx dy
        wait,            // wait <seconds>
        expect,          // expect "<text>"
        expectNot,       // expect-not "<text>"
        expectRoot,      // expect-root host|module
        expectEnabled,   // expect-enabled "<id or text>"
        expectDisabled,  // expect-disabled "<id or text>"
        expectWhole,     // expect-whole "<id or text>"
        journey,         // journey phone|ars|bank|capture|cdd|edd
        authenticated,   // authenticated on|off
        style,           // style light|dark
        language,        // language <code>
        shot,            // shot <file.png>
        dump,            // dump
        audit,           // audit [--notes]
        rotate,          // rotate portrait|landscapeLeft|landscapeRight [portrait|landscapeLeft|landscapeRight]
        quit,            // quit

        // The image-file camera.
        cameraImage,       // camera-image <file>
        cameraFail,        // camera-fail <failure>|none
        cameraPermission,  // camera-permission notDetermined|restricted|denied|authorized
    };
    enum class Root { host, module };

    Kind kind = Kind::quit;
    // The target (tap, swipe, drag, expect-enabled, expect-disabled), the
    // text (type, paste, expect, expect-not), the language code, the
    // journey's name or the file (shot, camera-image).
    std::string text;
    // swipe: whether a target was named.
    bool hasTarget = false;
    // tap: which of the matches, 0 for the first; delete: how many.
    std::size_t index = 0;
    // authenticated: the flag to write; audit: whether notes are printed.
    bool on = false;
    // tap-at: the point; drag: the distance; wait: seconds in `x`.
    double x = 0;
    double y = 0;
    ui::testing::Direction direction = ui::testing::Direction::up;
    ui::UserInterfaceStyle style = ui::UserInterfaceStyle::light;
    ui::DeviceOrientation orientation = ui::DeviceOrientation::portrait;
    // rotate: the orientation turned to next, once the screen is still in
    // the first (a turn and back as one action).
    std::optional<ui::DeviceOrientation> thenOrientation;
    Root root = Root::host;
    // camera-fail: the failure to inject, none to clear them.
    std::optional<camera::InjectedFailure> failure;
    // camera-permission: the camera's authorisation.
    camera::AuthorizationStatus permission = camera::AuthorizationStatus::notDetermined;

    // The line as written (for reports) and its number (1 first).
    std::string source;
    int line = 0;
};

// Splits a line into words as described above. Throws ScriptError for an
// unterminated quote, an unknown escape, or a quote glued to other text.
std::vector<std::string> splitWords(std::string_view line);

// The command of one line, or nothing for a blank or comment line. Throws
// ScriptError naming the problem and the usage of the command.
std::optional<Command> parseCommand(std::string_view line, int lineNumber = 0);

// The journeys `journey` starts, by the names scripts use.
const std::vector<std::string>& journeyNames();
bool isJourneyName(std::string_view name);

// The usage lines of every command, for the help text.
std::string commandUsage();

// `text` in double quotes with the escapes splitWords reads.
std::string quoteText(std::string_view text);

}  // namespace host
