#include "ui/testing/AuditScrollRest.h"

#include <cstdio>

#include "ui/Keyboard.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace ui::testing {

namespace {

// Rounding of layout and pixel edges.
constexpr double scrollRestTolerance = 0.75;
// A keyboard covering less of a scroll view than a finger's width leaves an
// inset too shallow to tell from one of the screen's own.
constexpr double scrollRestKeyboardDepth = 44;

std::string scrollRestNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value + 0.0);  // no "-0"
    return buffer;
}

bool scrollRestMoving(const ScrollView& scroll) {
    if (scroll.isDragging() || scroll.isDecelerating()) return true;
    // An animated move of the content (its bounds) still under way.
    return scroll.layer()->hasAnimations();
}

}  // namespace

std::optional<std::string> scrollRestFault(const View& view) {
    auto scroll = dynamic_cast<const ScrollView*>(&view);
    const Keyboard& keyboard = Keyboard::shared();
    if (!scroll || !isShown(*scroll) || scrollRestMoving(*scroll)) return std::nullopt;
    auto window = scroll->window();
    if (!window) return std::nullopt;

    const gfx::Point offset = scroll->contentOffset();
    const gfx::Point least = scroll->minimumContentOffset();
    const gfx::Point most = scroll->maximumContentOffset();
    auto outside = [](double v, double lo, double hi) {
        return v < lo - scrollRestTolerance || v > hi + scrollRestTolerance;
    };
    if (outside(offset.x, least.x, most.x) || outside(offset.y, least.y, most.y)) {
        return "rests at offset (" + scrollRestNumber(offset.x) + " " + scrollRestNumber(offset.y) + ") with the keyboard " +
               (keyboard.isVisible() ? "up" : "down") + ", outside the range (" + scrollRestNumber(least.x) + " " +
               scrollRestNumber(least.y) + ") to (" + scrollRestNumber(most.x) + " " + scrollRestNumber(most.y) +
               ") its content " + scrollRestNumber(scroll->contentSize().height) + " high and its insets give";
    }
    // While the keyboard shows, the insets it gives are the range's.
    if (keyboard.isVisible()) return std::nullopt;

    // Where the keyboard's top would be, up, in the window: it waits below
    // the screen, as tall as when it shows.
    const gfx::Rect waiting = keyboard.frame();
    const double keyboardTop = waiting.minY() - waiting.height() - window->frame().origin.y;
    const double covered = scroll->convertTo(scroll->bounds(), nullptr).maxY() - keyboardTop;
    const double inset = scroll->contentInset().bottom;
    if (covered >= scrollRestKeyboardDepth && inset >= covered - scrollRestTolerance) {
        return "keeps a bottom inset of " + scrollRestNumber(inset) +
               " with the keyboard down, as deep as the keyboard would cover of it (" + scrollRestNumber(covered) +
               ")";
    }
    return std::nullopt;
}

}  // namespace ui::testing
