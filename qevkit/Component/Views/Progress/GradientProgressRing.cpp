/*
 * Shapes the base view's two stroked layers into concentric arcs. The radii come from the bounds
 * and both stroke widths, and layout builds the paths from them before styling the strokes. Width
 * and angle setters update the affected layers directly, while progress stays with the base class.
 */
#include "Component/Views/Progress/GradientProgressRing.h"

#include <algorithm>

namespace qev {

GradientProgressRing::GradientProgressRing() : GradientProgressRing(gfx::Rect{}) {}

// The gradient runs from the middle of the top edge to the middle of the bottom edge, not along
// the arc.
GradientProgressRing::GradientProgressRing(const gfx::Rect& frame)
    : GradientProgressView(frame, gfx::Point{0.5, 0}, gfx::Point{0.5, 1}) {
    setup();
}

GradientProgressRing::~GradientProgressRing() = default;

// Overwrites both widths; setting one of them afterwards leaves lineWidth_ unchanged.
void GradientProgressRing::setLineWidth(double width) {
    lineWidth_ = width;
    setRingWidth(width);
    setGrooveWidth(width);
}

void GradientProgressRing::setRingWidth(double width) {
    ringWidth_ = width;
    // The stored width stays as given and only the layer's is held at 0 or above. The radii, which
    // depend on both widths, are worked out again when the paths are next built.
    ringLayer()->setLineWidth(std::max(0.0, width));
}

void GradientProgressRing::setGrooveWidth(double width) {
    grooveWidth_ = width;
    grooveLayer()->setLineWidth(std::max(0.0, width));
}

void GradientProgressRing::setStartAngle(double angle) {
    startAngle_ = angle;
    ringLayer()->setPath(ringPath());
}

void GradientProgressRing::setEndAngle(double angle) {
    endAngle_ = angle;
    ringLayer()->setPath(ringPath());
}

// The narrower stroke is pulled in to the wider one's centre line. In a 100 by 80 view with ring
// 10 and groove 20, this gives 40 - 5 = 35, less (20 - 10) / 2, so 30; grooveRadius gives 40 - 10
// = 30 as well. Change the two methods together.
double GradientProgressRing::ringRadius() const {
    const gfx::Rect b = bounds();
    double radius = std::min(b.size.width, b.size.height) / 2 - ringWidth() / 2;
    if (ringWidth() < grooveWidth()) radius -= (grooveWidth() - ringWidth()) / 2;
    return radius;
}

double GradientProgressRing::grooveRadius() const {
    const gfx::Rect b = bounds();
    double radius = std::min(b.size.width, b.size.height) / 2 - grooveWidth() / 2;
    if (grooveWidth() < ringWidth()) radius -= (ringWidth() - grooveWidth()) / 2;
    return radius;
}

// Spans the whole range of angles, by default a full turn clockwise from the top. How much of the
// fill shows is decided by the ring layer's strokeEnd, not by this path.
gfx::Path GradientProgressRing::arcPath(double radius) const {
    const gfx::Rect b = bounds();
    const gfx::Rect f = frame();
    gfx::Path path;
    // A view too small for its strokes draws nothing rather than an arc of
    // negative radius.
    if (radius > 0) {
        path.addArc({b.origin.x + f.size.width / 2, b.origin.y + f.size.height / 2}, radius, startAngle_, endAngle_,
                    true);
    }
    return path;
}

gfx::Path GradientProgressRing::ringPath() const {
    return arcPath(ringRadius());
}

gfx::Path GradientProgressRing::groovePath() const {
    return arcPath(grooveRadius());
}

// Unlike the bar, the ring makes no initial setProgress call.
void GradientProgressRing::setup() {
    styleRingLayer();
}

void GradientProgressRing::layoutSubviews() {
    // The base lays out first, then the paths are built from the current bounds.
    GradientProgressView::layoutSubviews();
    configureRing();
    styleRingLayer();
}

void GradientProgressRing::traitCollectionDidChange(const ui::TraitCollection& previous) {
    GradientProgressView::traitCollectionDidChange(previous);
    // Colours are resolved against the traits, so they have to be applied again; the paths do not
    // depend on them.
    styleRingLayer();
}

void GradientProgressRing::configureRing() {
    placeLayers(groovePath(), ringPath());
}

// The mask is stroked opaque black, so the gradient shows fully wherever the
// ring's stroke covers it.
void GradientProgressRing::styleRingLayer() {
    styleLayers(grooveWidth_, ringWidth_, gfx::Color::black());
}

}  // namespace qev
