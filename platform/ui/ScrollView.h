#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "dispatch/Cancellable.h"
#include "gfx/Geometry.h"
#include "ui/View.h"

namespace ui {

class ScrollView;
class PanGestureRecognizer;
class LayoutConstraint;

// How the safe area adds to `contentInset` in `adjustedContentInset`.
//  - automatic: as scrollableAxes (controllers that would widen it come later);
//  - scrollableAxes: on an axis only when the content scrolls on it (or
//    always bounces on it);
//  - never: not at all;
//  - always: on every edge.
enum class ContentInsetAdjustmentBehavior { automatic, scrollableAxes, never, always };

// Hears a scroll view move. Every hook has an empty default. The scroll view
// holds its delegate weakly.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset, whatever caused it.
    virtual void scrollViewDidScroll(ScrollView& scrollView);
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView);
    // The finger lifted. `velocity` is in points per millisecond (the
    // platform's unit), positive towards growing offsets; 0 on an axis that
    // does not scroll. `targetContentOffset` is where the content would come
    // to rest; a delegate may move it and the content then settles there.
    virtual void scrollViewWillEndDragging(ScrollView& scrollView, gfx::Point velocity,
                                           gfx::Point& targetContentOffset);
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate);
    virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView);
    virtual void scrollViewDidEndDecelerating(ScrollView& scrollView);
    // An animated setContentOffset or scrollRectToVisible arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView);
    virtual void scrollViewDidChangeAdjustedContentInset(ScrollView& scrollView);
};

// A view whose bounds origin is the content offset: its subviews are the
// content and move on screen as the offset changes.
//
// The content size is set by hand, or follows the content layout guide when
// constraints inside the scroll view size that guide (its origin is the
// content's origin; without constraints that size it, it keeps the size set
// by hand). A constraint between the scroll view and a view inside it
// refers, for the scroll view's edges and centres, to the content area (the
// content layout guide), so such constraints decide the content size; its
// width and height, and every constraint to a view outside, refer to its
// frame.
//
// Dragging goes through the scroll view's own pan recogniser (attached when
// the view first enters a superview or when it is first asked for). A drag
// moves the offset with the finger, held to the range the content allows;
// past the range it gives way with a rubber band when `bounces` is on, and
// clamps when it is off. The release hands the remaining speed to a
// deceleration that slows the content exponentially, bounces off the edges
// (or stops at them) and, with paging on, settles on a page. Every motion is
// computed from the main queue's clock and stepped at 60 frames a second on
// the main queue, so under the virtual clock it is exact and instant to test.
//
// Main thread only.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const gfx::Rect& frame);
    ~ScrollView() override;

    static std::shared_ptr<ScrollView> make(const gfx::Rect& frame = {}) { return std::make_shared<ScrollView>(frame); }

    // ---- content
    gfx::Size contentSize() const { return contentSize_; }
    // Negative or non-finite components are taken as 0.
    void setContentSize(gfx::Size size);
    gfx::Point contentOffset() const { return bounds().origin; }
    // Moves the content at once (a running drag or deceleration goes on from
    // there). Non-finite components are ignored.
    void setContentOffset(gfx::Point offset);
    // Stops any motion first; animated moves over 0.3 s, ease in and out,
    // and ends with scrollViewDidEndScrollingAnimation.
    void setContentOffset(gfx::Point offset, bool animated);
    // Scrolls as little as needed to show `rect` (content coordinates) inside
    // the bounds less the adjusted inset, within the offset range.
    void scrollRectToVisible(const gfx::Rect& rect, bool animated);

    gfx::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const gfx::EdgeInsets& insets);
    // contentInset plus the safe-area insets the behaviour lets in.
    gfx::EdgeInsets adjustedContentInset() const { return adjustedInset_; }
    ContentInsetAdjustmentBehavior contentInsetAdjustmentBehavior() const { return adjustmentBehavior_; }
    void setContentInsetAdjustmentBehavior(ContentInsetAdjustmentBehavior behavior);
    // Runs after adjustedContentInset changed (before the delegate hears it).
    virtual void adjustedContentInsetDidChange() {}

    // The content's rectangle for constraints: its left and top are the
    // content origin; constraints that fix its width or height set the
    // content size after each layout pass. Made on first use.
    std::shared_ptr<LayoutGuide> contentLayoutGuide();

    // The offsets the content rests between: from minus the adjusted inset's
    // top-left to where the content's far edge (plus the inset) meets the
    // bounds' far edge, never less than the minimum.
    gfx::Point minimumContentOffset() const;
    gfx::Point maximumContentOffset() const;

    // ---- behaviour
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    // Drags move the content on an axis, and bounce on it, even when the
    // content is not larger than the bounds there.
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool always);
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool always);
    // A released drag settles on a multiple of the bounds size.
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
    // Off: drags do nothing (the pan recogniser is disabled); code may still
    // set the offset.
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool shows) { showsVerticalIndicator_ = shows; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontalIndicator_ = shows; }

    // ---- state
    // A finger is down and has started to move the content.
    bool isTracking() const { return dragging_; }
    bool isDragging() const { return dragging_; }
    // Moving on after the finger lifted (deceleration, bounce or paging).
    bool isDecelerating() const { return motion_ && motion_->kind != MotionKind::animation; }

    std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The recogniser that drags the content. Others may add targets to it
    // (they run after the scroll view's own handling).
    std::shared_ptr<PanGestureRecognizer> panGestureRecognizer();

    void layoutSubviews() override;
    void safeAreaInsetsDidChange() override;
    void didMoveToSuperview() override;
    LayoutAnchor anchorForInstalledConstraint(LayoutAttribute attribute) override;
    std::string className() const override { return "ScrollView"; }

    // How quickly a released drag slows: the velocity kept per millisecond.
    static constexpr double decelerationRate = 0.998;

