/*
 * Draws the switch from its value and flips it when a touch lifts inside. The thumb's place is
 * derived from the track's, and the track keeps its fixed size in the centre of the bounds.
 */
#include "ui/Switch.h"

#include "gfx/Canvas.h"
#include "gfx/Path.h"

namespace ui {

namespace {

constexpr double switchThumbInset = 2;

}  // namespace

Switch::Switch() : Switch(gfx::Rect{}) {}

Switch::Switch(const gfx::Rect& frame)
    : Control(frame.size == gfx::Size{} ? gfx::Rect{frame.origin, defaultSize} : frame) {}

Switch::~Switch() = default;

void Switch::setOn(bool on, bool /*animated*/) {
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const gfx::Color& color) {
    onTint_ = color;
    setNeedsDisplay();
}

void Switch::setThumbTintColor(const gfx::Color& color) {
    thumbTint_ = color;
    setNeedsDisplay();
}

gfx::Rect Switch::trackRect() const {
    const gfx::Rect b = bounds();
    return {b.midX() - defaultSize.width / 2, b.midY() - defaultSize.height / 2, defaultSize.width, defaultSize.height};
}

gfx::Rect Switch::thumbRect() const {
    const gfx::Rect track = trackRect();
    const double side = track.size.height - 2 * switchThumbInset;
    // The 51 × 31 track leaves a thumb of 27, which starts 2 points from the track's left edge
    // when off and 22 when on.
    const double x = on_ ? track.maxX() - switchThumbInset - side : track.minX() + switchThumbInset;
    return {x, track.minY() + switchThumbInset, side, side};
}

void Switch::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    canvas.save();
    if (!isEnabled()) canvas.setAlpha(0.5);
    const gfx::Rect track = trackRect();
    const gfx::Path trackPath = gfx::Path::roundedRect(track, gfx::CornerRadii(track.size.height / 2));
    canvas.fillPath(trackPath, on_ ? onTint_ : gfx::Color::fromWhite(0.47, 0.16));
    // Set after the track is filled, so that only the thumb casts a shadow.
    canvas.setShadow({gfx::Color::fromWhite(0, 0.2), {0, 2}, 4});
    canvas.fillPath(gfx::Path::ellipse(thumbRect()), thumbTint_);
    canvas.restore();
}

void Switch::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    if (!touch || !isTouchInside()) return;
    // An action may drop the last owner of the switch, so it is kept alive until the actions have
    // run.
    auto keep = weak_from_this().lock();
    setOn(!on_, true);
    sendActions(ControlEvent::valueChanged);
}

}  // namespace ui
