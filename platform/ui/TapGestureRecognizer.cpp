/*
 * Counts taps from raw touches. touchesBegan records where fingers land and the most that were
 * down at once, touchesMoved checks their drift, and touchesEnded closes a tap when the last
 * finger lifts. That tap either completes the gesture or starts a timer that fails it unless
 * another touch comes in time.
 */
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "dispatch/MainQueue.h"

namespace ui {

TapGestureRecognizer::~TapGestureRecognizer() {
    intervalTimer_.cancel();
}

void TapGestureRecognizer::setNumberOfTapsRequired(int taps) {
    tapsRequired_ = std::max(1, taps);
}

void TapGestureRecognizer::setNumberOfTouchesRequired(int touches) {
    touchesRequired_ = std::max(1, touches);
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    // The next tap has begun, so the pending failure must not fire during it.
    intervalTimer_.cancel();
    for (const auto& t : touches) starts_.push_back({t.get(), t->locationInWindow()});
    // A peak, not a current count: fingers that land one after another still add up.
    mostDown_ = std::max(mostDown_, numberOfTouches());
    if (mostDown_ > static_cast<std::size_t>(touchesRequired_)) setState(State::failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
    for (const auto& t : touches) {
        // The touch pointer serves only as a key for finding the start point.
        auto it = std::find_if(starts_.begin(), starts_.end(), [&](const Start& s) { return s.touch == t.get(); });
        if (it == starts_.end()) continue;
        gfx::Point p = t->locationInWindow();
        if (std::hypot(p.x - it->point.x, p.y - it->point.y) > allowableMovement) {
            setState(State::failed);
            return;
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    // The lift position counts as a last move, so a finger that jumped too far fails here before
    // the tap is counted.
    touchesMoved(touches, event);
    if (state() != State::possible || numberOfTouches() > 0) return;
    // Every finger of this tap is up.
    if (mostDown_ != static_cast<std::size_t>(touchesRequired_)) {
        setState(State::failed);
        return;
    }
    ++tapsDone_;
    // The per-tap records start afresh, while tapsDone_ carries over to the next tap.
    mostDown_ = 0;
    starts_.clear();
    if (tapsDone_ >= tapsRequired_) {
        setState(State::recognized);
    } else {
        waitForNextTap();
    }
}

void TapGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(State::failed);
}

void TapGestureRecognizer::waitForNextTap() {
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    intervalTimer_ = dispatch::MainQueue::shared().asyncAfter(maximumTapInterval, [weak] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        // Checked again when the timer fires, since the gesture may have finished or a finger may
        // be down by then.
        if (self && self->state() == State::possible && self->numberOfTouches() == 0) self->setState(State::failed);
    });
}

void TapGestureRecognizer::reset() {
    intervalTimer_.cancel();
    tapsDone_ = 0;
    mostDown_ = 0;
    starts_.clear();
}

}  // namespace ui
