#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/Device.h"
#include "ui/TraitCollection.h"
#include "ui/View.h"

namespace ui {
class BarButtonItem;
class Window;
}  // namespace ui

namespace ui::testing {

// What a driver command could not do, with what it wanted and what the
// screen holds.
class DriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text a view shows a person: a label's text, a button's current title,
// a text field's text (its placeholder while empty; bullets for secure
// entry), a text view's text. Nothing for other views.
std::optional<std::string> visibleText(const View& view);

// True when a person could see the view: it is in a window, neither it nor
// an ancestor is hidden or (nearly) transparent, and it overlaps the
// window's bounds.
bool isShown(const View& view);

enum class Direction { up, down, left, right };
enum class TextMatch { exact, contains };

// Drives the interface the way a person would, on the main queue's clock:
// finds views, taps, types, swipes and drags through the real event path
// (ui::EventDispatcher, ui::Keyboard), rotates the device, switches light
// and dark, moves time, and describes or draws what is on screen.
//
// Which windows: the one given, else every window of the application
// (ui::Application), front to back. Searches go front to back and, inside a
// window, from the front-most view backwards, so a popup's text is found
// before a covered screen's. Finding by text only finds views that are
// shown.
//
// Commands do not move the clock by themselves (except swipes and drags,
// whose fingers take time); they run what is due now. Animations and
// transitions finish with `advance` or `runUntilIdle`. A command that
// cannot be done throws DriverError. Main thread only.
class Driver {
public:
    explicit Driver(std::shared_ptr<Window> window = nullptr);

    // The windows searched, front first.
    std::vector<std::shared_ptr<Window>> windows() const;

    // ---- finding
    std::shared_ptr<View> findById(const std::string& id) const;
    std::vector<std::shared_ptr<View>> findAllById(const std::string& id) const;
    std::shared_ptr<View> findByText(const std::string& text, TextMatch match = TextMatch::exact) const;
    std::vector<std::shared_ptr<View>> findAllByText(const std::string& text, TextMatch match = TextMatch::exact) const;
    // An accessibility identifier first, else a shown view's exact text;
    // `index` picks among the matches (0: the front-most). Throws when
    // nothing matches.
    std::shared_ptr<View> find(const std::string& textOrId, std::size_t index = 0) const;
    // Views of type T (shown or not), front-most first.
    template <class T>
    std::vector<std::shared_ptr<T>> findAllByType() const {
        std::vector<std::shared_ptr<T>> found;
        walk([&found](const std::shared_ptr<View>& v) {
            if (auto t = std::dynamic_pointer_cast<T>(v)) found.push_back(t);
            return false;
        });
        return found;
    }
    template <class T>
    std::shared_ptr<T> findByType() const {
        auto all = findAllByType<T>();
        return all.empty() ? nullptr : all.front();
    }
    // Every text shown, front to back, as reports show it: a text field's
    // content only as its length (reportedText).
    std::vector<std::string> visibleTexts() const;

    // ---- touches
    // The view a finger at `point` (window coordinates) lands on: the hit of
    // the front-most window that takes a touch there (windowTakingTouchAt),
    // where tapAt and dragAt send it. Null when no window takes it.
    std::shared_ptr<View> viewAt(gfx::Point point) const;
    // Why tap(view) would be refused, "" when it would not: the view is not
    // shown, or the view a finger lands on at its centre (viewAt) is neither
    // the view, nor inside it, nor what holds it, nor (for a text inside a
    // cell or a control) that cell or control. What the explorer lists as a
    // tap on a named view is what this lets through.
    std::string tapRefusal(const std::shared_ptr<View>& view) const;
    // Taps the view's centre. A view that is not shown, or that something
    // else covers at that point, is an error naming what is there instead
    // (tapRefusal).
    void tap(const std::shared_ptr<View>& view);
    void tap(const std::string& textOrId, std::size_t index = 0);
    // A point in window coordinates, in the front-most window that takes a
    // touch there (windowTakingTouchAt).
    void tapAt(gfx::Point point);
    // The view a shown navigation bar made for the item (or its custom
    // view).
    void tapBarButton(const std::shared_ptr<BarButtonItem>& item);
    // The back button of the front-most shown navigation bar.
    void tapBack();
    // A quick flick of 100 points (at 1000 points per second) across the
    // view's centre, or the front window's.
    void swipe(Direction direction, const std::shared_ptr<View>& on = nullptr);
    // A finger from the view's centre moved by (dx, dy) at `velocity` points
    // per second (positive and finite, else std::invalid_argument), then
    // lifted: a pan reads that velocity.
    void drag(const std::shared_ptr<View>& view, double dx, double dy, double velocity = 500);
    void dragAt(gfx::Point from, double dx, double dy, double velocity = 500);

    // ---- keyboard and text (into the first responder)
    void type(const std::string& text);
    void paste(const std::string& text);
    void deleteBackward(int times = 1);
    void clearText();
    void showKeyboard();
    void hideKeyboard();

    // ---- device
    void rotate(DeviceOrientation orientation);
    void setStyle(UserInterfaceStyle style);

    // ---- time
    void advance(double seconds);
    // Runs until nothing is queued or pending, at most `limit` seconds of
    // clock time; false when something kept going (a repeating timer).
    bool runUntilIdle(double limit = 60);

    // ---- what is on screen
    // The front-most view (in a window, not hidden) on whose layer, or a
    // plain sublayer of it, an animation that has an end is running or
    // waiting for its delay: what a person sees there still moves, and a
    // picture or an audit of it shows a moment nobody stops at. Animations
    // that repeat forever (a spinner) are the screen at rest. Null when
    // nothing moves.
    std::shared_ptr<View> movingView() const;
    // Each window (back to front) with its controllers and views, one per
    // line, indented by depth: a view's class, frame, identifier, text (a
    // field's content as its length) and
    // flags, and the controller that owns it with its appearance state.
    // Holds no addresses, so the same screen gives the same text.
    std::string dump() const;
    // Draws the windows (back to front) as the screen shows them into a PNG
    // at `scale` pixels per point (the device's when 0). Throws gfx::Error
    // when the file cannot be written.
    void snapshot(const std::string& path, double scale = 0) const;

private:
    // Visits views front-most first until `visit` returns true.
    void walk(const std::function<bool(const std::shared_ptr<View>&)>& visit) const;
    std::shared_ptr<Window> frontWindow() const;
    // The front-most window whose hit test takes a touch at `point` (a
    // window that takes no touches there, like an overlay of toasts, lets it
    // through to the one below); the front window when none does.
    std::shared_ptr<Window> windowTakingTouchAt(gfx::Point point) const;
    gfx::Point centerInWindow(const View& view) const;
    std::string describeScreen() const;

    std::weak_ptr<Window> window_;
    bool fixedWindow_ = false;
};

}  // namespace ui::testing
