#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/testing/Driver.h"

namespace host {

// One thing a person can do on a settled screen, as a host command line
// (`tap "qev.next"`, `tap "Close" 2`, `tap-at 195 120`, `back`,
// `drag "Title" 0 -300`, `type "..."`, `style dark`), with the control it
// acts on for the coverage report ("" for the style and typing).
struct ExplorerAction {
    std::string command;
    std::string control;
};

// A control or touchable view the screen shows, and why no action was
// listed for it when none was ("" when one was).
struct ExplorerControl {
    std::string name;
    std::string unreachable;
};

// What the explorer reads from a settled screen: which screen it is (the
// front-most controller's class), its signature, what can be done on it and
// every control it shows.
struct ExplorerReading {
    std::string screen;
    std::size_t signature = 0;
    bool hostAtRoot = false;
    std::vector<ExplorerAction> actions;
    std::vector<ExplorerControl> controls;
};

// The samples typed into a field being edited: one that fits it and one
// that does not, for number pads (digits) and for any other keyboard
// (Hangul and Latin).
struct ExplorerSamples {
    static constexpr const char* digits = "20240917";
    static constexpr const char* notDigits = "abc 가나다!";
    static constexpr const char* text = "홍길동 Gildong";
    static constexpr const char* notText = "<>;'%$#@!|0123456789 {}[]~`^&*()_+=-?/\\ 0123456789012345678901234567890123456789";
    // Every sample, for the check that none is printed.
    static std::vector<std::string> all();
};

// The drags of the form around a field being edited (points down; up is
// negative): a nudge up and down started on the field, a long drag both
// ways started on a text elsewhere in the form.
struct ExplorerEditingDrags {
    static constexpr double fromField[] = {-40, 60};
    static constexpr double fromElsewhere[] = {-300, 300};
};

// Reads the screen as the driver sees it. Lists, front-most first:
// - a tap on every enabled control, cell and view with a tap recogniser
//   that takes the touch at its centre (a covered view with a tap
//   recogniser, like the dim behind a sheet, at the first point of it that
//   does), named by identifier, else by text, else by point; the back
//   button as `back`;
// - a drag on every scroll view that can scroll (on a text in it that
//   passes the finger to it), and down on a sheet;
// - with the keyboard up, typing a sample that fits the field and one
//   that does not, and the drags of the form around it
//   (ExplorerEditingDrags);
// - the other style;
// - a turn of the phone to landscape and back upright, as one action.
// The signature covers what a person sees and can do, without the pixels:
// every shown view's class, identifier, frame, state and text (digits
// counted as one: a countdown ticking is the same screen), the first
// responder, the keyboard, the style, the language and the root.
ExplorerReading readExplorerScreen(const ui::testing::Driver& driver, bool hostAtRoot);

}  // namespace host
