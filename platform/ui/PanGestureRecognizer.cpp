/*
 * Follows the centroid of the fingers in window coordinates and derives translation and velocity
 * from it. The touch hooks first refresh the centroid through sample() or rebase() and then decide
 * on the state, so a state change finds current values. Translation is not stored: it is the
 * centroid minus origin_, and both setTranslation() and rebase() work by moving origin_. reset()
 * clears the tracking but leaves the configured limits alone.
 */
#include "ui/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "ui/View.h"

namespace ui {

void PanGestureRecognizer::setMinimumNumberOfTouches(std::size_t count) {
    minTouches_ = std::max<std::size_t>(1, count);
}

void PanGestureRecognizer::setMaximumNumberOfTouches(std::size_t count) {
    maxTouches_ = std::max<std::size_t>(1, count);
}

void PanGestureRecognizer::setMinimumDistance(double distance) {
    // An infinite distance could never be reached, so it becomes 0, which lets the gesture begin
    // on the first move with a fitting number of fingers.
    minimumDistance_ = std::isfinite(distance) ? std::max(0.0, distance) : 0.0;
}

gfx::Point PanGestureRecognizer::translation(const View* view) const {
    gfx::Point now = centroid_;
    if (!view) return now - origin_;
    // Both end points are converted and then subtracted, so the view's own position cancels out
    // while its scale or rotation still applies.
    return view->convertFrom(now, nullptr) - view->convertFrom(origin_, nullptr);
}

void PanGestureRecognizer::setTranslation(gfx::Point translation, const View* view) {
    // A non-finite value would end up in origin_ and spoil the translations that follow.
    if (!std::isfinite(translation.x) || !std::isfinite(translation.y)) return;
    if (!view) {
        // With the centroid at (100, 50), setting (0, 0) puts the origin at (100, 50), so later
        // translations count from here.
        origin_ = centroid_ - translation;
        return;
    }
    gfx::Point nowInView = view->convertFrom(centroid_, nullptr);
    // The inverse of translation(): finds the origin in the view's coordinates, then stores it in
    // the window's.
    origin_ = view->convertTo(nowInView - translation, nullptr);
}

gfx::Point PanGestureRecognizer::velocity(const View* view) const {
    if (!view) return velocity_;
    // Only the linear part of the mapping applies to a velocity.
    gfx::Point base = view->convertFrom(centroid_, nullptr);
    // Maps the point reached after one second at this velocity; subtracting the mapped centroid
    // removes the view's offset.
    gfx::Point ahead = view->convertFrom(centroid_ + velocity_, nullptr);
    return ahead - base;
}

void PanGestureRecognizer::rebase() {
    gfx::Point next = centroidInWindow();
    // Origin and centroid shift by the same amount. With origin x 80 and centroid x 100, a second
    // finger that moves the centroid to 150 moves the origin to 130, and the translation stays 20.
    origin_ = origin_ + (next - centroid_);
    centroid_ = next;
}

void PanGestureRecognizer::sample(const Event& event) {
    centroid_ = centroidInWindow();
    double t = event.timestamp();
    // The strict comparison also keeps dt above zero for the division. Moving 10 points in 0.02
    // seconds gives 500 points per second.
    if (t > last_.time) {
        double dt = t - last_.time;
        velocity_ = {(centroid_.x - last_.point.x) / dt, (centroid_.y - last_.point.y) / dt};
        last_ = {t, centroid_};
    }
    // A sample at the same instant as the last one moves the centroid but
    // keeps the time base, so the next sample spans the whole step.
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (!started_) {
        started_ = true;
        centroid_ = centroidInWindow();
        origin_ = centroid_;
        last_ = {event.timestamp(), centroid_};
        velocity_ = {};
    } else {
        rebase();
        // Restarts the time base at the new centroid, so the jump caused by the added finger is
        // not read as speed. The velocity measured so far is kept.
        last_ = {event.timestamp(), centroid_};
    }
    // Extra fingers fail the gesture just while it is still possible; once begun, it goes on with
    // them.
    if (state() == State::possible && numberOfTouches() > maxTouches_) setState(State::failed);
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    sample(event);
    if (state() == State::possible) {
        gfx::Point d = centroid_ - origin_;
        std::size_t n = numberOfTouches();
        if (n >= minTouches_ && n <= maxTouches_ && std::hypot(d.x, d.y) >= minimumDistance_) {
            setState(State::began);
        }
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet&, const Event& event) {
    std::size_t down = numberOfTouches();
    if (down == 0) {
        // The lift is the last sample; the centroid is where the fingers
        // left the glass.
        sample(event);
    } else {
        rebase();
    }
    if (state() == State::began || state() == State::changed) {
        // With a minimum of 2, lifting one of two fingers ends the pan although the other still
        // touches.
        if (down < minTouches_) setState(State::ended);
    } else if (state() == State::possible && down == 0) {
        setState(State::failed);
    }
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (state() == State::began || state() == State::changed) {
        setState(State::cancelled);
    } else {
        // A gesture that never began has nothing to cancel, so it fails.
        setState(State::failed);
    }
}

void PanGestureRecognizer::reset() {
    started_ = false;
    origin_ = {};
    centroid_ = {};
    velocity_ = {};
    last_ = {0, {}};
}

}  // namespace ui
