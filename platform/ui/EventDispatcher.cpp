/*
 * Routes touch events from windows to gesture recognisers and views, and makes synthetic touches
 * for taps, drags and long presses. A dispatch gives new touches a view and recognisers, runs the
 * recognisers, then passes the views what no recogniser holds back, and at the end resets finished
 * gestures. A record per touch remembers what its view has seen; recognizerDidRecognize and
 * recognizerDidLeavePossible use it to cancel or release the touch. Synthetic touches go through
 * Window::sendEvent, so they take the same path as other events.
 */
#include "ui/EventDispatcher.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "dispatch/MainQueue.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

// What the view of one touch has seen, and what is held back from it.
struct EventDispatcher::TouchRecord {
    std::shared_ptr<Touch> touch;
    bool beganDelivered = false;
    // True from the began phase until flush delivers it; a record with neither flag set has
    // nothing for its view yet.
    bool heldBegan = false;
    std::optional<TouchPhase> heldEnd;
};

struct EventDispatcher::State {
    bool installed = false;
    // Counts dispatches running inside one another, since a handler may send events itself;
    // gestures are reset only when it is back at 0.
    int depth = 0;
    // One record per touch whose view may still get something. Few touches
    // are down at once, so a vector it is.
    std::vector<std::shared_ptr<TouchRecord>> records;
    std::vector<std::shared_ptr<GestureRecognizer>> resetAfter;
};

EventDispatcher::State& EventDispatcher::state() {
    static auto* state = new State();
    return *state;
}

// Returns shared ownership, so a caller can go on using the record after removeRecord has dropped
// it from the list.
std::shared_ptr<EventDispatcher::TouchRecord> EventDispatcher::findRecord(const Touch* touch) {
    for (const auto& r : state().records) {
        if (r->touch.get() == touch) return r;
    }
    return nullptr;
}

void EventDispatcher::removeRecord(const Touch* touch) {
    std::erase_if(state().records, [touch](const auto& r) { return r->touch.get() == touch; });
}

namespace {

// An event for phases delivered later than their own event.
Event eventLateEvent(const std::shared_ptr<Touch>& touch) {
    Event event(EventType::touches, dispatch::MainQueue::shared().now());
    event.addTouch(touch);
    return event;
}

bool eventIsDown(const Touch& touch) {
    return touch.phase() != TouchPhase::ended && touch.phase() != TouchPhase::cancelled;
}

std::vector<gfx::Point> eventSideBySide(gfx::Point center, int count) {
    std::vector<gfx::Point> points;
    // Centres the row on the point, 10 apart: two touches around x = 100 land at 95 and 105, three
    // at 90, 100 and 110. Dividing by 2.0 keeps the half step of an even count.
    for (int i = 0; i < count; ++i) points.push_back({center.x + (i - (count - 1) / 2.0) * 10.0, center.y});
    return points;
}

}  // namespace

// ---- installation

void EventDispatcher::install() {
    auto& st = state();
    // sendSynthetic calls this for every event, so calls after the first must do nothing.
    if (st.installed) return;
    st.installed = true;
    Window::setEventDispatcher([](Window& window, const Event& event) { EventDispatcher::dispatch(window, event); });
    // The keyboard follows first-responder changes from now on.
    Keyboard::shared();
}

bool EventDispatcher::isInstalled() {
    return state().installed;
}

bool EventDispatcher::isDispatching() {
    return state().depth > 0;
}

void EventDispatcher::resetWhenDispatchEnds(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto& list = state().resetAfter;
    if (std::find(list.begin(), list.end(), recognizer) == list.end()) list.push_back(recognizer);
}

// ---- what recognisers tell the dispatcher

void EventDispatcher::recognizerDidRecognize(GestureRecognizer& recognizer) {
    if (!recognizer.cancelsTouchesInView()) return;
    // A copy, as the cancelled phase runs view code that may change the recogniser's own list.
    auto touches = recognizer.touches_;
    for (const auto& touch : touches) {
        auto record = findRecord(touch.get());
        if (!record) continue;
        // Dropped before delivery: without a record the touch's later moves and lift-off no longer
        // reach the view. A began still held back goes with it, so that view never hears of the
        // touch.
        removeRecord(touch.get());
        if (record->beganDelivered) {
            Event event = eventLateEvent(touch);
            deliverTouchToItsView(touch, TouchPhase::cancelled, event);
        }
    }
}

