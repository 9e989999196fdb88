/*
 * Decides a swipe from the centroid of the fingers. The first touch starts the clock, each further
 * touch moves the start point, and each move compares the centroid with that point until the state
 * leaves possible. Lifting runs the same test once more before giving up, and reset() clears the
 * start for the next attempt.
 */
#include "ui/SwipeGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace ui {

void SwipeGestureRecognizer::setDirection(SwipeDirection direction) {
    direction_ = (static_cast<std::uint32_t>(direction) & 0xFu) == 0 ? SwipeDirection::right : direction;
}

void SwipeGestureRecognizer::setNumberOfTouchesRequired(int touches) {
    touchesRequired_ = std::max(1, touches);
}

void SwipeGestureRecognizer::setThreshold(double points) {
    if (std::isfinite(points) && points > 0) threshold_ = points;
}

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (!started_) {
        started_ = true;
        startTime_ = event.timestamp();
    }
    // The start point follows the fingers until all of them are down.
    start_ = centroidInWindow();
    if (numberOfTouches() > static_cast<std::size_t>(touchesRequired_)) setState(State::failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (state() != State::possible) return;
    if (event.timestamp() - startTime_ > maximumDuration) {
        setState(State::failed);
        return;
    }
    gfx::Point d = centroidInWindow() - start_;
    struct Way {
        SwipeDirection direction;
        double along;
        double across;
    };
    // Window y grows downwards, so travel up is -d.y.
    const Way ways[] = {{SwipeDirection::right, d.x, std::abs(d.y)},
                        {SwipeDirection::left, -d.x, std::abs(d.y)},
                        {SwipeDirection::up, -d.y, std::abs(d.x)},
                        {SwipeDirection::down, d.y, std::abs(d.x)}};
    for (const auto& way : ways) {
        // With the threshold at 50, a travel of (60, 20) counts as right, since 20 <= 30. (60, 40)
        // fits no way, and its length of about 72 is still under 75, so the gesture stays
        // possible.
        if (way.along >= threshold_ && way.across <= way.along / 2) {
            bool fingers = numberOfTouches() == static_cast<std::size_t>(touchesRequired_);
            setState((direction_ & way.direction) && fingers ? State::recognized : State::failed);
            return;
        }
    }
    // Travelled far enough, but not straight along any axis.
    if (std::hypot(d.x, d.y) >= threshold_ * 1.5) setState(State::failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    // The lift may carry the fingers past the threshold, so its position is tested too.
    touchesMoved(touches, event);
    if (state() == State::possible) setState(State::failed);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(State::failed);
}

void SwipeGestureRecognizer::reset() {
    started_ = false;
    start_ = {};
    startTime_ = 0;
}

}  // namespace ui
