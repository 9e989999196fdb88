#include "Component/Views/Progress/GradientProgressRing.h"

#include <algorithm>

#include "ui/Animation.h"
#include "ui/Transaction.h"

namespace qev {

namespace {

std::shared_ptr<ui::ShapeLayer> makeProgressRingStroke(bool fullStroke) {
    auto layer = ui::ShapeLayer::make();
    layer->setLineCap(gfx::LineCap::round);
    layer->setFillColor(std::nullopt);
    layer->setStrokeStart(0);
    if (fullStroke) layer->setStrokeEnd(1);
    return layer;
}

}  // namespace

GradientProgressRing::GradientProgressRing() : GradientProgressRing(gfx::Rect{}) {}

GradientProgressRing::GradientProgressRing(const gfx::Rect& frame)
    : ui::View(frame),
      ringLayer_(makeProgressRingStroke(false)),
      grooveLayer_(makeProgressRingStroke(true)),
      gradientLayer_(std::make_shared<ui::GradientLayer>()) {
    setup();
}

GradientProgressRing::~GradientProgressRing() = default;

void GradientProgressRing::setLineWidth(double width) {
    lineWidth_ = width;
    setRingWidth(width);
    setGrooveWidth(width);
}

void GradientProgressRing::setRingWidth(double width) {
    ringWidth_ = width;
    ringLayer_->setLineWidth(std::max(0.0, width));
}

void GradientProgressRing::setGrooveWidth(double width) {
    grooveWidth_ = width;
    grooveLayer_->setLineWidth(std::max(0.0, width));
}

void GradientProgressRing::setStartColor(const gfx::Color& color) {
    startColor_ = color;
    applyGradient();
}

void GradientProgressRing::setEndColor(const gfx::Color& color) {
    endColor_ = color;
    applyGradient();
}

void GradientProgressRing::setGrooveColor(const gfx::Color& color) {
    grooveColor_ = color;
    grooveLayer_->setStrokeColor(traitCollection().resolve(grooveColor_));
}

void GradientProgressRing::setStartAngle(double angle) {
    startAngle_ = angle;
    ringLayer_->setPath(ringPath());
}

void GradientProgressRing::setEndAngle(double angle) {
    endAngle_ = angle;
    ringLayer_->setPath(ringPath());
}

void GradientProgressRing::setStartGradientPoint(gfx::Point point) {
    startGradientPoint_ = point;
    gradientLayer_->setStartPoint(point);
}

void GradientProgressRing::setEndGradientPoint(gfx::Point point) {
    endGradientPoint_ = point;
    gradientLayer_->setEndPoint(point);
}

void GradientProgressRing::applyGradient() {
    gradientLayer_->setColors({traitCollection().resolve(startColor_), traitCollection().resolve(endColor_)});
}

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

gfx::Path GradientProgressRing::ringPath() const { return arcPath(ringRadius()); }

gfx::Path GradientProgressRing::groovePath() const { return arcPath(grooveRadius()); }

void GradientProgressRing::setup() {
    layer()->addSublayer(grooveLayer_);
    layer()->addSublayer(gradientLayer_);
    styleRingLayer();
}

void GradientProgressRing::layoutSubviews() {
    ui::View::layoutSubviews();
    configureRing();
    styleRingLayer();
}

void GradientProgressRing::traitCollectionDidChange(const ui::TraitCollection& previous) {
    ui::View::traitCollectionDidChange(previous);
    styleRingLayer();
}

void GradientProgressRing::configureRing() {
    const gfx::Rect b = bounds();
    grooveLayer_->setFrame(b);
    grooveLayer_->setPath(groovePath());
    ringLayer_->setFrame(b);
    ringLayer_->setPath(ringPath());
    gradientLayer_->setFrame(b);
    gradientLayer_->setMask(ringLayer_);
}

void GradientProgressRing::styleRingLayer() {
    grooveLayer_->setStrokeColor(traitCollection().resolve(grooveColor_));
    grooveLayer_->setLineWidth(std::max(0.0, grooveWidth_));
    ringLayer_->setLineWidth(std::max(0.0, ringWidth_));
    ringLayer_->setStrokeColor(gfx::Color::black());
    ringLayer_->setStrokeEnd(std::min(progress_, 1.0));
    applyGradient();
    gradientLayer_->setStartPoint(startGradientPoint_);
    gradientLayer_->setEndPoint(endGradientPoint_);
}

void GradientProgressRing::setProgress(float progress, bool animated, std::function<void()> completion) {
    layoutIfNeeded();
    const double target = static_cast<double>(std::min(progress, 1.0f));
    double start = progress_;
    if (auto shown = std::dynamic_pointer_cast<ui::ShapeLayer>(ringLayer_->presentation())) {
        start = shown->strokeEnd();
    }
    progress_ = target;
    ringLayer_->setStrokeEnd(progress_);

    if (animated) {
        ui::Transaction::begin();
        auto animation = ui::BasicAnimation::make("strokeEnd");
        animation->setFromValue(ui::AnimValue(start));
        animation->setToValue(ui::AnimValue(target));
        animation->setDuration(duration_);
        animation->setTimingFunction(function(timingFunction_));
        ui::Transaction::setCompletionBlock(std::move(completion));
        ringLayer_->add(animation, fillAnimationKey);
        ui::Transaction::commit();
    } else {
        layer()->removeAllAnimations();
        ringLayer_->removeAllAnimations();
        gradientLayer_->removeAllAnimations();
        if (completion) completion();
    }
}

}  // namespace qev
