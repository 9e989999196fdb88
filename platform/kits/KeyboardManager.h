#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "gfx/Geometry.h"

namespace ui {
class View;
class ScrollView;
class Responder;
}  // namespace ui

namespace kits {

// Keeps the text input that has the keyboard above it, for the whole
// process, while switched on.
//
// It follows the keyboard's frame changes (ui::Keyboard's will-change-frame
// notification) and first-responder changes in any window. When the
// keyboard would cover the first responder, it moves the content up by the
// part covered, animated over the keyboard's duration:
//  - inside a scroll view, the nearest enclosing one scrolls from where its
//    content is (a drag may have moved it): up as far as the responder is
//    covered, else back towards where it was before the keyboard as far as
//    the responder stays between the top of what shows and the keyboard;
//    its bottom content inset grows by the part
//    of the scroll view the keyboard covers, whenever the keyboard covers
//    some, the responder covered or not, so that what lies under the
//    keyboard can be scrolled into sight;
//  - otherwise the window's root view (the window's subview that holds the
//    responder) moves up, through a translation added to its transform, so
//    that a layout pass does not undo it.
// A responder that is not covered moves nothing. When the keyboard hides or
// the responder goes, a moved root view goes back to where it was, animated
// the same way, and a scrolled one gets its inset back and keeps its content
// where it is, as far as the range without the keyboard allows, so that the
// field just typed in stays in sight; switched off, the manager puts both
// back where they were. Moving to another field while the keyboard stays up
// adjusts for that field. A scroll view still moving after a drag is stopped
// where it would rest before it is adjusted.
//
// The switch may be set from any thread (the change takes effect on the main
// queue); everything else runs on the main thread. Off by default.
class KeyboardManager {
public:
    static KeyboardManager& shared();

    bool enable() const { return enabled_.load(); }
    void setEnable(bool enable);

    // Points kept clear between the responder's bottom and the keyboard's
    // top (0 by default): room for a button that rides on the keyboard, so
    // that the responder shows above it too. May be set from any thread,
    // like the switch.
    double keyboardDistance() const { return distance_.load(); }
    void setKeyboardDistance(double distance) { distance_.store(distance); }

    // Views kept in sight above the keyboard, and the keyboard distance,
    // together with `responder` (or the field it holds) while it has the
    // keyboard, such as the description under a field: the content moves up
    // far enough for the shown ones too. Held weakly; replaces what was
    // given for that responder before.
    void keepAboveKeyboard(const std::shared_ptr<ui::View>& responder,
                           std::vector<std::weak_ptr<ui::View>> companions);

    // Points the content is moved up by now (0 when nothing is moved).
    double shift() const;
    // The view it moved (the root view or the scroll view), if any.
    std::shared_ptr<ui::View> adjustedView() const;

    // Puts everything back at once and forgets it, switch off. Tests call it
    // between cases.
    void reset();

private:
    KeyboardManager();
    KeyboardManager(const KeyboardManager&) = delete;
    KeyboardManager& operator=(const KeyboardManager&) = delete;

    // Brings the adjustment in line with the keyboard and the first
    // responder, animated over `duration` seconds.
    void update(double duration);
    // The scroll view's part of update(): `target` and `keyboardTop` in
    // window coordinates.
    void adjustScroll(const std::shared_ptr<ui::ScrollView>& scroll, const gfx::Rect& target, double keyboardTop,
                      double duration);
    // Where a scrolled view's content goes when the adjustment ends.
    enum class RestoreOffset { original, keepInRange };
    void restore(double duration, RestoreOffset offset = RestoreOffset::original);

    std::atomic<double> distance_{0};

    struct Adjustment {
        std::weak_ptr<ui::View> view;
        bool isScroll = false;
        double shift = 0;
        // What was there before the first move.
        gfx::AffineTransform originalTransform;
        gfx::Point originalOffset;
        gfx::EdgeInsets originalInset;
    };

    std::atomic<bool> enabled_{false};
    std::optional<Adjustment> adjustment_;
    std::vector<std::pair<std::weak_ptr<ui::View>, std::vector<std::weak_ptr<ui::View>>>> companions_;
    foundation::NotificationCenter::Observer keyboardObserver_;
};

}  // namespace kits
