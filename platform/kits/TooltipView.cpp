/*
 * Shows a text bubble whose arrow points at a given view, and fades it in and out. Showing first
 * measures the text and places the tooltip in its superview, which fixes the bubble rectangle,
 * arrow side and arrow tip; the drawing step then turns those into a path and a label frame, so it
 * has to come second. A show counter and a dismissing flag, shared by showing and dismissing, keep
 * a late fade-out from removing a tooltip that has been shown again.
 */
#include "kits/TooltipView.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <stdexcept>

#include "ui/TapGestureRecognizer.h"
#include "ui/ViewAnimation.h"

namespace kits {

namespace {

// The process-wide default preferences. They are copied in and out under the mutex, so no caller
// holds a reference into them.
struct TooltipGlobals {
    std::mutex mutex;
    TooltipPreferences preferences;
};

TooltipGlobals& tooltipGlobals() {
    // Initialisation of a local static is thread-safe, and as the object is never destroyed, code
    // running during process exit can still use it.
    static auto* globals = new TooltipGlobals;  // lives as long as the process
    return *globals;
}

// `value` kept in [low, high]; the middle of the range when it is empty.
double tooltipClamp(double value, double low, double high) {
    // std::clamp is undefined when low exceeds high, so the empty range is handled first.
    if (high < low) return (low + high) / 2;
    return std::clamp(value, low, high);
}

}  // namespace

TooltipPreferences TooltipView::globalPreferences() {
    auto& globals = tooltipGlobals();
    std::lock_guard lock(globals.mutex);
    return globals.preferences;
}

void TooltipView::setGlobalPreferences(const TooltipPreferences& preferences) {
    auto& globals = tooltipGlobals();
    std::lock_guard lock(globals.mutex);
    globals.preferences = preferences;
}

// Copies the defaults at construction; a later setGlobalPreferences leaves this tooltip unchanged.
TooltipView::TooltipView(std::string text) : TooltipView(std::move(text), globalPreferences()) {}

TooltipView::TooltipView(std::string text, TooltipPreferences preferences)
    : text_(std::move(text)),
      preferences_(std::move(preferences)),
      label_(ui::Label::make()),
      bubbleLayer_(ui::ShapeLayer::make()) {
    setBackgroundColor(gfx::Color::clear());
    bubbleLayer_->setName("bubble");
    // Index 0 puts the bubble beneath the label, which show adds later.
    layer()->insertSublayer(bubbleLayer_, 0);
    label_->setText(text_);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(gfx::LineBreakMode::byWordWrapping);
    label_->setFont(preferences_.drawing.font);
    label_->setTextColor(preferences_.drawing.foregroundColor);
    label_->setTextAlignment(preferences_.drawing.textAlignment);
}

TooltipView::~TooltipView() = default;

gfx::Size TooltipView::textSize() const {
    const auto& positioning = preferences_.positioning;
    // The maximum width covers the bubble with its content insets: 200 with 10 on each side wraps
    // the text at 180, and place adds the 20 back. The floor of 1 keeps the wrap width positive
    // when the insets use up everything.
    double wrap = std::max(1.0, positioning.maxWidth - positioning.contentInsets.horizontal());
    gfx::Size size = label_->sizeThatFits({wrap, 0});
    return {std::min(size.width, wrap), size.height};
}

void TooltipView::show(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& superview,
                       bool animated) {
    // Both checks run before any state changes, so a rejected call leaves the tooltip as it was.
    if (!view || !superview) {
        throw std::invalid_argument("TooltipView: show needs the view to point at and a superview");
    }
    if (!view->isDescendant(*superview)) {
        throw std::invalid_argument("TooltipView: the view to point at must be inside the superview");
    }
    if (label_->superview().get() != this) addSubview(label_);
    // Added only while there is no recognizer, so repeated shows don't stack up taps. The action
    // holds the tooltip weakly, because the tooltip owns the recognizer and a strong capture would
    // form a cycle.
    if (preferences_.animating.dismissOnTap && gestureRecognizers().empty()) {
        auto tap = ui::TapGestureRecognizer::make();
        std::weak_ptr<View> weak = weak_from_this();
        tap->addAction([weak] {
            if (auto self = std::static_pointer_cast<TooltipView>(weak.lock())) self->dismiss();
        });
        addGestureRecognizer(tap);
    }

    // Cancels a dismissal under way. If that dismissal captured count 1, the count is now 2 and
    // its finish step no longer removes the view. This precedes removeAllAnimations so that a
    // completion set off by it already sees the new count.
    dismissing_ = false;
    ++showCount_;
    layer()->removeAllAnimations();
    ui::View::performWithoutAnimation([&] {
        // The transform is reset before place sets the frame, which is computed for the unscaled
        // tooltip. applyLook follows because it reads what place stores.
        setTransform(gfx::AffineTransform::identity());
        place(view->convertTo(view->bounds(), superview.get()), superview->bounds());
        applyLook();
    });
    superview->addSubview(shared_from_this());

    // A zero, negative, infinite or NaN duration shows the tooltip at once.
    const double duration = preferences_.animating.showDuration;
    if (animated && std::isfinite(duration) && duration > 0) {
        ui::View::performWithoutAnimation([&] {
            setAlpha(0);
            setTransform(gfx::AffineTransform::scale(0.8, 0.8));
        });
        ui::View::animate(duration, 0, ui::AnimationOptions::curveEaseOut, [this] {
            setAlpha(1);
            setTransform(gfx::AffineTransform::identity());
        });
    } else {
        // Needed after an earlier dismissal, whose fade leaves alpha at 0.
        ui::View::performWithoutAnimation([&] { setAlpha(1); });
    }
}

// Fades the tooltip out and removes it. The completion runs even if a later show cancels the
// removal, and at once if the tooltip isn't in a superview.
void TooltipView::dismiss(std::function<void()> completion) {
    if (!superview()) {
        if (completion) completion();
        return;
    }
    dismissing_ = true;
    std::weak_ptr<View> weak = weak_from_this();
    const auto shownAs = showCount_;
    auto finish = [weak, shownAs, completion = std::move(completion)] {
        // A show in between keeps the tooltip where that show put it.
        auto self = std::static_pointer_cast<TooltipView>(weak.lock());
        // The flag covers two dismissals of the same show: the first to finish clears it and
        // removes the view, and the second only runs its own completion.
        if (self && self->showCount_ == shownAs && self->dismissing_) {
            self->dismissing_ = false;
            self->removeFromSuperview();
        }
        if (completion) completion();
    };
    const double duration = preferences_.animating.dismissDuration;
    if (std::isfinite(duration) && duration > 0) {
        ui::View::animate(
            duration, 0, ui::AnimationOptions::beginFromCurrentState, [this] { setAlpha(0); },
            [finish](bool) { finish(); });
    } else {
        finish();
    }
}

// Takes both rectangles in superview coordinates and sets the frame there; bubble_ and arrowTip_
// are stored in the tooltip's own coordinates. The side names the bubble edge that carries the
// arrow, so top puts the tooltip below the target.
void TooltipView::place(const gfx::Rect& target, const gfx::Rect& area) {
    const auto& drawing = preferences_.drawing;
    const auto& insets = preferences_.positioning.bubbleInsets;
    const auto& content = preferences_.positioning.contentInsets;
    const gfx::Size text = textSize();
    const double bubbleWidth = text.width + content.horizontal();
    const double bubbleHeight = text.height + content.vertical();
    const double arrow = std::max(0.0, drawing.arrowHeight);
    // Least distance from a bubble corner to the arrow's centre, keeping the arrow's base off the
    // rounded part: radius 5 and arrow width 10 give 10.
    const double reach = std::max(0.0, drawing.cornerRadius) + std::max(0.0, drawing.arrowWidth) / 2;

    // Sizes with the arrow above or below the bubble, and beside it.
    const gfx::Size vertical{bubbleWidth + insets.horizontal(), bubbleHeight + arrow + insets.vertical()};
    const gfx::Size horizontal{bubbleWidth + arrow + insets.horizontal(), bubbleHeight + insets.vertical()};

    ArrowPosition side = drawing.arrowPosition;
    // Below is tried first, then above, then below regardless of fit. With the area ending at 600,
    // a target from 540 to 580 and a height of 60, below would reach 640, so the tooltip goes
    // above, starting at 480.
    if (side == ArrowPosition::any) {
        if (target.maxY() + vertical.height <= area.maxY()) {
            side = ArrowPosition::top;
        } else if (target.minY() - vertical.height >= area.minY()) {
            side = ArrowPosition::bottom;
        } else {
            side = ArrowPosition::top;
        }
    }
    resolvedArrow_ = side;

    gfx::Rect frame;
    if (side == ArrowPosition::top || side == ArrowPosition::bottom) {
        // Centres on the target, then shifts to stay inside the area. For a target centre of 20
        // and a width of 100, x moves from -30 to 0, and the tip below becomes 20, still under the
        // target's centre.
        double x = tooltipClamp(target.midX() - vertical.width / 2, area.minX(), area.maxX() - vertical.width);
        // For a tooltip wider than the area the clamp returns a middle value, -20 for 140 in 100,
        // cutting off both ends; this aligns the left edges instead.
        if (vertical.width > area.width()) x = area.minX();
        double y = side == ArrowPosition::top ? target.maxY() : target.minY() - vertical.height;
        frame = {x, y, vertical.width, vertical.height};
        double bubbleY = side == ArrowPosition::top ? insets.top + arrow : insets.top;
        bubble_ = {insets.left, bubbleY, bubbleWidth, bubbleHeight};
        // A bubble narrower than twice the reach gets its arrow in the middle.
        double tipX = tooltipClamp(target.midX() - x, bubble_.minX() + reach, bubble_.maxX() - reach);
        arrowTip_ = {tipX, side == ArrowPosition::top ? insets.top : vertical.height - insets.bottom};
    } else {
        // The same steps with the axes swapped; too tall a tooltip aligns with the area's top.
        double y = tooltipClamp(target.midY() - horizontal.height / 2, area.minY(), area.maxY() - horizontal.height);
        if (horizontal.height > area.height()) y = area.minY();
        double x = side == ArrowPosition::left ? target.maxX() : target.minX() - horizontal.width;
        frame = {x, y, horizontal.width, horizontal.height};
        double bubbleX = side == ArrowPosition::left ? insets.left + arrow : insets.left;
        bubble_ = {bubbleX, insets.top, bubbleWidth, bubbleHeight};
        double tipY = tooltipClamp(target.midY() - y, bubble_.minY() + reach, bubble_.maxY() - reach);
        arrowTip_ = {side == ArrowPosition::left ? insets.left : horizontal.width - insets.right, tipY};
    }
    setFrame(frame);
}

gfx::Path TooltipView::outline() const {
    const auto& drawing = preferences_.drawing;
    const double x0 = bubble_.minX(), x1 = bubble_.maxX(), y0 = bubble_.minY(), y1 = bubble_.maxY();
    // Limited to half the shorter side so opposite corners can't overlap: a bubble 40 high turns a
    // radius of 30 into 20.
    const double r = std::clamp(drawing.cornerRadius, 0.0, std::min(bubble_.width(), bubble_.height()) / 2);
    const double half = std::max(0.0, drawing.arrowWidth) / 2;
    const double pi = std::numbers::pi;
    const gfx::Point tip = arrowTip_;
    const ArrowPosition side = resolvedArrow_;

    // Clockwise from the top-left corner, the arrow spliced into its edge.
    gfx::Path path;
    path.moveTo({x0 + r, y0});
    if (side == ArrowPosition::top) {
        path.lineTo({tip.x - half, y0});
        path.lineTo(tip);
        path.lineTo({tip.x + half, y0});
    }
    path.lineTo({x1 - r, y0});
    path.addArc({x1 - r, y0 + r}, r, -pi / 2, 0, true);
    if (side == ArrowPosition::right) {
        path.lineTo({x1, tip.y - half});
        path.lineTo(tip);
        path.lineTo({x1, tip.y + half});
    }
    path.lineTo({x1, y1 - r});
    path.addArc({x1 - r, y1 - r}, r, 0, pi / 2, true);
    if (side == ArrowPosition::bottom) {
        // The bottom edge runs right to left, so the arrow's base starts at plus half, the reverse
        // of the top edge. The left edge, running upwards, does likewise.
        path.lineTo({tip.x + half, y1});
        path.lineTo(tip);
        path.lineTo({tip.x - half, y1});
    }
    path.lineTo({x0 + r, y1});
    path.addArc({x0 + r, y1 - r}, r, pi / 2, pi, true);
    if (side == ArrowPosition::left) {
        path.lineTo({x0, tip.y + half});
        path.lineTo(tip);
        path.lineTo({x0, tip.y - half});
    }
    path.lineTo({x0, y0 + r});
    path.addArc({x0 + r, y0 + r}, r, pi, pi * 1.5, true);
    path.close();
    return path;
}

void TooltipView::applyLook() {
    const auto& drawing = preferences_.drawing;
    const auto& content = preferences_.positioning.contentInsets;
    // Matching the layer to the bounds lets the path use the tooltip's own coordinates directly.
    bubbleLayer_->setFrame(bounds());
    bubbleLayer_->setPath(outline());
    bubbleLayer_->setFillColor(drawing.backgroundColor);
    if (drawing.borderWidth > 0) {
        bubbleLayer_->setStrokeColor(drawing.borderColor);
        bubbleLayer_->setLineWidth(drawing.borderWidth);
    } else {
        bubbleLayer_->setStrokeColor(std::nullopt);
    }
    // Takes off the insets that place added, giving the label the measured text size: an 80 by 20
    // text with insets of 10 makes a 100 by 40 bubble and an 80 by 20 label.
    label_->setFrame({bubble_.minX() + content.left, bubble_.minY() + content.top,
                      std::max(0.0, bubble_.width() - content.horizontal()),
                      std::max(0.0, bubble_.height() - content.vertical())});
}

}  // namespace kits
