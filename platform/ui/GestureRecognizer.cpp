/*
 * Runs the state machine shared by gesture recognisers and settles conflicts between those that
 * see the same touches. A state is requested through setState; from possible, the request goes to
 * Arbiter, which grants it, parks it in a shared pending list while required recognisers may still
 * recognise, or turns it into a failure. A granted request fails its rivals, informs
 * EventDispatcher and then runs the target actions, while a failure retries the parked requests.
 * Once a gesture is over and its fingers are up, resetNow makes the recogniser possible again. The
 * View methods at the end keep a recogniser on one view at a time.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <sstream>

#include "dispatch/MainQueue.h"
#include "ui/Control.h"
#include "ui/EventDispatcher.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

namespace ui {

namespace {

// Recognisers whose begin waits for required recognisers to fail. Short:
// only the recognisers of the touches on screen can be here.
std::vector<std::weak_ptr<GestureRecognizer>>& gesturePendingList() {
    // Allocated once and not freed, so a recogniser destroyed during program exit can still take
    // itself out of the list.
    static auto* list = new std::vector<std::weak_ptr<GestureRecognizer>>();
    return *list;
}

bool gestureStateIsActive(GestureRecognizerState s) {
    return s == GestureRecognizerState::began || s == GestureRecognizerState::changed;
}

bool gestureStateIsFinal(GestureRecognizerState s) {
    return s == GestureRecognizerState::ended || s == GestureRecognizerState::cancelled ||
           s == GestureRecognizerState::failed;
}

// Lifted touches can stay in touches_ until the next touch or a reset, so code that means fingers
// on the screen has to filter with this.
bool gestureTouchIsDown(const Touch& t) {
    return t.phase() != TouchPhase::ended && t.phase() != TouchPhase::cancelled;
}

}  // namespace

const char* toString(GestureRecognizerState state) {
    switch (state) {
        case GestureRecognizerState::possible:
            return "possible";
        case GestureRecognizerState::began:
            return "began";
        case GestureRecognizerState::changed:
            return "changed";
        case GestureRecognizerState::ended:
            return "ended";
        case GestureRecognizerState::cancelled:
            return "cancelled";
        case GestureRecognizerState::failed:
            return "failed";
    }
    return "unknown";
}

// ---- delegate defaults

bool GestureRecognizerDelegate::shouldBegin(GestureRecognizer&) {
    return true;
}
// A yes from either recogniser's delegate is enough, so this default refuses only while the other
// side refuses too.
bool GestureRecognizerDelegate::shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) {
    return false;
}
bool GestureRecognizerDelegate::shouldReceiveTouch(GestureRecognizer&, const Touch&) {
    return true;
}
bool GestureRecognizerDelegate::shouldRequireFailureOf(GestureRecognizer&, GestureRecognizer&) {
    return false;
}

// ---- arbitration

// The rules between recognisers live here, apart from the state bookkeeping
// of one recogniser, so that they read top to bottom: who shares a touch,
// who may run together, who waits for whom, and what a begin or a failure
// does to the others.
struct GestureRecognizer::Arbiter {
    // Every other live recogniser that sees one of r's touches.
    static std::vector<std::shared_ptr<GestureRecognizer>> others(const GestureRecognizer& r) {
        // Two fingers on one view carry the same recognisers, hence the duplicate check. The
        // strong references returned keep the others alive while callers run delegates and actions
        // that might release them.
        std::vector<std::shared_ptr<GestureRecognizer>> out;
        for (const auto& t : r.touches_) {
            for (const auto& weak : t->gestureRecognizers()) {
                auto g = weak.lock();
                if (!g || g.get() == &r) continue;
                if (std::find(out.begin(), out.end(), g) == out.end()) out.push_back(std::move(g));
            }
        }
        return out;
    }

    static bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
        if (auto d = a.delegate(); d && d->shouldRecognizeSimultaneously(a, b)) return true;
        if (auto d = b.delegate(); d && d->shouldRecognizeSimultaneously(b, a)) return true;
        return false;
    }

    static bool requiresFailureOf(GestureRecognizer& a, GestureRecognizer& b) {
        // An expired entry locks to null, which cannot equal the address of b.
        for (const auto& weak : a.required_) {
            if (weak.lock().get() == &b) return true;
        }
        auto d = a.delegate();
        return d && d->shouldRequireFailureOf(a, b);
    }

    // The recognisers r must see fail: its explicit ones and those its
    // delegate names among the recognisers of its touches.
    static std::vector<std::shared_ptr<GestureRecognizer>> requiredOf(GestureRecognizer& r) {
        // Explicit requirements count even if the other recogniser shares no touch with r; the
        // delegate is asked only about those that do.
        std::vector<std::shared_ptr<GestureRecognizer>> out;
        for (const auto& weak : r.required_) {
            if (auto g = weak.lock()) out.push_back(std::move(g));
        }
        if (auto d = r.delegate()) {
            for (auto& g : others(r)) {
                if (std::find(out.begin(), out.end(), g) == out.end() && d->shouldRequireFailureOf(r, *g)) {
                    out.push_back(std::move(g));
                }
            }
        }
        return out;
    }

    // A single tap of an ancestor gives way to an enabled control under the
    // finger: the control's own action is what a tap on it means.
    static bool controlKeepsTouches(const GestureRecognizer& r) {
        // Taps that need two taps or two fingers are not held back by controls.
        auto* tap = dynamic_cast<const TapGestureRecognizer*>(&r);
        if (!tap || tap->numberOfTapsRequired() != 1 || tap->numberOfTouchesRequired() != 1) return false;
        auto owner = r.view();
        for (const auto& t : r.touches_) {
            // The walk stops before the recogniser's own view, so a tap attached to the control
            // itself still works. With a tap on a panel and a finger on a label inside an enabled
            // button, it visits the label, then the button, and returns true. A disabled control
            // is passed over and the walk goes on.
            for (auto v = t->view(); v && v != owner; v = v->superview()) {
                auto* control = dynamic_cast<const Control*>(v.get());
                if (control && control->isEnabled()) return true;
            }
        }
        return false;
    }

    static void removePending(const GestureRecognizer& r) {
        // Also drops entries whose recogniser is gone. That is how the call from the destructor
        // works: by then r's weak pointer no longer locks, so its entry goes as an expired one.
        std::erase_if(gesturePendingList(), [&](const auto& weak) {
            auto g = weak.lock();
            return !g || g.get() == &r;
        });
    }

    // r wants to leave possible for `target` (began or recognized).
    static void tryBegin(GestureRecognizer& r, State target) {
        if (!r.enabled_ || r.state_ != State::possible) return;
        bool waiting = false;
        for (const auto& g : requiredOf(r)) {
            // A required recogniser that is running, or has ended and is not reset yet, did not
            // fail, so r has lost. One that is possible but has no touches does not hold r up,
            // because it may never get any.
            if (gestureStateIsActive(g->state_) || (g->state_ == State::ended && g->tracking_)) {
                fail(r);
                return;
            }
            if (g->state_ == State::possible && g->tracking_ && g->enabled_) waiting = true;
        }
        // Example: a single tap requires a double tap to fail. After the first tap it asks for
        // ended while the double tap is still possible and tracking, so ended is parked. When the
        // double tap fails, wakePending calls here again, nothing is waiting, and the single tap
        // commits to ended.
        if (waiting) {
            if (!r.pending_) gesturePendingList().push_back(r.weak_from_this());
            // A later request replaces the parked one: a gesture that asks for began and then
            // ended while waiting goes straight to ended when released.
            r.pending_ = target;
            return;
        }
        if (r.pending_) {
            r.pending_.reset();
            removePending(r);
        }
        auto d = r.delegate();
        // Asked only after the wait is over, so the delegate is not consulted for a begin that a
        // required recogniser could still prevent.
        if ((d && !d->shouldBegin(r)) || controlKeepsTouches(r)) {
            fail(r);
            return;
        }
        auto rivals = others(r);
        for (const auto& o : rivals) {
            // An ended rival with a finger still down counts as running, so r cannot take over the
            // rest of the same touch sequence.
            bool running = gestureStateIsActive(o->state_) || (o->state_ == State::ended && o->hasActiveTouches());
            if (running && !simultaneous(r, *o)) {
                fail(r);
                return;
            }
        }
        commit(r, target);
    }

    static void commit(GestureRecognizer& r, State target) {
        auto keep = r.weak_from_this().lock();
        // Set before the others are failed: each failure wakes parked recognisers, and their
        // tryBegin must already find r running.
        r.state_ = target;
        // Everything that may not run beside r gives up now, and so does
        // everything that waited for r to fail.
        for (const auto& o : others(r)) {
            if (o->state_ == State::possible && (!simultaneous(r, *o) || requiresFailureOf(*o, r))) fail(*o);
        }
        // Reaches recognisers that wait for r without sharing a touch with it. The loop uses a
        // copy because fail removes entries from the real list.
        auto pending = gesturePendingList();
        for (const auto& weak : pending) {
            auto o = weak.lock();
            if (o && o.get() != &r && o->state_ == State::possible && requiresFailureOf(*o, r)) fail(*o);
        }
        // The order matters: the dispatcher can cancel the touches in the view before it is told
        // to release held phases, and the actions run before finished, which may reset the state
        // and touches they read.
        EventDispatcher::recognizerDidRecognize(r);
        EventDispatcher::recognizerDidLeavePossible(r);
        r.sendActions();
        finished(r);
    }

    static void fail(GestureRecognizer& r) {
        if (r.state_ != State::possible) return;
        auto keep = r.weak_from_this().lock();
        // Set before wakePending, or the waiting recognisers would still see r as possible and
        // stay parked. No actions are sent for a failure, so targets do not hear of it.
        r.state_ = State::failed;
        if (r.pending_) {
            r.pending_.reset();
            removePending(r);
        }
        EventDispatcher::recognizerDidLeavePossible(r);
        wakePending();
        finished(r);
    }

    // A recogniser failed: those that waited for it may go on.
    static void wakePending() {
        // Works on a copy because tryBegin edits the list. An earlier retry can start or fail a
        // later entry, so pending and state are checked again for each one.
        auto pending = gesturePendingList();
        for (const auto& weak : pending) {
            auto g = weak.lock();
            if (g && g->pending_ && g->state_ == State::possible) tryBegin(*g, *g->pending_);
        }
        std::erase_if(gesturePendingList(), [](const auto& weak) {
            auto g = weak.lock();
            return !g || !g->pending_;
        });
    }

    // A final state: back to possible once no touch of the gesture is down
    // (at the end of the event being dispatched, if any).
    static void finished(GestureRecognizer& r) {
        // With a finger still down the final state stays, which makes setState ignore further
        // requests until the reset.
        if (!gestureStateIsFinal(r.state_) || r.hasActiveTouches()) return;
        if (EventDispatcher::isDispatching()) {
            // The lock is empty for a recogniser not owned by a shared_ptr; it cannot be queued
            // and is reset at once.
            if (auto self = r.weak_from_this().lock()) {
                EventDispatcher::resetWhenDispatchEnds(self);
                return;
            }
        }
        r.resetNow();
    }
};

// ---- GestureRecognizer

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::~GestureRecognizer() {
    if (pending_) Arbiter::removePending(*this);
}

// Disabling ends the gesture in progress first: an active one is cancelled and its targets are
// told, a possible one with touches fails silently. The flag changes last, so actions run by the
// cancellation still see the recogniser as enabled.
void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    if (!enabled) {
        if (gestureStateIsActive(state_)) {
            setState(State::cancelled);
        } else if (state_ == State::possible && tracking_) {
            Arbiter::fail(*this);
        }
    }
    enabled_ = enabled;
}

// The owner is held weakly, so a target does not keep it alive and its entry lapses with it. An
// empty action adds nothing and returns 0.
GestureRecognizer::TargetId GestureRecognizer::addTarget(std::weak_ptr<void> owner, Action action) {
    if (!action) return 0;
    TargetId id = nextTarget_++;
    targets_.push_back({id, true, std::move(owner), std::move(action)});
    return id;
}

GestureRecognizer::TargetId GestureRecognizer::addTarget(std::weak_ptr<void> owner, SimpleAction action) {
    // Checked before wrapping, because the lambda around an empty action would itself be a
    // non-empty Action and pass the next check.
    if (!action) return 0;
    return addTarget(std::move(owner), Action([action = std::move(action)](GestureRecognizer&) { action(); }));
}

GestureRecognizer::TargetId GestureRecognizer::addAction(Action action) {
    if (!action) return 0;
    TargetId id = nextTarget_++;
    // The false marks an entry without an owner. Its empty weak pointer also reports expired, so
    // without the flag it would be taken for a dead target.
    targets_.push_back({id, false, {}, std::move(action)});
    return id;
}

GestureRecognizer::TargetId GestureRecognizer::addAction(SimpleAction action) {
    if (!action) return 0;
    return addAction(Action([action = std::move(action)](GestureRecognizer&) { action(); }));
}

void GestureRecognizer::removeTarget(TargetId id) {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

void GestureRecognizer::removeTargets(const std::shared_ptr<void>& owner) {
    if (!owner) return;
    std::erase_if(targets_, [&](const Target& t) {
        // Entries from addAction belong to nobody and stay; they go only by id through
        // removeTarget.
        if (!t.hasOwner) return false;
        auto o = t.owner.lock();
        return !o || o == owner;
    });
}

std::size_t GestureRecognizer::targetCount() const {
    return static_cast<std::size_t>(std::count_if(targets_.begin(), targets_.end(),
                                                  [](const Target& t) { return !t.hasOwner || !t.owner.expired(); }));
}

void GestureRecognizer::require(const std::shared_ptr<GestureRecognizer>& toFail) {
    // A recogniser that required itself would find itself possible and tracking in tryBegin and
    // wait for good.
    if (!toFail || toFail.get() == this) return;
    for (const auto& weak : required_) {
        if (weak.lock() == toFail) return;
    }
    std::erase_if(required_, [](const auto& weak) { return weak.expired(); });
    required_.push_back(toFail);
}

// Averages the fingers that are down: (10, 20) and (30, 40) give (20, 30), and (10, 20) once the
// second lifts. With none down it averages the lifted touches, and with no touches it returns the
// point saved by the last reset.
gfx::Point GestureRecognizer::centroidInWindow() const {
    double x = 0, y = 0;
    int n = 0;
    for (const auto& t : touches_) {
        if (!gestureTouchIsDown(*t)) continue;
        x += t->locationInWindow().x;
        y += t->locationInWindow().y;
        ++n;
    }
    if (n == 0) {
        for (const auto& t : touches_) {
            x += t->locationInWindow().x;
            y += t->locationInWindow().y;
            ++n;
        }
    }
    if (n == 0) return lastLocation_;
    return {x / n, y / n};
}

gfx::Point GestureRecognizer::location(const View* view) const {
    gfx::Point p = centroidInWindow();
    return view ? view->convertFrom(p, nullptr) : p;
}

std::size_t GestureRecognizer::numberOfTouches() const {
    return static_cast<std::size_t>(
        std::count_if(touches_.begin(), touches_.end(), [](const auto& t) { return gestureTouchIsDown(*t); }));
}

double GestureRecognizer::now() {
    return dispatch::MainQueue::shared().now();
}

std::string GestureRecognizer::description() const {
    std::ostringstream os;
    os << "<" << className() << ": " << static_cast<const void*>(this) << "; state = " << toString(state_);
    if (!enabled_) os << "; disabled";
    if (auto v = view()) os << "; view = " << v->description();
    os << ">";
    return os.str();
}

// From possible, changed is ignored and cancelled is treated as a failure. An active gesture
// accepts changed and the final states, and each accepted request sends the actions, so repeated
// changed requests notify every time. A final state accepts nothing until resetNow.
void GestureRecognizer::setState(State next) {
    switch (state_) {
        case State::possible:
            if (next == State::began || next == State::ended) {
                Arbiter::tryBegin(*this, next);
            } else if (next == State::failed || next == State::cancelled) {
                Arbiter::fail(*this);
            }
            return;
        case State::began:
        case State::changed: {
            if (next == State::began || next == State::possible) return;
            // An action may drop the last outside reference to this recogniser, and finished still
            // needs it afterwards.
            auto keep = weak_from_this().lock();
            // A gesture that has begun cannot fail any more; it is cancelled.
            state_ = next == State::failed ? State::cancelled : next;
            sendActions();
            Arbiter::finished(*this);
            return;
        }
        case State::ended:
        case State::cancelled:
        case State::failed:
            return;
    }
}

void GestureRecognizer::sendActions() {
    // Actions may add or remove targets, so the loop runs over a copy. Targets added meanwhile are
    // first called at the next send.
    auto entries = targets_;
    std::erase_if(targets_, [](const Target& t) { return t.hasOwner && t.owner.expired(); });
    for (const auto& entry : entries) {
        std::shared_ptr<void> owner;
        if (entry.hasOwner) {
            // Holding the lock keeps the owner alive for the length of its action.
            owner = entry.owner.lock();
            if (!owner) continue;
        }
        // An earlier action may have removed this entry.
        bool present = std::any_of(targets_.begin(), targets_.end(), [&](const Target& t) { return t.id == entry.id; });
        if (!present) continue;
        entry.action(*this);
    }
}

void GestureRecognizer::touchesBegan(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesMoved(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesEnded(const TouchSet&, const Event&) {}
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {}

void GestureRecognizer::addTouch(const std::shared_ptr<Touch>& touch) {
    if (!touch || hasTouch(touch.get())) return;
    // Touches of an earlier tap of the same gesture make way for the new one.
    std::erase_if(touches_, [](const auto& t) { return !gestureTouchIsDown(*t); });
    touches_.push_back(touch);
    // Stays true after the fingers lift, until resetNow. Between the two taps of a double tap no
    // touch is down, yet a single tap that requires its failure has to keep waiting.
    tracking_ = true;
}

bool GestureRecognizer::hasTouch(const Touch* touch) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](const auto& t) { return t.get() == touch; });
}

bool GestureRecognizer::hasActiveTouches() const {
    return std::any_of(touches_.begin(), touches_.end(), [](const auto& t) { return gestureTouchIsDown(*t); });
}

void GestureRecognizer::resetNow() {
    // Taken before touches_ is cleared, so location still answers with the gesture's last place
    // after the reset.
    lastLocation_ = centroidInWindow();
    if (pending_) {
        pending_.reset();
        Arbiter::removePending(*this);
    }
    state_ = State::possible;
    touches_.clear();
    tracking_ = false;
    // Runs last, so the hook finds the recogniser possible and without touches.
    reset();
}

void GestureRecognizer::detach() {
    if (gestureStateIsActive(state_)) {
        setState(State::cancelled);
    } else if (state_ == State::possible && tracking_) {
        Arbiter::fail(*this);
    }
    // The steps above may leave the recogniser unreset, because fingers are down or an event is
    // being dispatched. Without its view it cannot wait for that, so it is reset now. The view is
    // cleared afterwards, so cancellation actions can still read it.
    if (state_ != State::possible || tracking_) resetNow();
    view_.reset();
}

// ---- View's recogniser storage (declared with View)

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // Adding to the same view again returns before any removal, so a gesture in progress is not
    // cancelled.
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) != recognizers_.end()) return;
    // Moving from another view detaches first, which cancels or fails a gesture in progress. It
    // has to come before attach, since detach clears the view.
    if (auto previous = recognizer->view()) previous->removeGestureRecognizer(recognizer);
    recognizers_.push_back(recognizer);
    // Empty while this view is still being constructed; the event
    // dispatcher fills it in when it finds the recogniser here.
    recognizer->attach(weak_from_this().lock());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end()) return;
    // The argument may refer to the vector's own element, which erase would overwrite or destroy,
    // so detach goes through this copy.
    auto keep = *it;
    recognizers_.erase(it);
    keep->detach();
}

}  // namespace ui
