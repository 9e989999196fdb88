#pragma once

#include <optional>
#include <string>

namespace ui {
class View;
}

namespace ui::testing {

// The audit's rule for where a scroll view rests (AuditRule::scrollRest):
// with the scroll view still (no finger on it, no fling, bounce or
// animation running), its offset lies within the range its content and
// insets give, the keyboard up (with the insets it gives) or down; and,
// with the keyboard down, it keeps no inset the keyboard left behind (at
// its bottom, at least as deep as the part of it the keyboard covers when
// up). A form left scrolled past its content when the keyboard went, its
// top out of sight and empty space below, breaks it; so does a form flung
// past its end while typing.
//
// What is wrong with `view`, or nothing when it is no scroll view, is not
// shown, is moving, or rests where it may. Main thread only.
std::optional<std::string> scrollRestFault(const View& view);

}  // namespace ui::testing
