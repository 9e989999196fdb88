#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/testing/Audit.h"

namespace ui {
class View;
}

// What the screen audit saw of the front-most screen, handed to the rules
// kept in files of their own. Internal to the audit (ui/testing/Audit.h is
// the interface).
namespace ui::testing::detail {

struct AuditScreen {
    // A view of the front-most screen that a person could see, with its
    // place in paint order.
    struct Shown {
        std::shared_ptr<View> view;
        std::size_t order = 0;
    };
    // A text as drawn: the view drawing it, the view a finding names (a
    // button for its title), its glyphs' rectangle in its window.
    struct Text {
        std::shared_ptr<View> view;
        std::shared_ptr<View> named;
        std::size_t order = 0;
        gfx::Rect ink;
    };

    std::vector<Shown> views;  // paint order
    std::vector<Text> texts;   // paint order
    // The whole screen rendered at `scale` pixels per point, its top-left
    // corner at `origin` on the screen.
    const gfx::Image* picture = nullptr;
    gfx::Point origin;
    double scale = 2;

    // Typing: the field being edited (on the front-most screen) and its
    // place in paint order, the keyboard's frame and the button raised on
    // it, in the field's window. Empty while the keyboard is down.
    std::shared_ptr<View> edited;
    std::size_t editedOrder = 0;
    std::optional<gfx::Rect> keyboard;
    std::optional<gfx::Rect> raised;

    // Adds a failure of `rule` naming `view`.
    std::function<void(AuditRule rule, const View& view, std::size_t order, std::string description)> add;
    // Whether a finding of `rule` already names `view`.
    std::function<bool(AuditRule rule, const View& view)> found;
};

// Shared with the audit's own rules (Audit.cpp): the WCAG contrast ratio of
// two opaque colours, and a rectangle as findings write it.
double auditContrastRatio(const gfx::Rgba& a, const gfx::Rgba& b);
std::string auditRectText(const gfx::Rect& rect);
// Where the view's clipping ancestors and its window let anything of it
// show, in the window.
gfx::Rect auditShowableArea(const View& view);
// A control, or a view inside one, that is disabled: inactive, and exempt.
bool auditInDisabledControl(const View& view);
// Paints over what lies behind it: an opaque background, or a picture.
bool auditPaintsOver(const View& view);

// The rules of AuditContrast.cpp, AuditShapeText.cpp and
// AuditEditedInSight.cpp.
void auditNonTextContrast(const AuditScreen& screen);
void auditOutOfShape(const AuditScreen& screen);
void auditEditedInSight(const AuditScreen& screen);

}  // namespace ui::testing::detail
