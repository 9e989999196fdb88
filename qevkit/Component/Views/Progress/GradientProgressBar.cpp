/*
 * Shapes the base view's two stroked layers into a horizontal bar. Layout places the lines and
 * then sets their thickness and colours; a change of inset repeats both steps, and a change of
 * traits only the styling. Progress itself is kept and animated by the base class.
 */
#include "Component/Views/Progress/GradientProgressBar.h"

#include "gfx/Path.h"

namespace qev {

GradientProgressBar::GradientProgressBar() : GradientProgressBar(gfx::Rect{}) {}

GradientProgressBar::GradientProgressBar(const gfx::Rect& frame)
    : GradientProgressView(frame, gfx::Point{0, 0.5}, gfx::Point{1, 0.5}) {
    // Called from a constructor, so this class's setup runs even if a subclass overrides it.
    setup();
}

GradientProgressBar::~GradientProgressBar() = default;

void GradientProgressBar::setBarEdgeInset(double inset) {
    barEdgeInset_ = inset;
    configureBar();
    styleBarLayer();
}

void GradientProgressBar::setup() {
    styleBarLayer();
    setProgress(static_cast<float>(progress()), false, nullptr);
}

void GradientProgressBar::layoutSubviews() {
    GradientProgressView::layoutSubviews();
    configureBar();
    styleBarLayer();
}

void GradientProgressBar::traitCollectionDidChange(const ui::TraitCollection& previous) {
    GradientProgressView::traitCollectionDidChange(previous);
    styleBarLayer();
}

// The lines stop short of the ends because the round caps add half the thickness. For a 100 by 10
// bar with inset 2, the groove runs from 5 to 95 and its caps reach 0 and 100; the fill line runs
// from 6 to 94.
void GradientProgressBar::configureBar() {
    const gfx::Rect b = bounds();
    const double h = frame().size.height;
    const double w = b.size.width;
    const double midY = b.origin.y + b.size.height / 2;
    const double r = h / 2;
    const double e = barEdgeInset_ / 2;

    gfx::Path groove;
    groove.moveTo({r, midY});
    groove.lineTo({w - r, midY});
    gfx::Path fill;
    fill.moveTo({r + e, midY});
    fill.lineTo({w - (r + e), midY});
    placeLayers(groove, fill);
}

void GradientProgressBar::styleBarLayer() {
    const double h = frame().size.height;
    // A fill of zero or negative thickness shows nothing.
    const double thickness = h - 2 * barEdgeInset_;
    // The stroke belongs to the gradient's mask, so its opacity counts and not its hue. With
    // height 10 and inset 2 the fill is 6 thick; with inset 5 it is 0 and no stroke colour is
    // passed.
    styleLayers(h, thickness, thickness > 0 ? std::optional<gfx::Color>(startColor()) : std::nullopt);
}

}  // namespace qev
