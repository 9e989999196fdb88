/*
 * Keeps the visible part of a larger content area as the bounds origin and moves it by drag, by
 * code or by a timed motion. The pan recogniser feeds beginDragging, dragTo and endDragging; the
 * release is planned separately for each axis by planRelease, and a repeating ticker then
 * evaluates the plan as a function of elapsed time. Drag, animation and deceleration all pass
 * through the one-argument setContentOffset, which tells the delegate. The shared state is
 * motion_, its ticker and motionGeneration_: stopScrolling clears the motion and bumps the
 * generation, so that tick can tell when a callback has replaced it. Content size, insets and safe
 * area together decide the offset range, so a change to one of them leads back to
 * updateAdjustedContentInset.
 */
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "dispatch/MainQueue.h"
#include "ui/Constraint.h"
#include "ui/LayoutGuide.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Window.h"

namespace ui {

namespace {

// Offset units per second lost per second, as an exponent: v(t) = v0 e^(k t).
const double scrollFreeDecay = 1000.0 * std::log(ScrollView::decelerationRate);
// Paging settles faster, like the platform's fast rate (0.99 per ms).
const double scrollPagingDecay = 1000.0 * std::log(0.99);
// Stiffness of the critically damped spring that brings the content back
// inside after an overshoot (rad/s): about 0.6 s from a full rubber band.
constexpr double scrollSpringOmega = 12.0;
constexpr double scrollFrameInterval = 1.0 / 60.0;
constexpr double scrollAnimationDuration = 0.3;
// A deceleration that would move less than this comes to rest at once.
constexpr double scrollRestDistance = 0.5;
// Weaker than anything content would use: the hand-set content size fills
// in for a content layout guide whose size no constraint decides.
constexpr double scrollContentSizeFallbackPriority = 1;

// Unlike std::clamp this is defined when lo exceeds hi: the result is then lo.
double scrollClamp(double v, double lo, double hi) {
    return std::max(lo, std::min(v, hi));
}

// The platform's rubber band: `x` points past the edge show as this many.
double scrollRubber(double x, double dimension) {
    // The result grows with x but stays below `dimension`. With x = 100 and dimension = 500: 100 *
    // 0.55 / 500 = 0.11, and (1 - 1 / 1.11) * 500 is about 49.5.
    constexpr double c = 0.55;
    return (1.0 - 1.0 / (x * c / dimension + 1.0)) * dimension;
}

// Inverse of scrollRubber, for a drag that starts in an overshoot.
double scrollUnrubber(double y, double dimension) {
    constexpr double c = 0.55;
    // The rubber band never reaches `dimension`, so such a y has no inverse: the divisor below
    // would be zero or negative. Just under it gives a large but finite distance.
    if (y >= dimension) y = dimension * 0.999;
    return y * dimension / ((dimension - y) * c);
}

// A NaN or infinite offset stored in the bounds would spread through all later arithmetic, so the
// entry points test for it first.
bool scrollFinite(gfx::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

void ScrollViewDelegate::scrollViewDidScroll(ScrollView&) {}
void ScrollViewDelegate::scrollViewWillBeginDragging(ScrollView&) {}
void ScrollViewDelegate::scrollViewWillEndDragging(ScrollView&, gfx::Point, gfx::Point&) {}
void ScrollViewDelegate::scrollViewDidEndDragging(ScrollView&, bool) {}
void ScrollViewDelegate::scrollViewWillBeginDecelerating(ScrollView&) {}
void ScrollViewDelegate::scrollViewDidEndDecelerating(ScrollView&) {}
void ScrollViewDelegate::scrollViewDidEndScrollingAnimation(ScrollView&) {}
void ScrollViewDelegate::scrollViewDidChangeAdjustedContentInset(ScrollView&) {}

ScrollView::ScrollView() : ScrollView(gfx::Rect{}) {}

ScrollView::ScrollView(const gfx::Rect& frame) : View(frame) {
    // Subviews are laid out over the whole content area, so without clipping the scrolled-away
    // part would draw outside the frame.
    setClipsToBounds(true);
}

ScrollView::~ScrollView() {
    ticker_.cancel();
}

// ---- content

void ScrollView::setContentSize(gfx::Size size) {
    // NaN fails both tests, so it becomes 0 like a negative or infinite size.
    auto sane = [](double v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    size = {sane(size.width), sane(size.height)};
    // The guide's fallback constraints follow every size that comes through here, including one
    // read back from the guide itself.
    if (guideWidth_) guideWidth_->setConstant(size.width);
    if (guideHeight_) guideHeight_->setConstant(size.height);
    // layoutSubviews reaches this method through updateContentSizeFromGuide. Returning on an equal
    // size keeps the setNeedsLayout below from asking for another pass after each pass.
    if (size == contentSize_) return;
    contentSize_ = size;
    // A new size can make an axis start or stop scrolling, which decides whether the safe area
    // counts on it.
    updateAdjustedContentInset();
    // The range a person can scroll changed: what lays itself out against
    // it (a keyboard manager's inset for a form that claims room some time
    // after its own layout) hears of it in the next layout pass.
    setNeedsLayout();
}

void ScrollView::setContentOffset(gfx::Point offset) {
    if (!scrollFinite(offset)) return;
    gfx::Rect b = bounds();
    if (b.origin == offset) return;
    setBounds({offset, b.size});
    // The flag is used up before the delegate runs, so an offset set from inside
    // scrollViewDidScroll counts as an outside move and not as part of the tick.
    bool fromTick = inTick_;
    inTick_ = false;
    // An outside move leaves the running plan starting from the wrong place, so it has to be
    // planned again from the new offset.
    if (motion_ && !fromTick) continueMotionFromHere();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

// Needs motion_ to be set. A deceleration is replaced in place: the ticker keeps running and the
// generation stays the same. If both axes come out at rest, the next tick finishes the motion in
// the usual way.
void ScrollView::continueMotionFromHere() {
    if (motion_->kind == MotionKind::animation) {
        stopScrolling();
        return;
    }
    // A deceleration goes on from the new place with the speed it had.
    double now = dispatch::MainQueue::shared().now();
    double t = now - motion_->startTime;
    gfx::Point v{axisVelocity(motion_->x, t), axisVelocity(motion_->y, t)};
    gfx::Point offset = contentOffset();
    gfx::Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    Motion m{MotionKind::deceleration, now, {}, {}};
    m.x = planRelease(offset.x, v.x, minimum.x, maximum.x, scrollsHorizontally(), std::nullopt);
    m.y = planRelease(offset.y, v.y, minimum.y, maximum.y, scrollsVertically(), std::nullopt);
    motion_ = m;
}

// The time derivative of the curves in axisOffset, for the same phase and the same t; the two must
// be changed together.
double ScrollView::axisVelocity(const AxisMotion& a, double t) const {
    using Phase = AxisMotion::Phase;
    double tau = t - a.phaseStart;
    switch (a.phase) {
        case Phase::decelerate:
            // The edge has been met but no tick has switched the phase yet, so the speed counts as
            // spent.
            if (a.crossesAt && tau >= a.crossTime) return 0;
            return a.velocity * std::exp(a.decay * tau);
        case Phase::spring: {
            const double w = scrollSpringOmega;
            // With y0 the distance from the rest position and b = v + w * y0, the spring is y =
            // (y0 + b * tau) * e^(-w * tau). The return value is its derivative; at tau = 0 it
            // gives b - w * y0, which is v again.
            double y0 = a.start - a.target;
            double b = a.velocity + w * y0;
            return (b - w * (y0 + b * tau)) * std::exp(-w * tau);
        }
        case Phase::rest:
        // An animation is stopped and not replanned when the offset is set from outside, so its
        // speed is not needed.
        case Phase::ease:
            return 0;
    }
    return 0;
}

void ScrollView::setContentOffset(gfx::Point offset, bool animated) {
    if (!scrollFinite(offset)) return;
    // Stopping first means the direct move below finds no motion to replan, and `from` is the
    // place where the old motion left the content.
    stopScrolling();
    gfx::Point from = contentOffset();
    // When the content is already there, no motion starts and scrollViewDidEndScrollingAnimation
    // is not called.
    if (!animated || from == offset) {
        setContentOffset(offset);
        return;
    }
    Motion m{MotionKind::animation, dispatch::MainQueue::shared().now(), {}, {}};
    auto ease = [&](AxisMotion& a, double s, double e) {
        // An axis that does not change is at rest and reports done at once, so the other axis
        // alone decides when the animation ends.
        a.phase = s == e ? AxisMotion::Phase::rest : AxisMotion::Phase::ease;
        a.start = s;
        a.target = e;
        a.duration = scrollAnimationDuration;
    };
    ease(m.x, from.x, offset.x);
    ease(m.y, from.y, offset.y);
    startMotion(m);
}

void ScrollView::scrollRectToVisible(const gfx::Rect& rect, bool animated) {
    if (rect.isNull() || !std::isfinite(rect.origin.x) || !std::isfinite(rect.origin.y)) return;
    gfx::Rect r = rect.standardized();
    // The bounds origin is the offset, so this rectangle is in content coordinates, like `rect`.
    gfx::Rect visible = bounds().inset(adjustedInset_);
    gfx::Point offset = contentOffset();
    // A rectangle that is too long to fit, or starts before the visible range, is aligned at its
    // near edge; one that ends past the range is aligned at its far edge. With 100 to 300 visible
    // at offset 100, a rectangle from 280 to 350 moves the offset by 50 to 150.
    auto axis = [](double lo, double hi, double vlo, double vhi, double current) {
        if (hi - lo > vhi - vlo || lo < vlo) return current + (lo - vlo);
        if (hi > vhi) return current + (hi - vhi);
        return current;
    };
    gfx::Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    gfx::Point target{
        scrollClamp(axis(r.minX(), r.maxX(), visible.minX(), visible.maxX(), offset.x), minimum.x, maximum.x),
        scrollClamp(axis(r.minY(), r.maxY(), visible.minY(), visible.maxY(), offset.y), minimum.y, maximum.y)};
    setContentOffset(target, animated);
}

void ScrollView::setContentInset(const gfx::EdgeInsets& insets) {
    if (insets == contentInset_) return;
    contentInset_ = insets;
    updateAdjustedContentInset();
}

void ScrollView::setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior) {
    if (behavior == adjustmentBehavior_) return;
    adjustmentBehavior_ = behavior;
    updateAdjustedContentInset();
}

bool ScrollView::scrollsVertically() const {
    // Uses contentInset_ and not the adjusted inset, because the adjusted inset itself depends on
    // this answer. Content that fits exactly does not scroll.
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.vertical() > bounds().size.height;
}

bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.horizontal() > bounds().size.width;
}

// Recomputes the inset from its inputs, so it can be called after any of them changes; when the
// result is the same nobody is told.
void ScrollView::updateAdjustedContentInset() {
    gfx::EdgeInsets safe = safeAreaInsets();
    gfx::EdgeInsets adjusted = contentInset_;
    bool vertical = false, horizontal = false;
    switch (adjustmentBehavior_) {
        case ContentInsetAdjustmentBehavior::never:
            break;
        case ContentInsetAdjustmentBehavior::always:
            vertical = horizontal = true;
            break;
        case ContentInsetAdjustmentBehavior::automatic:
        case ContentInsetAdjustmentBehavior::scrollableAxes:
            vertical = scrollsVertically();
            horizontal = scrollsHorizontally();
            break;
    }
    if (vertical) {
        adjusted.top += safe.top;
        adjusted.bottom += safe.bottom;
    }
    if (horizontal) {
        adjusted.left += safe.left;
        adjusted.right += safe.right;
    }
    if (adjusted == adjustedInset_) return;
    gfx::EdgeInsets old = adjustedInset_;
    adjustedInset_ = adjusted;
    // Content resting at its top-left stays there as the inset changes.
    if (!dragging_ && !motion_) {
        // If the top inset grows from 0 to 44, content resting at offset 0 moves to -44. An axis
        // scrolled elsewhere keeps its offset, and during a drag or motion neither axis is
        // touched.
        gfx::Point offset = contentOffset();
        if (offset.x == -old.left) offset.x = -adjusted.left;
        if (offset.y == -old.top) offset.y = -adjusted.top;
        setContentOffset(offset);
    }
    // The new inset and offset are already in place here, so an override that reads them sees the
    // final values.
    adjustedContentInsetDidChange();
    if (auto d = delegate()) d->scrollViewDidChangeAdjustedContentInset(*this);
}

gfx::Point ScrollView::minimumContentOffset() const {
    return {-adjustedInset_.left, -adjustedInset_.top};
}

gfx::Point ScrollView::maximumContentOffset() const {
    gfx::Size s = bounds().size;
    gfx::Point minimum = minimumContentOffset();
    // With height 1000, a bottom inset of 34 and bounds of 600 the maximum is 434. Content shorter
    // than the bounds would give less than the minimum, and then both ends are the same offset.
    return {std::max(minimum.x, contentSize_.width + adjustedInset_.right - s.width),
            std::max(minimum.y, contentSize_.height + adjustedInset_.bottom - s.height)};
}

std::shared_ptr<LayoutGuide> ScrollView::contentLayoutGuide() {
    if (contentGuide_) return contentGuide_;
    auto guide = LayoutGuide::make("ScrollViewContentLayoutGuide");
    addLayoutGuide(guide);
    // Only left and top are tied to the scroll view. A right or bottom anchor would be redirected
    // by anchorForInstalledConstraint to this method before contentGuide_ is set.
    auto left = guide->left().constraintEqualTo(this->left());
    auto top = guide->top().constraintEqualTo(this->top());
    auto width = guide->width().constraintEqualToConstant(contentSize_.width);
    auto height = guide->height().constraintEqualToConstant(contentSize_.height);
    width->setPriority(scrollContentSizeFallbackPriority);
    height->setPriority(scrollContentSizeFallbackPriority);
    left->setIdentifier("ScrollView-contentLayoutGuide-left");
    top->setIdentifier("ScrollView-contentLayoutGuide-top");
    width->setIdentifier("ScrollView-contentSize-width");
    height->setIdentifier("ScrollView-contentSize-height");
    LayoutConstraint::activate({left, top, width, height});
    contentGuide_ = guide;
    guideWidth_ = width;
    guideHeight_ = height;
    return guide;
}

LayoutAnchor ScrollView::anchorForInstalledConstraint(LayoutAttribute attribute) {
    // The left and top edges already coincide with the content's origin
    // (the solver lays the content out unscrolled); the far edges and the
    // centres need the content's size.
    switch (attribute) {
        case LayoutAttribute::right:
        case LayoutAttribute::trailing:
        case LayoutAttribute::bottom:
        case LayoutAttribute::centerX:
        case LayoutAttribute::centerY:
            // The first such constraint creates the guide. Width and height fall to the default
            // branch and so keep referring to the frame.
            return contentLayoutGuide()->anchor(attribute);
        default:
            return View::anchorForInstalledConstraint(attribute);
    }
}

void ScrollView::updateContentSizeFromGuide() {
    // The guide's variables hold a solution only inside a window.
    if (!contentGuide_ || !window()) return;
    const auto& v = contentGuide_->layoutVariables();
    double w = v.width.value(), h = v.height.value();
    // Removes small solver noise: 599.9999999 becomes 600, while 599.5 stays. Otherwise such noise
    // would count as a new size in setContentSize and ask for another layout.
    auto snap = [](double x) {
        double r = std::round(x);
        return std::abs(x - r) < 1e-6 ? r : x;
    };
    setContentSize({snap(w), snap(h)});
}

void ScrollView::layoutSubviews() {
    View::layoutSubviews();
    // The size comes before the inset, because whether an axis scrolls depends on the size.
    updateContentSizeFromGuide();
    updateAdjustedContentInset();
}

void ScrollView::safeAreaInsetsDidChange() {
    updateAdjustedContentInset();
}

void ScrollView::didMoveToSuperview() {
    View::didMoveToSuperview();
    // The recogniser needs weak_from_this, which is still empty while the constructor runs, so it
    // is attached here.
    if (superview()) installPan();
}

void ScrollView::setAlwaysBounceVertical(bool always) {
    alwaysBounceVertical_ = always;
    updateAdjustedContentInset();
}

void ScrollView::setAlwaysBounceHorizontal(bool always) {
    alwaysBounceHorizontal_ = always;
    updateAdjustedContentInset();
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    // If the recogniser does not exist yet, installPan gives it the current setting later.
    if (pan_) pan_->setEnabled(enabled);
    if (!enabled) stopScrolling();
}

// ---- dragging

void ScrollView::beginDragging() {
    // Has to come before the offset is read: a running ticker would go on moving the content under
    // the finger.
    stopScrolling();
    dragging_ = true;
    // A drag that catches the content in an overshoot goes on from the
    // finger's equivalent position, so the content does not jump.
    gfx::Point offset = contentOffset();
    gfx::Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    gfx::Size s = bounds().size;
    // With minimum 0 and a dimension of 500, content caught at about -49.5 starts the drag at
    // -100; rubberBand then maps -100 back to -49.5. An empty dimension would divide by zero, so x
    // is returned as it is.
    auto unband = [](double x, double lo, double hi, double dim) {
        if (dim <= 0) return x;
        if (x < lo) return lo - scrollUnrubber(lo - x, dim);
        if (x > hi) return hi + scrollUnrubber(x - hi, dim);
        return x;
    };
    dragStartOffset_ = {unband(offset.x, minimum.x, maximum.x, s.width),
                        unband(offset.y, minimum.y, maximum.y, s.height)};
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

double ScrollView::rubberBand(double raw, double minimum, double maximum, double dimension) const {
    if (!bounces_ || dimension <= 0) return scrollClamp(raw, minimum, maximum);
    // Only the part past the edge is compressed: raw 1100 with maximum 1000 and dimension 500
    // shows as about 1049.5.
    if (raw < minimum) return minimum - scrollRubber(minimum - raw, dimension);
    if (raw > maximum) return maximum + scrollRubber(raw - maximum, dimension);
    return raw;
}

void ScrollView::dragTo(gfx::Point translation) {
    if (!dragging_ || !scrollFinite(translation)) return;
    gfx::Point minimum = minimumContentOffset(), maximum = maximumContentOffset();
    gfx::Size s = bounds().size;
    gfx::Point offset = contentOffset();
    if (scrollsHorizontally()) {
        // Computed from the start of the drag and the whole translation, not from the last offset,
        // because the rubber band must be applied to the full raw distance once. The finger and
        // the offset move in opposite directions, hence the minus.
        offset.x = rubberBand(dragStartOffset_.x - translation.x, minimum.x, maximum.x, s.width);
    }
    if (scrollsVertically()) {
        offset.y = rubberBand(dragStartOffset_.y - translation.y, minimum.y, maximum.y, s.height);
    }
    setContentOffset(offset);
}

// Plans one axis after a release. The result begins as "at rest at x", and each case below either
// returns that or fills in a phase; a resting result may still carry a target different from x.
// `free` tells whether the axis scrolls, and `target` is a stop that must be met exactly.
ScrollView::AxisMotion ScrollView::planRelease(double x, double v, double minimum, double maximum, bool free,
                                               std::optional<double> target) const {
    AxisMotion a;
    a.start = x;
    a.target = x;
    if (!free) {
        // An axis that does not scroll ignores the speed, but still springs back when it is out of
        // range.
        if (x < minimum || x > maximum) {
            a.phase = AxisMotion::Phase::spring;
            a.target = scrollClamp(x, minimum, maximum);
            a.velocity = 0;
        }
        return a;
    }
    if (x < minimum || x > maximum) {
        // Released in an overshoot: spring back to the edge.
        a.target = scrollClamp(x, minimum, maximum);
        if (!bounces_) {
            // Without bouncing there is no spring: the axis is at rest on the edge, and the caller
            // places it there.
            a.start = a.target;
            return a;
        }
        a.phase = AxisMotion::Phase::spring;
        a.velocity = v;
        return a;
    }
    if (target) {
        double goal = scrollClamp(*target, minimum, maximum);
        if (std::abs(goal - x) < scrollRestDistance) {
            a.target = goal;
            a.start = goal;
            return a;
        }
        double k = pagingEnabled_ ? scrollPagingDecay : scrollFreeDecay;
        a.phase = AxisMotion::Phase::decelerate;
        // Solves x - v / k = goal for v, so the finger's own speed is dropped. From 100 to 500 at
        // the free decay of about -2.002 the speed is about 801 units per second; paging uses
        // about -10.05 and so starts faster and settles sooner. The goal is within the range, so
        // no edge crossing is set.
        a.velocity = -k * (goal - x);
        a.limit = goal;
        a.restAt = goal;
        a.decay = k;
        return a;
    }
    double k = scrollFreeDecay;
    // The offset reached as time goes to infinity. At 1000 units per second from 0, with k about
    // -2.002, that is about 499.5.
    double rest = x - v / k;
    if (std::abs(v / k) < scrollRestDistance) return a;
    a.phase = AxisMotion::Phase::decelerate;
    a.velocity = v;
    a.restAt = rest;
    a.decay = k;
    double edge = rest < minimum ? minimum : rest > maximum ? maximum : rest;
    if (edge != rest) {
        // e^(k t) = 1 + k (edge - x) / v
        double arg = 1.0 + k * (edge - x) / v;
        if (arg > 0 && arg <= 1) {
            a.crossesAt = true;
            a.crossTime = std::log(arg) / k;
            a.limit = edge;
        }
    }
    return a;
}

void ScrollView::endDragging(gfx::Point fingerVelocity) {
    if (!dragging_) return;
    bool freeX = scrollsHorizontally(), freeY = scrollsVertically();
    // The offset grows as the finger moves back, so the sign is turned. A non-finite speed counts
    // as 0.
    gfx::Point v{freeX && std::isfinite(fingerVelocity.x) ? -fingerVelocity.x : 0,
                 freeY && std::isfinite(fingerVelocity.y) ? -fingerVelocity.y : 0};
    gfx::Point offset = contentOffset();
    gfx::Point minimum = minimumContentOffset(), maximum = maximumContentOffset();

    // Where it would rest.
    gfx::Point projected{scrollClamp(offset.x - v.x / scrollFreeDecay, minimum.x, maximum.x),
                         scrollClamp(offset.y - v.y / scrollFreeDecay, minimum.y, maximum.y)};
    bool paged = false;
    if (pagingEnabled_) {
        gfx::Size s = bounds().size;
        // Goes at most one page from the page where the drag began, however fast the fling. With
        // size 320, a drag from 0 that would rest at 900 rounds to page 3, is held to page 1 and
        // stops at 320. The last page may end short of a full multiple because of the range.
        auto page = [](double from, double rest, double size, double lo, double hi) {
            if (size <= 0) return scrollClamp(rest, lo, hi);
            double startPage = std::round(from / size);
            double p = std::clamp(std::round(rest / size), startPage - 1, startPage + 1);
            return scrollClamp(p * size, lo, hi);
        };
        projected = {freeX ? page(dragStartOffset_.x, projected.x, s.width, minimum.x, maximum.x) : offset.x,
                     freeY ? page(dragStartOffset_.y, projected.y, s.height, minimum.y, maximum.y) : offset.y};
        paged = true;
    }
    gfx::Point target = projected;
    // Runs while dragging_ is still set. The division turns units per second into units per
    // millisecond.
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, {v.x / 1000.0, v.y / 1000.0}, target);
    dragging_ = false;
    if (!scrollFinite(target)) target = projected;

    // Without a target planRelease coasts freely and can run past the edge and bounce. The
    // projection is already clamped to the range, so passing it unasked would take that bounce
    // away; it is passed on only for paging or when the delegate changed it.
    auto axisTarget = [&](double t, double p) -> std::optional<double> {
        if (paged || t != p) return t;
        return std::nullopt;
    };
    Motion m{MotionKind::deceleration, dispatch::MainQueue::shared().now(), {}, {}};
    m.x = planRelease(offset.x, v.x, minimum.x, maximum.x, freeX, axisTarget(target.x, projected.x));
    m.y = planRelease(offset.y, v.y, minimum.y, maximum.y, freeY, axisTarget(target.y, projected.y));
    bool moves = m.x.phase != AxisMotion::Phase::rest || m.y.phase != AxisMotion::Phase::rest;
    // Nothing to animate, but the resting place can differ from the present offset: the edge when
    // bouncing is off, or a goal less than half a point away.
    if (!moves) setContentOffset({m.x.target, m.y.target});
    auto d = delegate();
    if (d) d->scrollViewDidEndDragging(*this, moves);
    if (!moves) return;
    if (d) d->scrollViewWillBeginDecelerating(*this);
    startMotion(m);
}

void ScrollView::cancelDragging() {
    if (!dragging_) return;
    // Takes the full release path, so the delegate hears the same hooks, an overshoot springs
    // back, and paging still picks a page.
    endDragging({0, 0});
}

// ---- motion

void ScrollView::stopScrolling() {
    // Lets a tick that is in the middle of a delegate call see that its motion is gone or
    // replaced. No delegate hook is called from here, and dragging_ is left alone.
    ++motionGeneration_;
    ticker_.cancel();
    ticker_ = {};
    motion_.reset();
}

void ScrollView::startMotion(Motion motion) {
    // Ends the previous ticker, so at most one runs.
    stopScrolling();
    motion_ = motion;
    // A strong reference would let the repeating timer keep the view alive for as long as it runs.
    std::weak_ptr<View> weak = weak_from_this();
    ticker_ = dispatch::MainQueue::shared().scheduleRepeating(scrollFrameInterval, [weak] {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->tick();
    });
}

// Evaluates one axis at t seconds after the motion began. It may move `a` on to its next phase, so
// the caller has to store it back. `done` is set when the axis has arrived.
double ScrollView::axisOffset(AxisMotion& a, double t, bool& done) const {
    using Phase = AxisMotion::Phase;
    double tau = t - a.phaseStart;
    switch (a.phase) {
        case Phase::rest:
            done = true;
            return a.target;
        case Phase::ease: {
            double duration = a.duration;
            double p = duration <= 0 ? 1.0 : std::min(1.0, tau / duration);
            if (p >= 1.0) {
                done = true;
                return a.target;
            }
            // Slow at both ends: a quarter of the way through the time gives 0.156 of the
            // distance.
            double eased = p * p * (3 - 2 * p);
            done = false;
            return a.start + (a.target - a.start) * eased;
        }
        case Phase::decelerate: {
            double k = a.decay;
            if (a.crossesAt && tau >= a.crossTime) {
                // Meets the edge: bounce off it (or stop at it).
                double vEdge = a.velocity * std::exp(k * a.crossTime);
                a.phase = bounces_ ? Phase::spring : Phase::rest;
                // The new phase starts at the exact crossing and not at this tick, so the time
                // already spent past the edge counts and the path does not depend on the frame
                // rate. The call below enters a spring or rest phase, so it goes one level deep.
                a.phaseStart += a.crossTime;
                a.start = a.limit;
                a.target = a.limit;
                a.velocity = vEdge;
                return axisOffset(a, t, done);
            }
            // The distance left to the free resting point, which shrinks at the same rate as the
            // speed.
            double remaining = std::abs(a.velocity / k) * std::exp(k * tau);
            if (remaining < scrollRestDistance) {
                a.phase = Phase::rest;
                // With a crossing ahead the free resting point lies past the edge, so the content
                // stops on the edge instead.
                a.target = a.crossesAt ? a.limit : a.restAt;
                done = true;
                return a.target;
            }
            done = false;
            return a.start + a.velocity / k * (std::exp(k * tau) - 1.0);
        }
        case Phase::spring: {
            const double w = scrollSpringOmega;
            double y0 = a.start - a.target;
            double b = a.velocity + w * y0;
            double decay = std::exp(-w * tau);
            double y = (y0 + b * tau) * decay;
            double dy = (b - w * (y0 + b * tau)) * decay;
            // Position alone is not enough: right after meeting an edge y is about 0 while the
            // speed is still high, and the bounce would end before it showed. The speed must also
            // be below 5 units per second. Arriving at 399 units per second swings about 12 units
            // past the edge.
            if (tau > 0 && std::abs(y) < scrollRestDistance && std::abs(dy) < 10 * scrollRestDistance) {
                a.phase = Phase::rest;
                done = true;
                return a.target;
            }
            done = false;
            return a.target + y;
        }
    }
    done = true;
    return a.target;
}

void ScrollView::tick() {
    if (!motion_) return;
    double t = dispatch::MainQueue::shared().now() - motion_->startTime;
    bool doneX = false, doneY = false;
    Motion m = *motion_;
    gfx::Point next{axisOffset(m.x, t, doneX), axisOffset(m.y, t, doneY)};
    // Stored before the offset moves, so that a delegate call which replans the motion starts from
    // the phases of this tick.
    motion_ = m;
    std::uint64_t guard = motionGeneration_;
    inTick_ = true;
    setContentOffset(next);
    // setContentOffset returns early on an unchanged offset and then leaves the flag set, so it is
    // cleared here too.
    inTick_ = false;
    // A delegate may have started another motion from didScroll.
    if (guard != motionGeneration_ || !motion_) return;
    if (doneX && doneY) finishMotion();
}

void ScrollView::finishMotion() {
    // Read before stopScrolling, which clears motion_.
    MotionKind kind = motion_ ? motion_->kind : MotionKind::deceleration;
    // Stopping comes before the hook: a delegate may start the next motion from it, and a later
    // stop would end that one.
    stopScrolling();
    auto d = delegate();
    if (!d) return;
    if (kind == MotionKind::animation) {
        d->scrollViewDidEndScrollingAnimation(*this);
    } else {
        d->scrollViewDidEndDecelerating(*this);
    }
}

// ---- the pan recogniser

// Lets the pan begin only when a drag could move the content.
struct ScrollView::PanDelegate : GestureRecognizerDelegate {
    explicit PanDelegate(ScrollView& s) : scroll(s) {}
    bool shouldBegin(GestureRecognizer&) override {
        // The same axis tests as in dragTo, so a pan that could move nothing does not begin.
        return scroll.scrollEnabled_ && (scroll.scrollsVertically() || scroll.scrollsHorizontally());
    }
    ScrollView& scroll;  // owns this delegate
};

void ScrollView::installPan() {
    // Runs once at most: a second call finds pan_ set. A view not held by a shared_ptr gets no
    // recogniser, since there is no owner to tie the target to.
    if (pan_ || weak_from_this().expired()) return;
    pan_ = PanGestureRecognizer::make();
    panDelegate_ = std::make_shared<PanDelegate>(*this);
    pan_->setDelegate(panDelegate_);
    pan_->setEnabled(scrollEnabled_);
    // The recogniser is the view's own: the target dies with the view.
    pan_->addTarget(weak_from_this(), [this](GestureRecognizer& sender) {
        auto& pan = static_cast<PanGestureRecognizer&>(sender);
        switch (pan.state()) {
            case GestureRecognizerState::began:
                beginDragging();
                // The finger has already travelled some way when the pan is recognised; applying
                // it now keeps the content under it.
                dragTo(pan.translation(this));
                break;
            case GestureRecognizerState::changed:
                dragTo(pan.translation(this));
                break;
            case GestureRecognizerState::ended:
                // The last movement is applied first, because endDragging plans from the current
                // offset.
                dragTo(pan.translation(this));
                endDragging(pan.velocity(this));
                break;
            case GestureRecognizerState::cancelled:
            case GestureRecognizerState::failed:
                cancelDragging();
                break;
            case GestureRecognizerState::possible:
                break;
        }
    });
    addGestureRecognizer(pan_);
}

std::shared_ptr<PanGestureRecognizer> ScrollView::panGestureRecognizer() {
    // Makes the recogniser available before the view has a superview; the result is null while no
    // shared_ptr owns the view.
    installPan();
    return pan_;
}

}  // namespace ui