bool EventDispatcher::isHeldBack(const Touch& touch, bool began) {
    for (const auto& weak : touch.gestureRecognizers()) {
        auto g = weak.lock();
        // Only a recogniser that is undecided, enabled and still following this touch can hold it;
        // one that has failed or recognised no longer counts.
        if (!g || g->state() != GestureRecognizerState::possible || !g->isEnabled() || !g->hasTouch(&touch)) continue;
        if (began ? g->delaysTouchesBegan() : g->delaysTouchesEnded()) return true;
    }
    return false;
}

// Delivers what is held, began before end. For a quick tap under a recogniser that delays began,
// the lift-off finds heldBegan set and only stores heldEnd; once that recogniser leaves possible,
// the view gets began and ended one after the other.
void EventDispatcher::flush(const std::shared_ptr<TouchRecord>& record) {
    const auto touch = record->touch;
    if (record->heldBegan) {
        // The end must wait too, or the view would see a lift-off without its began.
        if (isHeldBack(*touch, true)) return;
        // The flags change before delivery, because the view's handler may lead back here and
        // began must go out once.
        record->heldBegan = false;
        record->beganDelivered = true;
        Event event = eventLateEvent(touch);
        deliverTouchToItsView(touch, TouchPhase::began, event);
    }
    if (!record->heldEnd) return;
    if (*record->heldEnd == TouchPhase::ended && isHeldBack(*touch, false)) return;
    TouchPhase phase = *record->heldEnd;
    // Removed first, so a recogniser that reports during delivery finds no record and the end goes
    // out once.
    removeRecord(touch.get());
    Event event = eventLateEvent(touch);
    deliverTouchToItsView(touch, phase, event);
}

void EventDispatcher::recognizerDidLeavePossible(GestureRecognizer& recognizer) {
    auto touches = recognizer.touches_;
    for (const auto& touch : touches) {
        auto record = findRecord(touch.get());
        if (record && (record->heldBegan || record->heldEnd)) flush(record);
    }
}

// ---- dispatch

