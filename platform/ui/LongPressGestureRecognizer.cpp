/*
 * Turns touch callbacks and one delayed main-queue task into a long press. touchesBegan records
 * where the fingers rest and starts the timer; pressTimerFired moves the gesture from possible to
 * began, and later moves report changed. Both sides read the shared state and touch count, so a
 * timer firing after the gesture has moved on does nothing.
 */
#include "ui/LongPressGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "dispatch/MainQueue.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    timer_.cancel();
}

// A timer already running keeps the delay it was started with.
void LongPressGestureRecognizer::setMinimumPressDuration(double seconds) {
    if (std::isfinite(seconds) && seconds >= 0) minimumPressDuration_ = seconds;
}

void LongPressGestureRecognizer::setAllowableMovement(double points) {
    if (std::isfinite(points) && points >= 0) allowableMovement_ = points;
}

void LongPressGestureRecognizer::setNumberOfTouchesRequired(int touches) {
    touchesRequired_ = std::max(1, touches);
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    // Fingers added after the press has begun are ignored rather than failing it.
    if (state() != State::possible) return;
    std::size_t down = numberOfTouches();
    if (down > static_cast<std::size_t>(touchesRequired_)) {
        setState(State::failed);
        return;
    }
    // Retaken at each touch down, since a new finger shifts the centroid: fingers at x 0 and 100
    // move it from 0 to 50, which must not count as drift.
    start_ = centroidInWindow();
    if (down == static_cast<std::size_t>(touchesRequired_)) {
        // The press is timed from the moment all its fingers are down.
        timer_.cancel();
        std::weak_ptr<GestureRecognizer> weak = weak_from_this();
        timer_ = dispatch::MainQueue::shared().asyncAfter(minimumPressDuration_, [weak] {
            if (auto self = std::static_pointer_cast<LongPressGestureRecognizer>(weak.lock())) self->pressTimerFired();
        });
    }
}

void LongPressGestureRecognizer::pressTimerFired() {
    // A drift failure in touchesMoved does not itself cancel the timer, so state is checked again.
    if (state() == State::possible && numberOfTouches() == static_cast<std::size_t>(touchesRequired_)) {
        setState(State::began);
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() == State::possible) {
        gfx::Point d = centroidInWindow() - start_;
        // With 10 allowed, a drift of (6, 8) is exactly 10 and passes; (6, 9) fails.
        if (std::hypot(d.x, d.y) > allowableMovement_) setState(State::failed);
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    timer_.cancel();
    if (state() == State::began || state() == State::changed) {
        setState(State::ended);
    } else {
        setState(State::failed);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    timer_.cancel();
    if (state() == State::began || state() == State::changed) {
        setState(State::cancelled);
    } else {
        setState(State::failed);
    }
}

void LongPressGestureRecognizer::reset() {
    timer_.cancel();
    start_ = {};
}

}  // namespace ui
