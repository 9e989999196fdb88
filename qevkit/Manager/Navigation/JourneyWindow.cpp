/*
 * Keeps one non-owning pointer to the window object in use, null until setCurrent stores one.
 */
#include "Manager/Navigation/JourneyWindow.h"

namespace qev {

namespace {
JourneyWindow* journeyWindowInUse = nullptr;
}

JourneyWindow* JourneyWindow::current() {
    return journeyWindowInUse;
}

void JourneyWindow::setCurrent(JourneyWindow* window) {
    journeyWindowInUse = window;
}

}  // namespace qev
