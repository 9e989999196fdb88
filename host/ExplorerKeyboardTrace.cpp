/*
 * Follows one path's settled states and checks that scrolling done for the keyboard is undone when
 * editing ends. observe() must see each state in order: without a keyboard it records the offsets
 * of the shown scroll views, with one it leaves that record frozen, and at the first state after
 * editing it lets judge() compare the two before recording anew.
 */
#include "ExplorerKeyboardTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "kits/KeyboardManager.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"
#include "ui/testing/Audit.h"
#include "ui/testing/Driver.h"

namespace host {

namespace {

// Rounding of layout and pixel edges.
constexpr double traceTolerance = 0.75;

// Rounds to a tenth, and %g drops trailing zeros: 12.34 gives 12.3 and 12.0 gives 12.
std::string traceNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::round(value * 10) / 10);
    return buffer;
}

std::string traceName(const ui::View& view) {
    std::string name = view.className();
    if (!view.accessibilityIdentifier().empty()) name += " id=" + view.accessibilityIdentifier();
    const std::string text = ui::testing::reportedText(view);
    if (!text.empty()) name += " \"" + text + "\"";
    return name;
}

bool traceDrags(const std::string& command) {
    return command.rfind("drag ", 0) == 0 || command.rfind("swipe ", 0) == 0;
}

void traceEachScrollView(const ui::View& view, const std::function<void(const std::shared_ptr<ui::ScrollView>&)>& each) {
    for (const auto& subview : view.subviews()) {
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(subview)) each(scroll);
        traceEachScrollView(*subview, each);
    }
}

}  // namespace

std::string ExplorerKeyboardTrace::observe(const std::string& command) {
    const ui::Keyboard& keyboard = ui::Keyboard::shared();
    if (keyboard.isVisible()) {
        // The command that brought the keyboard up is not counted as a drag; only later ones are.
        if (!editing_) {
            editing_ = true;
            dragged_ = false;
        } else if (traceDrags(command)) {
            dragged_ = true;
        }
        // Renewed at each state, so the field judged is the last one edited. A responder that is
        // not a view leaves the earlier field in place.
        if (auto field = std::dynamic_pointer_cast<ui::View>(keyboard.inputResponder())) field_ = field;
        return "";
    }
    std::string fault;
    if (editing_) {
        editing_ = false;
        // known_ is false when the path began with the keyboard up, as there are no offsets to
        // compare with then.
        if (known_ && !dragged_ && !traceDrags(command)) fault = judge();
    }
    // Cleared only after judge() has read it.
    before_.clear();
    for (const auto& window : ui::testing::Driver().windows()) {
        traceEachScrollView(*window, [&](const std::shared_ptr<ui::ScrollView>& scroll) {
            if (ui::testing::isShown(*scroll)) before_.push_back({scroll, scroll->contentOffset()});
        });
    }
    known_ = true;
    return fault;
}

std::string ExplorerKeyboardTrace::judge() const {
    auto field = field_.lock();
    for (const auto& place : before_) {
        auto scroll = place.scroll.lock();
        if (!scroll || !ui::testing::isShown(*scroll) || scroll->isDragging() || scroll->isDecelerating()) continue;
        const gfx::Point least = scroll->minimumContentOffset();
        const gfx::Point most = scroll->maximumContentOffset();
        // Content may have shrunk meanwhile: an old offset of 500 with a maximum of 320 now counts
        // as 320.
        const gfx::Point was{std::clamp(place.offset.x, least.x, most.x), std::clamp(place.offset.y, least.y, most.y)};
        const gfx::Point now = scroll->contentOffset();
        if (std::abs(now.x - was.x) <= traceTolerance && std::abs(now.y - was.y) <= traceTolerance) continue;
        const std::string where = traceName(*scroll) + " rests at offset (" + traceNumber(now.x) + " " +
                                  traceNumber(now.y) + "), not back at (" + traceNumber(was.x) + " " +
                                  traceNumber(was.y) + ") where it was before ";
        const std::string edited = field ? traceName(*field) : std::string("the field");
        if (!field || !field->isDescendant(*scroll) ||
            !kits::KeyboardManager::isOutOfSight(*scroll, *field, was.y)) {
            return where + edited + " took the keyboard, though the field would be in sight there";
        }
        // Kept up for the field: only as far as it takes. (What came in
        // front of it since, a sheet the editing ended for, is not the
        // keyboard's doing.)
        const double back = now.y > was.y ? -1 : 1;
        // A step that leaves the scroll range is not judged: with a maximum of 300, a step from
        // 300 to 301 passes it by more than the tolerance.
        const bool atEnd = now.y + back < least.y - traceTolerance || now.y + back > most.y + traceTolerance;
        if (!atEnd && !kits::KeyboardManager::isOutOfSight(*scroll, *field, now.y) &&
            !kits::KeyboardManager::isOutOfSight(*scroll, *field, now.y + back)) {
            return where + edited + " took the keyboard, further than keeping the field in sight takes";
        }
    }
    return "";
}

}  // namespace host
