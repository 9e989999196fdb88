#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {
class View;
class Window;
}  // namespace ui

namespace ui::testing {

class Driver;

// What a screen audit checks. Each finding names one rule.
enum class AuditRule {
    // Text truncated, ellipsised, or drawn beyond its own bounds, its
    // control's, a clipping ancestor's or the window's safe area, where no
    // scrolling can bring it into view.
    clipped,
    // Two texts drawn over each other, or a text under an opaque view or a
    // control in front of it.
    overlapping,
    // Text against the colour rendered behind it below 4.5:1 (3:1 for large
    // text).
    contrast,
    // An enabled control or editable text whose centre another view takes.
    unreachable,
    // A control that shows no text and has no identifier.
    unnamed,
    // A control smaller than 44 x 44 points (a note only).
    smallTarget,
    // An icon or mark that carries meaning (a mask dot, a chevron, a close
    // mark), or the edge of a control, below 3:1 against what lies behind
    // it (AuditContrast.cpp).
    nonTextContrast,
    // Text whose glyphs run out of the shape drawn behind it, a pill or a
    // chip, its rounded corners included (AuditShapeText.cpp).
    outOfShape,
    // A scroll view at rest, the keyboard down, whose offset lies outside
    // the range its content and insets give, or that keeps the keyboard's
    // inset (AuditScrollRest.h); with the keyboard up, whose offset lies
    // outside the range the keyboard's insets give.
    scrollRest,
    // The field being edited, once nothing moves, not whole in sight:
    // beyond what a view that clips it shows (a scroll view's edges), under
    // the keyboard or under the button raised on it (AuditEditedInSight.cpp).
    editedOutOfSight,
};

enum class AuditLevel { failure, note };

// The audit's thresholds, the usual readability and touch guidelines.
struct AuditThresholds {
    static constexpr double minimumContrast = 4.5;
    static constexpr double largeTextContrast = 3.0;
    // Large text: this size and more, or the bold size and more in a bold face.
    static constexpr double largeTextSize = 18;
    static constexpr double largeBoldTextSize = 14;
    static constexpr double minimumTarget = 44;
    // Icons, marks and the edges of controls.
    static constexpr double nonTextContrast = 3.0;
};

// One thing the audit found, naming the view as a report shows it: a text
// field's or editable text's content only as its length.
struct AuditFinding {
    AuditRule rule = AuditRule::clipped;
    AuditLevel level = AuditLevel::failure;
    std::string viewClass;
    std::string identifier;
    std::string text;
    // In the view's window.
    gfx::Rect frame;
    std::string description;

    // "clipped: Label id=x "text" (24 100; 342 30): truncated with an
    // ellipsis"; notes start with "note: ".
    std::string line() const;
};

const char* auditRuleName(AuditRule rule);

// Inspects the front-most screen of the windows (front first) as laid out
// and rendered, and returns what it finds, failures and notes, front-most
// view first within each rule. Lays the windows out, draws them, and does
// not change them. Main thread only.
//
// The front-most screen is what a finger can reach: everything painted from
// the front-most view that covers its whole window and takes a touch at its
// centre (a screen's own view, the dim view behind a sheet, an alert's
// backdrop) forwards. What lies behind such a view waits for the user to
// answer it first and is not audited.
std::vector<AuditFinding> audit(const std::vector<std::shared_ptr<Window>>& windows);
// The driver's windows.
std::vector<AuditFinding> audit(const Driver& driver);

// The text a report shows for a view: a label's or button's text as it is,
// a text field's or editable text view's content as its length
// ("<11 characters>"), a field's placeholder as it is. Nothing for views
// without text.
std::string reportedText(const View& view);

}  // namespace ui::testing
