#include "Component/Views/Progress/GradientProgressBar.h"

#include <algorithm>

#include "gfx/Path.h"
#include "ui/Animation.h"
#include "ui/Transaction.h"

namespace qev {

namespace {

std::shared_ptr<ui::ShapeLayer> makeProgressBarStroke() {
    auto layer = ui::ShapeLayer::make();
    layer->setLineCap(gfx::LineCap::round);
    layer->setFillColor(std::nullopt);
    layer->setStrokeStart(0);
    layer->setStrokeEnd(1);
    return layer;
}

}  // namespace

GradientProgressBar::GradientProgressBar() : GradientProgressBar(gfx::Rect{}) {}

GradientProgressBar::GradientProgressBar(const gfx::Rect& frame)
    : ui::View(frame),
      ringLayer_(makeProgressBarStroke()),
      barLayer_(makeProgressBarStroke()),
      gradientLayer_(std::make_shared<ui::GradientLayer>()) {
    setup();
}

GradientProgressBar::~GradientProgressBar() = default;

void GradientProgressBar::setBarEdgeInset(double inset) {
    barEdgeInset_ = inset;
    configureBar();
    styleBarLayer();
}

void GradientProgressBar::setStartColor(const gfx::Color& color) {
    startColor_ = color;
    applyGradient();
}

void GradientProgressBar::setEndColor(const gfx::Color& color) {
    endColor_ = color;
    applyGradient();
}

void GradientProgressBar::setGrooveColor(const gfx::Color& color) {
    grooveColor_ = color;
    barLayer_->setStrokeColor(traitCollection().resolve(grooveColor_));
}

void GradientProgressBar::setStartGradientPoint(gfx::Point point) {
    startGradientPoint_ = point;
    gradientLayer_->setStartPoint(point);
}

void GradientProgressBar::setEndGradientPoint(gfx::Point point) {
    endGradientPoint_ = point;
    gradientLayer_->setEndPoint(point);
}

void GradientProgressBar::applyGradient() {
    gradientLayer_->setColors({traitCollection().resolve(startColor_), traitCollection().resolve(endColor_)});
}

void GradientProgressBar::setup() {
    // preservesSuperviewLayoutMargins has no effect on this toolkit's
    // margins, so it is not modelled.
    layer()->addSublayer(barLayer_);
    layer()->addSublayer(gradientLayer_);
    styleBarLayer();
    setProgress(static_cast<float>(progress_), false, nullptr);
}

void GradientProgressBar::layoutSubviews() {
    ui::View::layoutSubviews();
    configureBar();
    styleBarLayer();
}

void GradientProgressBar::traitCollectionDidChange(const ui::TraitCollection& previous) {
    ui::View::traitCollectionDidChange(previous);
    styleBarLayer();
}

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
    barLayer_->setPath(groove);

    gfx::Path fill;
    fill.moveTo({r + e, midY});
    fill.lineTo({w - (r + e), midY});
    ringLayer_->setPath(fill);

    barLayer_->setFrame(b);
    ringLayer_->setFrame(b);
    gradientLayer_->setFrame(b);
    gradientLayer_->setMask(ringLayer_);
}

void GradientProgressBar::styleBarLayer() {
    const double h = frame().size.height;
    barLayer_->setStrokeColor(traitCollection().resolve(grooveColor_));
    barLayer_->setLineWidth(std::max(0.0, h));
    // A fill of zero or negative thickness shows nothing.
    const double thickness = h - 2 * barEdgeInset_;
    ringLayer_->setLineWidth(std::max(0.0, thickness));
    ringLayer_->setStrokeColor(thickness > 0 ? std::optional<gfx::Color>(traitCollection().resolve(startColor_))
                                             : std::nullopt);
    ringLayer_->setStrokeEnd(std::min(progress_, 1.0));
    applyGradient();
    gradientLayer_->setStartPoint(startGradientPoint_);
    gradientLayer_->setEndPoint(endGradientPoint_);
}

void GradientProgressBar::setProgress(float progress, bool animated, std::function<void()> completion) {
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
