#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace qev {

// What the journeys need of the host window the module took over: the
// navigation manager (which lives above the journeys) offers it, and the
// flows of every journey reach it here. Main thread only.
class JourneyWindow {
public:
    virtual ~JourneyWindow() = default;

    // Puts a journey's navigation controller at the root of the captured
    // window; without a window, nothing happens.
    virtual void showJourneyRoot(const std::shared_ptr<ui::ViewController>& root) = 0;
    // The captured window's root view controller now, or null.
    virtual std::shared_ptr<ui::ViewController> windowRoot() const = 0;
    // Ends the running journey: the keyboard manager goes off, the host's
    // root view controller comes back, and the journey's flow is released
    // with its screens.
    virtual void terminate() = 0;

    // The one in use (the navigation manager, once it exists), or null.
    static JourneyWindow* current();
    static void setCurrent(JourneyWindow* window);
};

}  // namespace qev