void EventDispatcher::dispatch(Window& window, const Event& event) {
    auto& st = state();
    // Handlers may drop the last outside reference to the window; this one keeps it alive until
    // the dispatch is over.
    std::shared_ptr<View> keepWindow = window.weak_from_this().lock();
    const TouchSet all = event.allTouches();

    struct Depth {
        State& st;
        explicit Depth(State& s) : st(s) { ++st.depth; }
        ~Depth() { --st.depth; }
    };
    {
        Depth depth(st);

        // 1. New touches: their view and their recognisers, deepest first.
        for (const auto& touch : all) {
            if (!touch || touch->phase() != TouchPhase::began) continue;
            // A view set beforehand is kept; synthetic touches come with none and are hit-tested
            // here.
            if (!touch->view()) touch->setView(window.hitTest(touch->locationInWindow(), &event));
            std::vector<std::weak_ptr<GestureRecognizer>> recognizers;
            for (auto v = touch->view(); v; v = v->superview()) {
                auto own = v->gestureRecognizers();
                for (const auto& g : own) {
                    // A gesture that is over takes no new finger until step 4 has reset it, while
                    // one under way does.
                    if (!g->isEnabled() || g->state() == GestureRecognizerState::failed ||
                        g->state() == GestureRecognizerState::cancelled ||
                        g->state() == GestureRecognizerState::ended) {
                        continue;
                    }
                    // Step 2 skips a recogniser without a view, so it must have one by then.
                    if (!g->view()) g->attach(v);
                    if (auto d = g->delegate(); d && !d->shouldReceiveTouch(*g, *touch)) continue;
                    recognizers.push_back(g);
                }
            }
            touch->setGestureRecognizers(recognizers);
            for (const auto& weak : recognizers) {
                if (auto g = weak.lock()) g->addTouch(touch);
            }
            if (touch->view() && !findRecord(touch.get())) {
                auto record = std::make_shared<TouchRecord>();
                record->touch = touch;
                st.records.push_back(record);
            }
        }

        // 2. Recognisers first, phase by phase, in the touches' order.
        const TouchPhase phases[] = {TouchPhase::began, TouchPhase::moved, TouchPhase::ended, TouchPhase::cancelled};
        // Grouping by phase means that, when one finger lifts as another lands in the same event,
        // a recogniser following both hears of the landing first.
        for (TouchPhase phase : phases) {
            std::vector<std::shared_ptr<GestureRecognizer>> order;
            for (const auto& touch : all) {
                if (!touch || touch->phase() != phase) continue;
                for (const auto& weak : touch->gestureRecognizers()) {
                    auto g = weak.lock();
                    if (g && std::find(order.begin(), order.end(), g) == order.end()) order.push_back(g);
                }
            }
            for (const auto& g : order) {
                // Read now and not when the order was built, since a recogniser called earlier in
                // this loop may have changed it.
                auto s = g->state();
                bool live = s == GestureRecognizerState::possible || s == GestureRecognizerState::began ||
                            s == GestureRecognizerState::changed;
                if (!live || !g->isEnabled()) continue;
                auto owner = g->view();
                if (!owner) continue;
                if (owner->window().get() != &window) {
                    // Its view left the window under the finger: the gesture
                    // is over.
                    g->setState(s == GestureRecognizerState::possible ? GestureRecognizerState::failed
                                                                      : GestureRecognizerState::cancelled);
                    continue;
                }
                TouchSet mine;
                for (const auto& touch : all) {
                    if (touch && touch->phase() == phase && g->hasTouch(touch.get())) mine.push_back(touch);
                }
                if (mine.empty()) continue;
                switch (phase) {
                    case TouchPhase::began:
                        g->touchesBegan(mine, event);
                        break;
                    case TouchPhase::moved:
                        g->touchesMoved(mine, event);
                        break;
                    case TouchPhase::ended:
                        g->touchesEnded(mine, event);
                        break;
                    case TouchPhase::cancelled:
                        g->touchesCancelled(mine, event);
                        break;
                    case TouchPhase::stationary:
                        break;
                }
            }
        }

        // 3. The views, as far as recognisers let them.
        for (const auto& touch : all) {
            if (!touch) continue;
            // Looked up afresh, as a recogniser that recognised in step 2 may have taken the
            // record away.
            auto record = findRecord(touch.get());
            if (!record) continue;
            switch (touch->phase()) {
                case TouchPhase::began:
                    record->heldBegan = true;
                    flush(record);
                    break;
                case TouchPhase::moved:
                    // Moves made while began is held are dropped, not stored; the view's first
                    // sight of the touch is the late began.
                    if (record->beganDelivered && !record->heldBegan)
                        deliverTouchToItsView(touch, TouchPhase::moved, event);
                    break;
                case TouchPhase::ended:
                case TouchPhase::cancelled:
                    if (!record->beganDelivered && !record->heldBegan) {
                        removeRecord(touch.get());
                    } else if (touch->phase() == TouchPhase::cancelled && record->heldBegan) {
                        // The view never saw this touch: nothing to cancel.
                        removeRecord(touch.get());
                    } else {
                        record->heldEnd = touch->phase();
                        flush(record);
                    }
                    break;
                case TouchPhase::stationary:
                    break;
            }
        }
    }

    // 4. Gestures that are over, with all their fingers up, start afresh.
    if (st.depth == 0) {
        // Taken out of the state first, so requests made during the resets below gather in a fresh
        // list for the next dispatch.
        auto candidates = std::move(st.resetAfter);
        st.resetAfter.clear();
        for (const auto& touch : all) {
            if (!touch) continue;
            for (const auto& weak : touch->gestureRecognizers()) {
                auto g = weak.lock();
                if (g && std::find(candidates.begin(), candidates.end(), g) == candidates.end()) {
                    candidates.push_back(g);
                }
            }
        }
        for (const auto& g : candidates) {
            auto s = g->state();
            bool final = s == GestureRecognizerState::ended || s == GestureRecognizerState::cancelled ||
                         s == GestureRecognizerState::failed;
            // If one of two fingers is still down the recogniser is left alone; the event that
            // lifts the second one makes it a candidate again through the touch's list.
            if (final && !g->hasActiveTouches()) g->resetNow();
        }
    }
}

// ---- synthetic input

void EventDispatcher::sendSynthetic(const std::shared_ptr<Window>& window, const TouchSet& touches) {
    if (!window || touches.empty()) return;
    install();
    Event event(EventType::touches, dispatch::MainQueue::shared().now());
    for (const auto& t : touches) event.addTouch(t);
    window->sendEvent(event);
}

TouchSet EventDispatcher::beginTouches(const std::shared_ptr<Window>& window, const std::vector<gfx::Point>& points,
                                       int tapCount) {
    if (!window) throw std::invalid_argument("touchDown: no window to touch");
    double now = dispatch::MainQueue::shared().now();
    TouchSet touches;
    for (const auto& p : points) {
        touches.push_back(std::make_shared<Touch>(window, nullptr, p, now));
        // Set before sending, so recognisers and views see the count in the began phase.
        touches.back()->setTapCount(tapCount);
    }
    sendSynthetic(window, touches);
    return touches;
}

TouchSet EventDispatcher::touchDown(const std::shared_ptr<Window>& window, const std::vector<gfx::Point>& points) {
    return beginTouches(window, points, 1);
}