protected:
    // The drag the pan recogniser reports, for subclasses and the
    // recogniser's handler: `translation` is the finger's movement since the
    // drag began, `velocity` its speed at the lift (points per second).
    void beginDragging();
    void dragTo(gfx::Point translation);
    void endDragging(gfx::Point velocity);
    // A drag that was taken away (the recogniser was cancelled): the content
    // settles back within its range without a fling.
    void cancelDragging();

    // Subclasses that move the content themselves (lists keeping their rows
    // in view after an update) stop any motion first.
    void stopScrolling();

private:
    enum class MotionKind { deceleration, bounce, animation };
    struct AxisMotion {
        // What the axis does from the motion's start.
        enum class Phase { rest, decelerate, spring, ease } phase = Phase::rest;
        double start = 0;       // offset at the start of the phase
        double velocity = 0;    // offset units per second at the start of the phase
        double target = 0;      // ease: where it ends; spring: the rest position
        double phaseStart = 0;  // seconds since the motion started
        double limit = 0;       // decelerate: the edge it may cross
        bool crossesAt = false;
        double crossTime = 0;  // decelerate: when it meets `limit`
        double restAt = 0;     // decelerate: its resting offset when it crosses nothing
        double decay = 0;      // decelerate: k in v(t) = v0 e^(k t)
        double duration = 0;   // ease
    };
    struct Motion {
        MotionKind kind;
        double startTime;
        AxisMotion x, y;
    };

    void commonInit();
    void updateAdjustedContentInset();
    void updateContentSizeFromGuide();
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    double rubberBand(double offset, double minimum, double maximum, double dimension) const;
    void startMotion(Motion motion);
    void tick();
    void finishMotion();
    void continueMotionFromHere();
    double axisVelocity(const AxisMotion& axis, double t) const;
    AxisMotion planRelease(double offset, double velocity, double minimum, double maximum, bool free,
                           std::optional<double> target) const;
    double axisOffset(AxisMotion& axis, double t, bool& done) const;
    void installPan();

    gfx::Size contentSize_;
    gfx::EdgeInsets contentInset_;
    gfx::EdgeInsets adjustedInset_;
    ContentInsetAdjustmentBehavior adjustmentBehavior_ = ContentInsetAdjustmentBehavior::automatic;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
    bool showsVerticalIndicator_ = true;
    bool showsHorizontalIndicator_ = true;

    std::weak_ptr<ScrollViewDelegate> delegate_;

    std::shared_ptr<LayoutGuide> contentGuide_;
    std::shared_ptr<LayoutConstraint> guideWidth_;
    std::shared_ptr<LayoutConstraint> guideHeight_;

    bool dragging_ = false;
    gfx::Point dragStartOffset_;
    std::optional<Motion> motion_;
    std::uint64_t motionGeneration_ = 0;
    bool inTick_ = false;
    dispatch::Cancellable ticker_;

    std::shared_ptr<PanGestureRecognizer> pan_;
    struct PanDelegate;
    std::shared_ptr<PanDelegate> panDelegate_;
};

}  // namespace ui
