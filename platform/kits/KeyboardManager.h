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
// the same way, and a scrolled one gets back the insets it had before the
// keyboard and its content goes back to where it was before the keyboard,
// so that a form left by its field rests as it was found (one whose content
// fits, at its top). Two exceptions, both kept within the range the scroll
// view has without the keyboard: content the person dragged while the
// keyboard was up stays where they dragged it (a finger down on the scroll
// view when the keyboard goes may be the start of such a drag: the content
// waits for it to lift, or to drag); and where the field just edited would
// then lie under a view in front of the scroll view (a bottom button, a
// bar) or beyond what it shows, the content goes back only as far as that
// field stays in sight. The form comes to rest on the main queue's next
// turn, once the screen has laid itself out without the keyboard (a bottom
// button back down from it). Switched off, the manager puts both back where
// they were. Moving to another field while the keyboard stays up adjusts for
// that field. A scroll view still moving after a drag is stopped where it
// would rest before it is adjusted.
//
// While the keyboard is up, one rule keeps the field being typed in where
// the person can see it, on every form alike. A drag moves the content
// within the range the keyboard's inset gives, and that range ends where
// the content's end (the bottom of what the scroll view holds) meets the
// keyboard's top less the keyboard distance: never further, whatever
// height the content claims beyond its views. When the content comes to
// rest after a drag (its fling and bounce done), when the layout under the
// field changes (a longer text in another language, a row shown or
// hidden), and when a character is typed, a field left under the keyboard
// or what rides on it, or above what the scroll view shows, is brought
// back by just as much as it takes; one still in sight stays where the
// person put it. Content dragged and left when the keyboard goes comes to
// rest within the range it had without the keyboard, even where the
// screen's content claims more height for a moment while it lays itself
// out again.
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

    // Whether `field`, inside `scroll`, would be out of sight with the
    // content at `offsetY` (everything else where it is now): under a view
    // painted in front of the scroll view in its window that shows
    // something or takes touches (a bottom button, a bar, a blur), or beyond
    // what the scroll view shows. A view in front that covers the whole
    // scroll view (a dim view, a screen pushed over it) is a screen of its
    // own: it and what lies in front of it do not count. Main thread only.
    static bool isOutOfSight(const ui::ScrollView& scroll, const ui::View& field, double offsetY);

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
    // How update() moves a scroll view's content: placing the field the
    // keyboard came for (from where the content is, back towards where it
    // was as far as the field stays in sight), or only bringing the field
    // back into sight when it left it (after a drag, a layout change, a
    // typed character).
    enum class Placement { place, keepInSight };
    void update(double duration, Placement placement);
    // The scroll view's part of update() for `field`: `target` (the field
    // and its companions) and `keyboardTop` in window coordinates.
    void adjustScroll(const std::shared_ptr<ui::ScrollView>& scroll, const std::shared_ptr<ui::View>& field,
                      const gfx::Rect& target, double keyboardTop, double duration, Placement placement);
    // The bottom inset that gives a scroll view the range it has while the
    // keyboard shows: the part the keyboard covers, but not past where the
    // content's end meets `keyboardTop`, and never less than the range it
    // had without the keyboard, nor less than `atLeast` (an offset the
    // field needs).
    struct Adjustment;
    static gfx::EdgeInsets keyboardInset(const ui::ScrollView& scroll, const Adjustment& adjustment,
                                         double keyboardTop, double atLeast);
    // A drag of the adjusted scroll view ended: once its fling or bounce is
    // over, the field comes back into sight if it left it.
    void dragEnded();
    // Brings the field back into sight on the next turn, once.
    void keepInSightSoon();
    // Gives the adjusted scroll view the range the keyboard gives, as its
    // content now claims it, leaving the content where it is.
    void fitRange();
    // Where a scrolled view's content goes when the adjustment ends: where
    // it was before the keyboard (the switch going off), or where it rests
    // by the rules above.
    enum class RestoreOffset { original, atRest };
    void restore(double duration, RestoreOffset offset = RestoreOffset::atRest);
    // The offset a scroll view left by the keyboard rests at (before the
    // range is applied).
    static gfx::Point restingOffset(const ui::ScrollView& scroll, const Adjustment& adjustment);
    // Gives the adjusted view back what it had, with its content where
    // `offset` says.
    void putBack(const Adjustment& adjustment, double duration, RestoreOffset offset);
    // The interface is about to turn: a lifted root view is put down at
    // once, so that the window lays it out for the new size where it
    // stands, and lifted again on the next turn as far as the field then
    // needs (the keyboard's new frame, told once the interface has turned,
    // does so first).
    void interfaceWillTurn();
    // Puts the scroll view the keyboard left back at rest, once the screen
    // has laid itself out without the keyboard; while a finger is down on
    // it, the content waits until the finger lifts (then rests) or drags
    // (then stays where the drag takes it).
    void awaitFinger(double duration);

    std::atomic<double> distance_{0};

    struct Adjustment {
        std::weak_ptr<ui::View> view;
        bool isScroll = false;
        double shift = 0;
        // What was there before the first move.
        gfx::AffineTransform originalTransform;
        gfx::Point originalOffset;
        gfx::EdgeInsets originalInset;
        // The end of the range the scroll view had without the keyboard.
        double originalMaximum = 0;
        // The responder it last adjusted for.
        std::weak_ptr<ui::View> field;
        // Set by the scroll view's pan recogniser when a drag begins; the
        // recogniser's target lives as long as this.
        std::shared_ptr<bool> dragged = std::make_shared<bool>(false);
    };

    std::atomic<bool> enabled_{false};
    std::optional<Adjustment> adjustment_;
    // A scroll view the keyboard left, until it rests: on the next turn,
    // or once a finger down on it lifts or drags.
    std::optional<Adjustment> awaiting_;
    std::vector<std::pair<std::weak_ptr<ui::View>, std::vector<std::weak_ptr<ui::View>>>> companions_;
    // A check that the field is in sight is on the main queue already.
    bool keepInSightPosted_ = false;
    foundation::NotificationCenter::Observer keyboardObserver_;
    foundation::NotificationCenter::Observer orientationObserver_;
    foundation::NotificationCenter::Observer textFieldObserver_;
    foundation::NotificationCenter::Observer textViewObserver_;
};

}  // namespace kits