std::shared_ptr<Touch> EventDispatcher::touchDown(const std::shared_ptr<Window>& window, gfx::Point point) {
    return touchDown(window, std::vector<gfx::Point>{point}).front();
}

// Moves the touches that are still down to a new phase and sends them, one
// event per window.
void EventDispatcher::sendUpdate(const TouchSet& touches, const std::vector<gfx::Point>* points, TouchPhase phase) {
    double now = dispatch::MainQueue::shared().now();
    std::vector<std::pair<std::shared_ptr<Window>, TouchSet>> byWindow;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const auto& t = touches[i];
        // Touches already lifted are passed over, so a second touchUp for the same touch sends
        // nothing.
        if (!t || !eventIsDown(*t)) continue;
        auto window = t->window();
        if (!window) continue;
        // All touches are updated before the first event goes out, so a handler sees each finger
        // in its new place. The index i ties a touch to its point even when others are skipped;
        // without points the last location stands.
        t->update(phase, points ? (*points)[i] : t->locationInWindow(), now);
        auto it = std::find_if(byWindow.begin(), byWindow.end(), [&](const auto& e) { return e.first == window; });
        if (it == byWindow.end()) {
            byWindow.push_back({window, {t}});
        } else {
            it->second.push_back(t);
        }
    }
    for (const auto& [window, set] : byWindow) sendSynthetic(window, set);
}

void EventDispatcher::touchMove(const TouchSet& touches, const std::vector<gfx::Point>& points) {
    // sendUpdate indexes the points by touch without checking the length.
    if (points.size() != touches.size()) throw std::invalid_argument("touchMove: one point per touch is needed");
    sendUpdate(touches, &points, TouchPhase::moved);
}

void EventDispatcher::touchMove(const std::shared_ptr<Touch>& touch, gfx::Point point) {
    touchMove(TouchSet{touch}, std::vector<gfx::Point>{point});
}

void EventDispatcher::touchUp(const TouchSet& touches) {
    sendUpdate(touches, nullptr, TouchPhase::ended);
}

void EventDispatcher::touchUp(const std::shared_ptr<Touch>& touch) {
    touchUp(TouchSet{touch});
}

void EventDispatcher::touchCancel(const TouchSet& touches) {
    sendUpdate(touches, nullptr, TouchPhase::cancelled);
}

void EventDispatcher::tap(const std::shared_ptr<Window>& window, gfx::Point point, int taps, int touches) {
    if (!window) throw std::invalid_argument("tap: no window to tap");
    if (taps < 1 || touches < 1) throw std::invalid_argument("tap: taps and touches must be at least 1");
    auto points = eventSideBySide(point, touches);
    // Each round is a full down and up with a tap count one higher: taps = 2 sends counts 1 and 2.
    // The clock is not advanced here between them.
    for (int i = 0; i < taps; ++i) touchUp(beginTouches(window, points, i + 1));
}

void EventDispatcher::drag(const std::shared_ptr<Window>& window, gfx::Point from, gfx::Point delta, double duration,
                           int steps) {
    if (!window) throw std::invalid_argument("drag: no window to drag in");
    if (steps < 1) throw std::invalid_argument("drag: at least one step is needed");
    if (!std::isfinite(duration) || duration < 0) {
        throw std::invalid_argument("drag: the duration must be a finite number of seconds, not negative");
    }
    if (!std::isfinite(delta.x) || !std::isfinite(delta.y))
        throw std::invalid_argument("drag: the delta must be finite");
    auto& main = dispatch::MainQueue::shared();
    auto touch = touchDown(window, from);
    double step = duration / steps;
    for (int i = 1; i <= steps; ++i) {
        if (step > 0) main.advance(step);
        // Computed from i, not summed, so the last fraction is exactly 1 and the drag ends at from
        // + delta. With 4 steps, a duration of 0.2 and a delta.x of 100, each step advances the
        // clock by 0.05 and moves 25.
        double f = static_cast<double>(i) / steps;
        touchMove(touch, {from.x + delta.x * f, from.y + delta.y * f});
    }
    touchUp(touch);
}

void EventDispatcher::longPress(const std::shared_ptr<Window>& window, gfx::Point point, double duration) {
    if (!window) throw std::invalid_argument("longPress: no window to press");
    if (!std::isfinite(duration) || duration < 0) {
        throw std::invalid_argument("longPress: the duration must be a finite number of seconds, not negative");
    }
    auto touch = touchDown(window, point);
    // No move is sent, only the queue's clock goes on, so work timed on it can come due before the
    // finger lifts.
    if (duration > 0) dispatch::MainQueue::shared().advance(duration);
    touchUp(touch);
}

}  // namespace ui
