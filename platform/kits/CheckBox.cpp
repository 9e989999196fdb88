/*
 * Draws a check box with three shape layers and plays its state changes as layer animations.
 * Setters that affect the look store a value and rerun applyAppearance, which derives frames,
 * paths and colours from the fields, the bounds and the tint; applyStateValues then decides by
 * opacity what shows. setCheckState writes the final layer values first and only then lets
 * animateChange add animations over them. The animations therefore carry just the way to the new
 * state, and the layers already hold the right result when they end.
 */
#include "kits/CheckBox.h"

#include <algorithm>
#include <cmath>

#include "dispatch/MainQueue.h"
#include "ui/Animation.h"
#include "ui/AnimationEngine.h"
#include "ui/MediaTimingFunction.h"
#include "ui/Transaction.h"

namespace kits {

namespace {

// NaN, infinities and negatives all become 0: -3 gives 0, 2.5 stays 2.5. Line widths and the
// duration pass through here, so later arithmetic can rely on finite values of at least 0.
double checkBoxSanitised(double value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

// Model changes of the box's own layers must not turn into implicit actions
// when a caller happens to have a transaction open.
template <class F>
void checkBoxWithoutActions(F&& changes) {
    // The flag is set inside a nested transaction, so it covers only `changes` and leaves the
    // caller's own transaction as it was.
    ui::Transaction::begin();
    ui::Transaction::setDisableActions(true);
    changes();
    ui::Transaction::commit();
}

// `begin` is an absolute time on the main queue's clock, not a delay. 0 means no begin time is
// set.
std::shared_ptr<ui::BasicAnimation> checkBoxAnimation(const char* key, ui::AnimValue from, ui::AnimValue to,
                                                      double duration, double begin) {
    auto animation = ui::BasicAnimation::make(key);
    animation->setFromValue(std::move(from));
    animation->setToValue(std::move(to));
    animation->setDuration(duration);
    if (begin > 0) {
        animation->setBeginTime(begin);
        // Holds the start value until its half of the change begins.
        animation->setFillMode(ui::FillMode::backwards);
    }
    animation->setTimingFunction(ui::MediaTimingFunction::named(ui::MediaTimingFunctionName::easeInEaseOut));
    return animation;
}

}  // namespace

CheckBox::CheckBox() : CheckBox(gfx::Rect{}) {}

CheckBox::CheckBox(const gfx::Rect& frame)
    : View(frame), box_(ui::ShapeLayer::make()), selectedBox_(ui::ShapeLayer::make()), mark_(ui::ShapeLayer::make()) {
    ui::AnimationEngine::shared();  // layer animations need the engine
    setUserInteractionEnabled(false);
    box_->setName("box");
    selectedBox_->setName("selectedBox");
    mark_->setName("mark");
    // The order of adding is the drawing order: the checked box must cover the unchecked outline,
    // and the mark must lie above a filled box.
    layer()->addSublayer(box_);
    layer()->addSublayer(selectedBox_);
    layer()->addSublayer(mark_);
    applyAppearance();
    applyStateValues();
}

CheckBox::~CheckBox() = default;

void CheckBox::setCheckState(CheckState state, bool animated) {
    if (state == state_) return;
    state_ = state;
    // Animations still running from an earlier change would play over the new values. Since
    // animateChange starts from fixed end values, a change made midway through another starts from
    // those and not from what is on screen.
    for (const auto& layer : {box_, selectedBox_, mark_}) layer->removeAllAnimations();
    applyStateValues();
    if (animated && animationDuration_ > 0) animateChange(state == CheckState::checked);
}

void CheckBox::toggleCheckState(bool animated) {
    setCheckState(state_ == CheckState::checked ? CheckState::unchecked : CheckState::checked, animated);
}

void CheckBox::setMarkType(MarkType type) {
    markType_ = type;
    applyAppearance();
    applyStateValues();
}

void CheckBox::setBoxType(BoxType type) {
    boxType_ = type;
    applyAppearance();
}

void CheckBox::setSecondaryTintColor(const gfx::Color& color) {
    secondaryTint_ = color;
    applyAppearance();
}

void CheckBox::setSecondaryCheckmarkTintColor(const gfx::Color& color) {
    secondaryCheckmarkTint_ = color;
    applyAppearance();
}

void CheckBox::setCheckmarkLineWidth(double width) {
    checkmarkLineWidth_ = checkBoxSanitised(width);
    applyAppearance();
}

// The width also feeds boxRect, and through it the mark's size: in 20 by 20 bounds, going from 2
// to 6 shrinks the box path from 18 to 14 points a side.
void CheckBox::setBoxLineWidth(double width) {
    boxLineWidth_ = checkBoxSanitised(width);
    applyAppearance();
}

// Both arguments feed filled(), so colours can change at once, even with no change of state.
void CheckBox::setStateChangeAnimation(StateChangeAnimation animation, AnimationStyle style) {
    animation_ = animation;
    style_ = style;
    applyAppearance();
    applyStateValues();
}

// Read only when a change starts, so no layer needs updating here. At 0, setCheckState skips
// animateChange.
void CheckBox::setAnimationDuration(double seconds) {
    animationDuration_ = checkBoxSanitised(seconds);
}

void CheckBox::layoutSubviews() {
    View::layoutSubviews();
    applyAppearance();
}

// The layers hold the tint as plain colour values, so a new tint has to be written into them
// again.
void CheckBox::tintColorDidChange() {
    applyAppearance();
}

// The animation kind wins over the style: `stroke` with the fill style is still outlined. Only
// `fade` and `flat` reach the last line.
bool CheckBox::filled() const {
    switch (animation_) {
        case StateChangeAnimation::stroke:
            return false;
        case StateChangeAnimation::fill:
            return true;
        case StateChangeAnimation::fade:
        case StateChangeAnimation::flat:
            break;
    }
    return style_ == AnimationStyle::fill;
}

gfx::Rect CheckBox::boxRect() const {
    gfx::Rect b = bounds();
    double side = std::max(0.0, std::min(b.width(), b.height()));
    gfx::Rect square{b.minX() + (b.width() - side) / 2, b.minY() + (b.height() - side) / 2, side, side};
    // A stroke is centred on its path, so half the width keeps its outer edge within the square.
    // Bounds of 40 by 20 with width 2 give the square (10, 0, 20, 20) and the result (11, 1, 18,
    // 18). The cap at side / 2 stops a very wide line from turning the rectangle inside out.
    double inset = std::min(boxLineWidth_ / 2, side / 2);
    return square.insetBy(inset, inset);
}

gfx::Path CheckBox::boxPath() const {
    gfx::Rect r = boxRect();
    if (boxType_ == BoxType::circle) return gfx::Path::ellipse(r);
    return gfx::Path::roundedRect(r, gfx::CornerRadii(r.width() * 0.1));
}

// Points are fractions of the box side, so the mark scales with the box. For a side of 18, the
// radio dot is 9 points across and the box mark 8.28.
gfx::Path CheckBox::markPath() const {
    gfx::Rect r = boxRect();
    double s = r.width();
    gfx::Path path;
    switch (markType_) {
        case MarkType::checkmark:
            path.moveTo({r.minX() + s * 0.27, r.minY() + s * 0.52});
            path.lineTo({r.minX() + s * 0.43, r.minY() + s * 0.68});
            path.lineTo({r.minX() + s * 0.73, r.minY() + s * 0.35});
            break;
        case MarkType::radio:
            path = gfx::Path::ellipse(r.insetBy(s * 0.25, s * 0.25));
            break;
        case MarkType::box:
            path = gfx::Path::rect(r.insetBy(s * 0.27, s * 0.27));
            break;
    }
    return path;
}

gfx::Path CheckBox::flatMarkPath() const {
    gfx::Rect r = boxRect();
    double s = r.width();
    double y = r.midY();
    gfx::Path path;
    path.moveTo({r.minX() + s * 0.27, y});
    // This middle point adds nothing to the line's shape, but gives the path the same three points
    // as the checkmark, so each has a counterpart in the morph. The outer two keep their x, 0.27
    // and 0.73 of the side.
    path.lineTo({r.midX(), y});
    path.lineTo({r.minX() + s * 0.73, y});
    return path;
}

void CheckBox::applyAppearance() {
    gfx::Color tint = tintColor();
    gfx::Color markColor = filled() ? secondaryCheckmarkTint_ : tint;
    checkBoxWithoutActions([&] {
        for (const auto& layer : {box_, selectedBox_, mark_}) layer->setFrame(bounds());
        box_->setPath(boxPath());
        box_->setFillColor(std::nullopt);
        box_->setStrokeColor(secondaryTint_);
        box_->setLineWidth(boxLineWidth_);

        selectedBox_->setPath(boxPath());
        selectedBox_->setStrokeColor(tint);
        selectedBox_->setFillColor(filled() ? std::optional<gfx::Color>(tint) : std::nullopt);
        selectedBox_->setLineWidth(boxLineWidth_);

        mark_->setPath(markPath());
        mark_->setLineCap(gfx::LineCap::round);
        mark_->setLineJoin(gfx::LineJoin::round);
        mark_->setLineWidth(checkmarkLineWidth_);
        // A checkmark is an open line and is only stroked; the radio and box marks are closed
        // shapes and are only filled. The unused colour is cleared because the mark type may have
        // just changed.
        if (markIsStroked()) {
            mark_->setStrokeColor(markColor);
            mark_->setFillColor(std::nullopt);
        } else {
            mark_->setStrokeColor(std::nullopt);
            mark_->setFillColor(markColor);
        }
    });
}

// Opacity alone hides the unchecked state. Stroke end and transform stay at their full values in
// both states, so animateChange has to supply the hidden end of those itself.
void CheckBox::applyStateValues() {
    bool on = state_ == CheckState::checked;
    checkBoxWithoutActions([&] {
        selectedBox_->setOpacity(on ? 1 : 0);
        selectedBox_->setStrokeEnd(1);
        selectedBox_->setTransform(gfx::Transform3D::identity());
        mark_->setOpacity(on ? 1 : 0);
        mark_->setStrokeEnd(1);
        mark_->setTransform(gfx::Transform3D::identity());
        mark_->setPath(markPath());
    });
}

// Expects applyStateValues to have run for the new state. Unchecking swaps the from and to values,
// and in the two-part kinds also the order of the halves.
void CheckBox::animateChange(bool checking) {
    const double duration = animationDuration_;
    const double half = duration / 2;
    const double now = dispatch::MainQueue::shared().now();
    const double off = checking ? 0 : 1;
    const double on = checking ? 1 : 0;
    const ui::AnimValue smallest = gfx::Transform3D::fromAffine(gfx::AffineTransform::scale(0, 0));
    const ui::AnimValue full = gfx::Transform3D::identity();
    const ui::AnimValue fromScale = checking ? smallest : full;
    const ui::AnimValue toScale = checking ? full : smallest;

    // Unchecking sets opacity 0 at once; a layer stays visible until its
    // part of the change has played.
    auto holdVisible = [&](const std::shared_ptr<ui::ShapeLayer>& layer, double until) {
        // Shares the "opacity" key with the fades below, so a layer gets either this hold or a
        // fade in one change, not both.
        if (!checking) layer->add(checkBoxAnimation("opacity", 1.0, 1.0, until, 0), "opacity");
    };
    // `offset` seconds from now; a later half holds its start value until then.
    auto timed = [&](const char* key, ui::AnimValue from, ui::AnimValue to, double length, double offset) {
        return checkBoxAnimation(key, std::move(from), std::move(to), length, offset > 0 ? now + offset : 0);
    };
    auto revealMark = [&](double length, double offset) {
        // A stroked mark can be drawn along its line; a filled one has no stroke to trace, so it
        // scales instead.
        if (markIsStroked()) {
            mark_->add(timed("strokeEnd", off, on, length, offset), "strokeEnd");
        } else {
            mark_->add(timed("transform", fromScale, toScale, length, offset), "transform");
        }
        holdVisible(mark_, offset + length);
    };

    switch (animation_) {
        case StateChangeAnimation::stroke:
        case StateChangeAnimation::fill: {
            // The box outlines (stroke) or grows (fill) itself, then the mark
            // draws; backwards to uncheck.
            const double boxOffset = checking ? 0 : half;
            // With a duration of 0.5, checking runs the box from 0 to 0.25 and the mark from 0.25
            // to 0.5. Unchecking runs the mark first, then the box.
            const double markOffset = checking ? half : 0;
            if (animation_ == StateChangeAnimation::stroke) {
                selectedBox_->add(timed("strokeEnd", off, on, half, boxOffset), "strokeEnd");
            } else {
                selectedBox_->add(timed("transform", fromScale, toScale, half, boxOffset), "transform");
            }
            // The box leaves last when unchecking, so it is held for the whole duration, while
            // revealMark holds the mark only until its own half ends.
            holdVisible(selectedBox_, duration);
            revealMark(half, markOffset);
            break;
        }
        case StateChangeAnimation::fade:
            // Opacity is itself what animates here, so unchecking needs no hold.
            selectedBox_->add(timed("opacity", off, on, duration, 0), "opacity");
            mark_->add(timed("opacity", off, on, duration, 0), "opacity");
            break;
        case StateChangeAnimation::flat:
            if (filled()) {
                selectedBox_->add(timed("transform", fromScale, toScale, duration, 0), "transform");
                holdVisible(selectedBox_, duration);
            } else {
                selectedBox_->add(timed("opacity", off, on, duration, 0), "opacity");
            }
            if (markIsStroked()) {
                ui::AnimValue flat = flatMarkPath();
                ui::AnimValue shaped = markPath();
                mark_->add(timed("path", checking ? flat : shaped, checking ? shaped : flat, duration, 0), "path");
                // The flat line would still be visible at the end of the morph, so the mark fades
                // along with it.
                mark_->add(timed("opacity", off, on, duration, 0), "opacity");
            } else {
                revealMark(duration, 0);
            }
            break;
    }
}

}  // namespace kits
