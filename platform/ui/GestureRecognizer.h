#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class View;
class GestureRecognizer;
class EventDispatcher;

// The life of one gesture. Discrete gestures (tap, swipe) go from possible
// straight to recognized (the same value as ended) or failed; continuous
// ones (pan, long press) go began, changed..., then ended or cancelled, or
// fail before they begin. After a final state the recogniser returns to
// possible once none of its touches is down any more.
enum class GestureRecognizerState { possible, began, changed, ended, cancelled, failed, recognized = ended };

// Printable name of a state ("possible", "began", ...; "ended" for
// recognized, which is the same value).
const char* toString(GestureRecognizerState state);

// Lets an owner steer a recogniser. Every hook has the platform's default.
// The recogniser holds its delegate weakly.
class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when the recogniser is about to leave possible (begin or
    // recognise); false makes it fail instead.
    virtual bool shouldBegin(GestureRecognizer& recognizer);
    // Asked of both recognisers' delegates when one would keep the other
    // from recognising; true from either lets both run. Default: false
    // (never simultaneous).
    virtual bool shouldRecognizeSimultaneously(GestureRecognizer& recognizer, GestureRecognizer& other);
    // Asked once per new touch before the recogniser sees it; false keeps
    // the touch away from this recogniser for its whole life.
    virtual bool shouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch);
    // True makes `recognizer` wait for `other` (which shares a touch with it)
    // to fail before it may begin, as `require(toFail)` does.
    virtual bool shouldRequireFailureOf(GestureRecognizer& recognizer, GestureRecognizer& other);
};

// Turns touch sequences on a view into a gesture and tells its targets.
//
// A recogniser is attached to one view (`View::addGestureRecognizer`), which
// owns it; `view()` is weak. It sees every touch that begins on that view or
// on one of its descendants before the view does (the event dispatcher
// delivers touches to recognisers first). Subclasses read touches in the
// touchesBegan/Moved/Ended/Cancelled hooks and move the state with
// `setState`; the base class decides whether a move to began/recognized is
// allowed (enabled, delegate, required failures, the other recognisers of
// the same touches), sends the actions, and cancels the touches in the view
// when it recognises (`cancelsTouchesInView`).
//
// Arbitration ("never simultaneous" by default): while one recogniser of a
// touch has begun or recognised, every other recogniser of that touch that
// may not run with it fails (or cannot begin). Recognisers get touches
// deepest view first, so when several could begin on the same event the
// deepest view's recogniser wins. A single-tap recogniser of an ancestor
// does not begin for a touch on an enabled control: the control's own
// action wins.
//
// Actions run synchronously, in the order the targets were added, on every
// move to began, changed, ended (recognized) and cancelled. Targets are held
// weakly through their owner; a closure stored here must not capture this
// recogniser (it gets the sender as its argument).
//
// Time (long-press duration, tap intervals, velocities) comes from the
// main queue's clock. Main thread only.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using State = GestureRecognizerState;
    using TargetId = std::uint64_t;
    using Action = std::function<void(GestureRecognizer& sender)>;
    using SimpleAction = std::function<void()>;

    GestureRecognizer();
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    State state() const { return state_; }
    // The view it is attached to, if any.
    std::shared_ptr<View> view() const { return view_.lock(); }

    bool isEnabled() const { return enabled_; }
    // Turning it off ends a gesture in progress: cancelled when it had
    // begun, failed when it was still possible.
    void setEnabled(bool enabled);

    // ---- targets
    // Runs `action` on each action-carrying state change while `owner` lives
    // (the entry goes once it is gone). Returns an id for removeTarget.
    TargetId addTarget(std::weak_ptr<void> owner, Action action);
    TargetId addTarget(std::weak_ptr<void> owner, SimpleAction action);
    // Without an owner: runs for as long as the entry is there.
    TargetId addAction(Action action);
    TargetId addAction(SimpleAction action);
    void removeTarget(TargetId id);
    // Removes every entry of `owner`.
    void removeTargets(const std::shared_ptr<void>& owner);
    // Entries whose owner still lives.
    std::size_t targetCount() const;

    // ---- delegate and relations
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
    // This recogniser may begin only after `other` failed; it fails when
    // `other` begins or recognises. A recogniser that sees none of the
    // touches does not hold this one back. Held weakly; null and self are
    // ignored.
    void require(const std::shared_ptr<GestureRecognizer>& toFail);

    // ---- touches in the view (the platform's defaults)
    // Recognising cancels the touches in the view (it gets touchesCancelled
    // and nothing more of them). Default true.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // The view gets touchesBegan only once this recogniser failed. Default
    // false.
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
    // The view gets touchesEnded only once this recogniser no longer is
    // possible (it failed, or it recognised and the view gets
    // touchesCancelled instead). Default true.
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool delays) { delaysTouchesEnded_ = delays; }

    // ---- where
    // The centroid of the gesture's touches in `view`'s coordinates (the
    // window's for null). After the touches lifted: where they were last.
    gfx::Point location(const View* view) const;
    // Touches of the current gesture that are still down.
    std::size_t numberOfTouches() const;

    // For descriptions and test output ("TapGestureRecognizer").
    virtual std::string className() const { return "GestureRecognizer"; }
    // "<TapGestureRecognizer: 0x...; state = possible; view = <View ...>>"
    std::string description() const;

protected:
    // For subclasses: asks for a state change. possible -> began (continuous)
    // or recognized (discrete) goes through arbitration and may end in failed
    // or wait for a required recogniser; began/changed -> changed, ended or
    // cancelled; possible -> failed. Other moves are ignored.
    void setState(State state);

    // Touch hooks, called by the event dispatcher before the view gets the
    // touches. `touches` are the ones of this event that this recogniser
    // sees. The default does nothing.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    // Back to possible: clear the gesture's own state (and cancel its
    // timers). The base class has already cleared its touches.
    virtual void reset() {}

    // The touches of the current gesture (down or lifted during it).
    const TouchSet& gestureTouches() const { return touches_; }
    // Centroid of the touches still down, in window coordinates; the
    // centroid of all gesture touches when none is down.
    gfx::Point centroidInWindow() const;
    // The main queue's clock.
    static double now();

private:
    friend class View;
    friend class EventDispatcher;
    struct Arbiter;
    friend struct Arbiter;

    struct Target {
        TargetId id;
        bool hasOwner;
        std::weak_ptr<void> owner;
        Action action;
    };

    void attach(const std::shared_ptr<View>& view) { view_ = view; }
    void detach();
    // The event dispatcher hands over a new touch.
    void addTouch(const std::shared_ptr<Touch>& touch);
    bool hasTouch(const Touch* touch) const;
    bool hasActiveTouches() const;
    bool isTracking() const { return tracking_; }
    // Back to possible with the hooks (no actions).
    void resetNow();
    void sendActions();

    std::weak_ptr<View> view_;
    State state_ = State::possible;
    // A begin that waits for required recognisers to fail.
    std::optional<State> pending_;
    bool enabled_ = true;
    bool tracking_ = false;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::vector<Target> targets_;
    TargetId nextTarget_ = 1;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> required_;
    TouchSet touches_;
    gfx::Point lastLocation_;
};

}  // namespace ui
