#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Geometry.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

// One finger on the screen, from touch-down to lift-off. The event system
// creates it, hit-tests it to its view once at `began`, and moves it; views,
// controls and recognisers read it. Held by std::shared_ptr so a touch keeps
// its identity across the events of its sequence.
class Touch {
public:
    // `view` is where the touch began (the hit-test result) and stays so for
    // the whole sequence. `location` is in `window`'s coordinates.
    Touch(std::shared_ptr<Window> window, std::shared_ptr<View> view, gfx::Point location, double timestamp);

    std::shared_ptr<Window> window() const { return window_.lock(); }
    std::shared_ptr<View> view() const { return view_.lock(); }
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    int tapCount() const { return tapCount_; }

    // Where the finger is / was at the previous move, in `view`'s
    // coordinates (the window's when `view` is null).
    gfx::Point location(const View* view) const;
    gfx::Point previousLocation(const View* view) const;
    gfx::Point locationInWindow() const { return location_; }

    // Recognisers that see this touch (set by the event system at `began`).
    const std::vector<std::weak_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }
    void setGestureRecognizers(std::vector<std::weak_ptr<GestureRecognizer>> recognizers) {
        recognizers_ = std::move(recognizers);
    }

    // For the event system: moves the touch (keeps the previous location) and
    // sets its phase.
    void update(TouchPhase phase, gfx::Point locationInWindow, double timestamp);
    void setTapCount(int count) { tapCount_ = count; }
    void setView(std::shared_ptr<View> view) { view_ = view; }

private:
    std::weak_ptr<Window> window_;
    std::weak_ptr<View> view_;
    TouchPhase phase_ = TouchPhase::began;
    gfx::Point location_;
    gfx::Point previous_;
    double timestamp_ = 0;
    int tapCount_ = 1;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Event;

// Hands `touch` alone to its view's touches handler for `phase` (nothing for
// a stationary touch or a touch without a view): the responder-chain
// delivery that follows gesture recognisers.
void deliverTouchToItsView(const std::shared_ptr<Touch>& touch, TouchPhase phase, const Event& event);

enum class EventType { touches, presses, motion, remoteControl };

// A group of touches that changed together, as delivered to views and
// recognisers.
class Event {
public:
    explicit Event(EventType type = EventType::touches, double timestamp = 0) : type_(type), timestamp_(timestamp) {}

    EventType type() const { return type_; }
    double timestamp() const { return timestamp_; }

    // Every touch of the sequence, including those that did not change.
    const TouchSet& allTouches() const { return touches_; }
    // The touches whose view is `view`.
    TouchSet touches(const View* view) const;
    void addTouch(std::shared_ptr<Touch> touch);
    void removeTouch(const std::shared_ptr<Touch>& touch);
    void setTimestamp(double t) { timestamp_ = t; }

private:
    EventType type_;
    double timestamp_;
    TouchSet touches_;
};

}  // namespace ui
