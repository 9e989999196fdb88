#pragma once

#include <memory>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class GestureRecognizer;
class Window;

// The path of a touch, and the synthetic input that drives it in tests and
// in the test driver.
//
// `install()` puts `dispatch` into the window's event hook and starts the
// keyboard (which follows first-responder changes). It is idempotent; the
// synthetic input installs it on first use, and an application calls it
// once at start.
//
// What `dispatch` does with one event, in this order:
// 1. A touch that begins is hit-tested (if its view is not set yet); the
//    enabled recognisers of the hit view and of each of its ancestors, up to
//    the window, become the touch's recognisers (the deepest view's first,
//    then in the order each view got them), minus those whose delegate
//    declines the touch.
// 2. Each recogniser that can still recognise gets the touches it sees,
//    phase by phase (began, moved, ended, cancelled). One whose view has
//    left the window is cancelled (or fails) instead.
// 3. Each touch goes to its view (touchesBegan/Moved/Ended/Cancelled),
//    unless a recogniser that recognised cancelled it there. touchesBegan
//    waits while a recogniser that delays it is still possible, touchesEnded
//    while one that delays ended is; held phases are delivered as soon as
//    no such recogniser is possible any more. A view that does not handle
//    touches passes them up its responder chain (its controller, then its
//    superview), which is the core's Responder default; controls track
//    them for their target-actions.
// 4. Recognisers whose gesture is over and whose touches are all up go back
//    to possible.
//
// Main thread only.
class EventDispatcher {
public:
    static void install();
    static bool isInstalled();

    // What the window's hook runs; usable directly for a window that has no
    // hook installed.
    static void dispatch(Window& window, const Event& event);

    // ---- synthetic input
    // Touches carry the main queue's clock as their timestamps. Points are
    // in the window's coordinates. Each call sends one event; functions that
    // take time move the clock with `MainQueue::advance`, so timers due in
    // between (long presses, animations) fire on the way, as they would
    // under a finger.

    // Fingers down at `points` (one event); returns the touches in that order.
    // A window that is not given (null) throws std::invalid_argument.
    static TouchSet touchDown(const std::shared_ptr<Window>& window, const std::vector<gfx::Point>& points);
    static std::shared_ptr<Touch> touchDown(const std::shared_ptr<Window>& window, gfx::Point point);
    // Moves the touches to `points` (one per touch, same order; a size
    // mismatch throws std::invalid_argument). Touches already up are skipped.
    static void touchMove(const TouchSet& touches, const std::vector<gfx::Point>& points);
    static void touchMove(const std::shared_ptr<Touch>& touch, gfx::Point point);
    // Lifts the touches where they are (skipping those already up).
    static void touchUp(const TouchSet& touches);
    static void touchUp(const std::shared_ptr<Touch>& touch);
    // The system takes the touches away (skipping those already up).
    static void touchCancel(const TouchSet& touches);

    // `taps` taps at `point`, each a touch down and up at the current time
    // (the n-th tap's touches have a tapCount of n).
    // `touches` fingers per tap, side by side 10 points apart around
    // `point`. Counts below 1 throw std::invalid_argument.
    static void tap(const std::shared_ptr<Window>& window, gfx::Point point, int taps = 1, int touches = 1);
    // A finger down at `from`, moved by `delta` in `steps` equal moves spread
    // evenly over `duration` seconds, then lifted at the end point at the
    // time of the last move: a pan recogniser reads a velocity of
    // delta / duration. Steps below 1, or a negative or non-finite duration,
    // throw std::invalid_argument.
    static void drag(const std::shared_ptr<Window>& window, gfx::Point from, gfx::Point delta, double duration,
                     int steps = 10);
    // A finger held still at `point` for `duration` seconds, then lifted.
    // A negative or non-finite duration throws std::invalid_argument.
    static void longPress(const std::shared_ptr<Window>& window, gfx::Point point, double duration);

private:
    friend class GestureRecognizer;
    struct TouchRecord;
    struct State;
    static State& state();
    static std::shared_ptr<TouchRecord> findRecord(const Touch* touch);
    static void removeRecord(const Touch* touch);
    // Delivers what the view of a touch was kept from, as far as no
    // possible recogniser holds it back any more.
    static void flush(const std::shared_ptr<TouchRecord>& record);
    static bool isHeldBack(const Touch& touch, bool began);
    static void sendUpdate(const TouchSet& touches, const std::vector<gfx::Point>* points, TouchPhase phase);
    static TouchSet beginTouches(const std::shared_ptr<Window>& window, const std::vector<gfx::Point>& points,
                                 int tapCount);
    // For recognisers: `recognizer` began or recognised (cancel its touches
    // in the view when it asks so), or stopped being possible (deliver what
    // was held back).
    static void recognizerDidRecognize(GestureRecognizer& recognizer);
    static void recognizerDidLeavePossible(GestureRecognizer& recognizer);
    // True while an event is being dispatched; recognisers that finish then
    // are reset at its end.
    static bool isDispatching();
    static void resetWhenDispatchEnds(const std::shared_ptr<GestureRecognizer>& recognizer);
    static void sendSynthetic(const std::shared_ptr<Window>& window, const TouchSet& touches);
};

}  // namespace ui
