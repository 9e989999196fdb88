#pragma once

#include <functional>

#include "gfx/Canvas.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"

namespace ui {

// A layer's drop shadow, in the layer's own coordinates: the offset and the
// radius turn and scale with the layer's transform, as the platform draws
// them. The blur is a Gaussian of standard deviation radius / 2.
struct RenderShadowStyle {
    gfx::Color color = gfx::Color::black();
    double opacity = 0;
    gfx::Size offset{0, -3};
    double radius = 3;
};

// Draws only the shadow of a shape, never the shape itself.
//
// The shape's alpha is drawn by `drawAlpha` into a small canvas (in the
// caller's coordinates: draw as if on `canvas`), blurred, and laid on
// `canvas` in the shadow colour under the current clip and alpha. `extent`
// bounds what drawAlpha paints, in the current coordinates; nothing outside
// it is looked at. `covered` (optional, current coordinates) is an area the
// caller paints over opaquely right after: the shadow skips it when the
// canvas is not turned, which saves most of the work under a card.
//
// Wide blurs are computed at a lower resolution (the blur hides the
// difference) and scaled up smoothly, which keeps a screen full of shadows
// cheap. Integer arithmetic keeps the pixels identical run to run.
class RenderShadow {
public:
    static void draw(gfx::Canvas& canvas, const RenderShadowStyle& style, const gfx::Rect& extent,
                     const std::function<void(gfx::Canvas&)>& drawAlpha, const gfx::Rect& covered = gfx::Rect::null());
};

}  // namespace ui
