/*
 * Tracks fingers and the events that group them, and hands a touch to its view's handler. A touch
 * keeps its points in window coordinates and converts them when asked; it holds its view and
 * window weakly, so it does not keep either alive.
 */
#include "ui/Touch.h"

#include <algorithm>

#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

void deliverTouchToItsView(const std::shared_ptr<Touch>& touch, TouchPhase phase, const Event& event) {
    // The strong reference keeps the view alive until its handler returns.
    auto view = touch->view();
    if (!view) return;
    TouchSet one{touch};
    switch (phase) {
        case TouchPhase::began:
            view->touchesBegan(one, event);
            break;
        case TouchPhase::moved:
            view->touchesMoved(one, event);
            break;
        case TouchPhase::ended:
            view->touchesEnded(one, event);
            break;
        case TouchPhase::cancelled:
            view->touchesCancelled(one, event);
            break;
        case TouchPhase::stationary:
            break;
    }
}

Touch::Touch(std::shared_ptr<Window> window, std::shared_ptr<View> view, gfx::Point location, double timestamp)
    : window_(window), view_(view), location_(location), previous_(location), timestamp_(timestamp) {}

gfx::Point Touch::location(const View* view) const {
    if (!view) return location_;
    return view->convertFrom(location_, nullptr);
}

gfx::Point Touch::previousLocation(const View* view) const {
    if (!view) return previous_;
    return view->convertFrom(previous_, nullptr);
}

void Touch::update(TouchPhase phase, gfx::Point locationInWindow, double timestamp) {
    // Saved before the overwrite, or the previous point would equal the new one.
    previous_ = location_;
    location_ = locationInWindow;
    phase_ = phase;
    timestamp_ = timestamp;
}

TouchSet Event::touches(const View* view) const {
    TouchSet out;
    for (const auto& t : touches_) {
        // Compared by identity; a null view matches touches whose view is gone.
        if (t && t->view().get() == view) out.push_back(t);
    }
    return out;
}

void Event::addTouch(std::shared_ptr<Touch> touch) {
    if (!touch) return;
    // The move runs only after the search has found no equal pointer, so a touch is listed once.
    if (std::find(touches_.begin(), touches_.end(), touch) == touches_.end()) touches_.push_back(std::move(touch));
}

void Event::removeTouch(const std::shared_ptr<Touch>& touch) {
    std::erase(touches_, touch);
}

}  // namespace ui
