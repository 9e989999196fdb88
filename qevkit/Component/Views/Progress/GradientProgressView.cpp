/*
 * Holds the layers, colours and progress shared by the progress views. A groove stroke lies below
 * a gradient, and a second stroke masks the gradient, so moving that stroke's end reveals more or
 * less of it. Subclasses supply the paths through placeLayers and the widths and mask colour
 * through styleLayers, normally at layout. progress_ is the lasting value: styling writes it back
 * to the mask, and setProgress changes it with or without animation.
 */
#include "Component/Views/Progress/GradientProgressView.h"

#include <algorithm>

#include "ui/Animation.h"
#include "ui/Transaction.h"

namespace qev {

namespace {

// Having no fill colour matters for the mask: a filled shape would reveal gradient outside the
// stroke.
std::shared_ptr<ui::ShapeLayer> makeGradientProgressStroke() {
    auto layer = ui::ShapeLayer::make();
    layer->setLineCap(gfx::LineCap::round);
    layer->setFillColor(std::nullopt);
    layer->setStrokeStart(0);
    layer->setStrokeEnd(1);
    return layer;
}

}  // namespace

GradientProgressView::GradientProgressView(const gfx::Rect& frame, gfx::Point startGradientPoint,
                                           gfx::Point endGradientPoint)
    : ui::View(frame),
      startGradientPoint_(startGradientPoint),
      endGradientPoint_(endGradientPoint),
      ringLayer_(makeGradientProgressStroke()),
      grooveLayer_(makeGradientProgressStroke()),
      gradientLayer_(std::make_shared<ui::GradientLayer>()) {
    // preservesSuperviewLayoutMargins has no effect on this toolkit's
    // margins, so it is not modelled.
    layer()->addSublayer(grooveLayer_);
    // Added after the groove so the gradient lies on top. The ring layer is not added as a
    // sublayer, because it serves as the gradient's mask.
    layer()->addSublayer(gradientLayer_);
}

GradientProgressView::~GradientProgressView() = default;

void GradientProgressView::setStartColor(const gfx::Color& color) {
    startColor_ = color;
    applyGradient();
}

void GradientProgressView::setEndColor(const gfx::Color& color) {
    endColor_ = color;
    applyGradient();
}

void GradientProgressView::setGrooveColor(const gfx::Color& color) {
    grooveColor_ = color;
    // The colour is stored unresolved and resolved only for the layer, so styleLayers can resolve
    // it again for new traits.
    grooveLayer_->setStrokeColor(traitCollection().resolve(grooveColor_));
}

void GradientProgressView::setStartGradientPoint(gfx::Point point) {
    startGradientPoint_ = point;
    gradientLayer_->setStartPoint(point);
}

void GradientProgressView::setEndGradientPoint(gfx::Point point) {
    endGradientPoint_ = point;
    gradientLayer_->setEndPoint(point);
}

void GradientProgressView::applyGradient() {
    gradientLayer_->setColors({traitCollection().resolve(startColor_), traitCollection().resolve(endColor_)});
}

// All three layers get the same frame, which keeps the mask's path lined up with the groove's. The
// mask is attached here, so a subclass has to call this before the fill takes its shape.
void GradientProgressView::placeLayers(const gfx::Path& groovePath, const gfx::Path& fillPath) {
    const gfx::Rect b = bounds();
    grooveLayer_->setPath(groovePath);
    ringLayer_->setPath(fillPath);
    grooveLayer_->setFrame(b);
    ringLayer_->setFrame(b);
    gradientLayer_->setFrame(b);
    gradientLayer_->setMask(ringLayer_);
}

// Negative widths become 0. Without a fill stroke colour the mask is empty and the gradient stays
// hidden, whatever the progress.
void GradientProgressView::styleLayers(double grooveWidth, double fillWidth,
                                       std::optional<gfx::Color> fillStrokeColor) {
    grooveLayer_->setStrokeColor(traitCollection().resolve(grooveColor_));
    grooveLayer_->setLineWidth(std::max(0.0, grooveWidth));
    ringLayer_->setLineWidth(std::max(0.0, fillWidth));
    if (fillStrokeColor) fillStrokeColor = traitCollection().resolve(*fillStrokeColor);
    ringLayer_->setStrokeColor(fillStrokeColor);
    // Restores the fill's end from progress_, so restyling does not lose the current value.
    ringLayer_->setStrokeEnd(std::min(progress_, 1.0));
    applyGradient();
    gradientLayer_->setStartPoint(startGradientPoint_);
    gradientLayer_->setEndPoint(endGradientPoint_);
}

void GradientProgressView::setProgress(float progress, bool animated, std::function<void()> completion) {
    // Brings pending layout up to date first, so the paths and styling are in place before the
    // fill's end moves.
    layoutIfNeeded();
    // Values above 1 are capped: 1.4 is stored as 1.
    const double target = static_cast<double>(std::min(progress, 1.0f));
    double start = progress_;
    // Read before the model value changes below. If a run from 0.2 to 0.8 is interrupted at 0.5,
    // the next one starts at 0.5; without a presentation layer it starts from the stored progress.
    if (auto shown = std::dynamic_pointer_cast<ui::ShapeLayer>(ringLayer_->presentation())) {
        start = shown->strokeEnd();
    }
    progress_ = target;
    // The layer gets its final value at once, so the fill rests there when the animation is
    // removed.
    ringLayer_->setStrokeEnd(progress_);

    if (animated) {
        ui::Transaction::begin();
        auto animation = ui::BasicAnimation::make("strokeEnd");
        animation->setFromValue(ui::AnimValue(start));
        animation->setToValue(ui::AnimValue(target));
        animation->setDuration(duration_);
        animation->setTimingFunction(function(timingFunction_));
        // Set between begin and commit, and before the animation is added, so the completion
        // belongs to this transaction.
        ui::Transaction::setCompletionBlock(std::move(completion));
        ringLayer_->add(animation, fillAnimationKey);
        ui::Transaction::commit();
    } else {
        // A fill animation still running would go on covering the new value, so animations are
        // cleared and the change shows at once. The completion, if there is one, then runs before
        // this method returns.
        layer()->removeAllAnimations();
        ringLayer_->removeAllAnimations();
        gradientLayer_->removeAllAnimations();
        if (completion) completion();
    }
}

}  // namespace qev
