/*
 * Draws a spinner whose position follows from time alone: startAnimating records the clock, and
 * draw asks leadingSpoke how far the turn has come and shades the spokes by their distance behind
 * it. No step counter is kept between frames.
 */
#include "ui/ActivityIndicator.h"

#include <cmath>
#include <numbers>

#include "dispatch/MainQueue.h"
#include "gfx/Canvas.h"
#include "gfx/Path.h"

namespace ui {

namespace {

constexpr int activitySpokes = 8;
// Turns per second.
constexpr double activitySpeed = 1;

}  // namespace

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style) : View(gfx::Rect{}), style_(style) {
    gfx::Size s = intrinsicContentSize();
    setFrame({0, 0, s.width, s.height});
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicator::~ActivityIndicator() = default;

void ActivityIndicator::setStyle(ActivityIndicatorStyle style) {
    style_ = style;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void ActivityIndicator::setColor(const gfx::Color& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicator::startAnimating() {
    // A repeated start keeps the first start time, so the spinner does not jump back to the top
    // spoke.
    if (animating_) return;
    animating_ = true;
    startTime_ = dispatch::MainQueue::shared().now();
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicator::stopAnimating() {
    if (!animating_) return;
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While animating only the flag changes, and stopAnimating applies it later.
    if (!animating_) setHidden(hides);
}

gfx::Size ActivityIndicator::intrinsicContentSize() const {
    return style_ == ActivityIndicatorStyle::large ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

int ActivityIndicator::leadingSpoke() const {
    if (!animating_) return 0;
    const double turns = (dispatch::MainQueue::shared().now() - startTime_) * activitySpeed;
    // 0.3 seconds after the start is 0.3 turns or 2.4 spokes, so step 2.
    const auto step = static_cast<long long>(std::floor(turns * activitySpokes));
    // Adding the count keeps the result in 0...7 even if the clock reads earlier than the start
    // time: step -1 gives 7.
    return static_cast<int>(((step % activitySpokes) + activitySpokes) % activitySpokes);
}

void ActivityIndicator::draw(gfx::Canvas& canvas, const gfx::Rect&) {
    const gfx::Rect b = bounds();
    const double side = std::min(b.width(), b.height());
    if (side <= 0) return;
    const gfx::Point c{b.midX(), b.midY()};
    const double outer = side / 2;
    const double inner = outer * 0.45;
    const double width = side * (style_ == ActivityIndicatorStyle::large ? 0.09 : 0.1);
    const int lead = leadingSpoke();
    for (int i = 0; i < activitySpokes; ++i) {
        // Clockwise from the top; the leading spoke is the most opaque.
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / activitySpokes;
        // With lead 2, spoke 2 is 0 behind (alpha 1), spoke 1 is 1 behind (about 0.89) and spoke 3
        // is 7 behind (0.25).
        const int behind = (lead - i + activitySpokes) % activitySpokes;
        const double alpha = 1.0 - 0.75 * behind / (activitySpokes - 1);
        gfx::Path spoke;
        spoke.moveTo({c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)});
        // The round cap adds half the width beyond the end point, so the line stops that much
        // short to stay within the square.
        spoke.lineTo({c.x + (outer - width / 2) * std::cos(angle), c.y + (outer - width / 2) * std::sin(angle)});
        gfx::StrokeStyle stroke;
        stroke.width = width;
        stroke.cap = gfx::LineCap::round;
        canvas.strokePath(spoke, color_.withAlphaComponent(color_.alpha() * alpha), stroke);
    }
}

}  // namespace ui
