// The audit's rule for the field being typed in: a person typing looks at
// it, so once nothing moves it lies whole where they can see it, inside
// every view that clips it (a scroll view's edges), above the keyboard and
// clear of the button raised on it. A form dragged while typing, or laid
// out again under the field, must not leave it behind.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ui/AnimationEngine.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/AuditScreen.h"

namespace ui::testing::detail {

namespace {

// Rounding of layout and pixel edges: less than this is not a fault.
constexpr double inSightTolerance = 0.75;

gfx::Rect inSightInWindow(const View& view) {
    return view.convertTo(view.bounds(), nullptr);
}

std::string inSightNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", std::round(value * 10) / 10 + 0.0);  // no "-0"
    return buffer;
}

// The field, or a view holding it, still moves: a drag, a fling or a bounce
// of a scroll view, or an animation (the keyboard's own move of the form).
bool inSightMoving(const View& field) {
    const AnimationEngine& engine = AnimationEngine::shared();
    for (const View* v = &field; v; v = v->superview().get()) {
        if (auto scroll = dynamic_cast<const ScrollView*>(v); scroll && (scroll->isDragging() || scroll->isDecelerating())) {
            return true;
        }
        if (engine.runsAnimationThatEnds(*v->layer())) return true;
    }
    return false;
}

}  // namespace

void auditEditedInSight(const AuditScreen& screen) {
    if (!screen.edited || !screen.keyboard) return;
    const View& field = *screen.edited;
    auto window = field.window();
    if (!window || inSightMoving(field)) return;
    const gfx::Rect rect = inSightInWindow(field);
    auto at = [](const gfx::Rect& r) { return auditRectText(r); };

    // Each view that clips it, nearest first: a scroll view's visible area.
    for (auto v = field.superview(); v; v = v->superview()) {
        if (!v->clipsToBounds() && v.get() != window.get()) continue;
        const gfx::Rect area = inSightInWindow(*v);
        const double above = area.minY() - rect.minY();
        const double below = rect.maxY() - area.maxY();
        const double aside = std::max(area.minX() - rect.minX(), rect.maxX() - area.maxX());
        if (std::max({above, below, aside}) <= inSightTolerance) continue;
        const std::string where = above > inSightTolerance ? "runs " + inSightNumber(above) + " above"
                                  : below > inSightTolerance ? "runs " + inSightNumber(below) + " below"
                                                             : "runs out at the side of";
        return screen.add(AuditRule::editedOutOfSight, field, screen.editedOrder,
                          "the field being edited, at " + at(rect) + ", " + where + " what " + v->className() +
                              " shows at " + at(area));
    }
    // The keyboard and what is raised on it, over the window's bottom.
    const double keyboardTop = screen.keyboard->minY();
    if (rect.maxY() > keyboardTop + inSightTolerance) {
        return screen.add(AuditRule::editedOutOfSight, field, screen.editedOrder,
                          "the field being edited, at " + at(rect) + ", lies " +
                              inSightNumber(rect.maxY() - keyboardTop) + " under the keyboard at " +
                              at(*screen.keyboard));
    }
    const gfx::Rect under = screen.raised ? rect.intersection(*screen.raised) : gfx::Rect::null();
    if (!under.isNull() && under.width() > inSightTolerance && under.height() > inSightTolerance) {
        screen.add(AuditRule::editedOutOfSight, field, screen.editedOrder,
                   "the field being edited, at " + at(rect) + ", lies " +
                       inSightNumber(rect.maxY() - screen.raised->minY()) +
                       " under the button raised on the keyboard at " + at(*screen.raised));
    }
}

}  // namespace ui::testing::detail
