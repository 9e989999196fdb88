#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dispatch/Cancellable.h"
#include "foundation/Value.h"
#include "gfx/Geometry.h"

namespace ui {

class Responder;
class TextInput;
class Window;
class KeyboardRx;  // ui/KeyboardRx.h

// The simulated on-screen keyboard: one for the whole screen.
//
// It shows when a responder that takes key input (a TextInput: text fields,
// text views) becomes first responder in any window, and hides when that
// responder resigns (endEditing included) and nothing else that takes keys
// follows it. Switching from one text input to another keeps it up and says
// nothing. Tests and the test driver can show and hide it by command.
//
// It is the height of the device profile's keyboard for the orientation
// (much lower held sideways), as wide as the screen in the current
// orientation, and sits on the bottom edge of the screen.
// Every change of its frame posts, through the default notification centre
// with no sender, in this order:
//   showing: keyboardWillChangeFrame, keyboardWillShow, then 0.25 s later on
//            the main queue's clock keyboardDidChangeFrame, keyboardDidShow;
//   hiding:  keyboardWillChangeFrame, keyboardWillHide, then 0.25 s later
//            keyboardDidChangeFrame, keyboardDidHide;
//   a new profile or orientation while up: the showing sequence again with
//            the new frame, once the windows have followed the device (a
//            phone tells of the keyboard's new frame as the interface
//            turns, after the device orientation notification).
// A change that interrupts another before its "did" pair drops that pair.
// User info: begin and end frame (screen coordinates; off screen it lies just
// below the bottom edge), the animation duration 0.25 and curve 7, and
// "is local" true. `isVisible`, `frame` and `visibleHeight` take their new
// values before the "will" notifications go out.
//
// Typing goes to the first responder it serves, through TextInput, one
// character (grapheme cluster) at a time as a person types.
//
// Started by EventDispatcher::install() (or any use of `shared()`). Main
// thread only.
class Keyboard {
public:
    // Notification names (the platform's).
    static constexpr const char* willShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* didShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* willHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* didHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* willChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
    static constexpr const char* didChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
    // User info keys. Frames are rectangles (see rectValue).
    static constexpr const char* frameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* frameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* animationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* animationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
    static constexpr const char* isLocalUserInfoKey = "UIKeyboardIsLocalUserInfoKey";

    static constexpr double animationDuration = 0.25;
    static constexpr int animationCurve = 7;

    static Keyboard& shared();

    // A rectangle in user info: a dictionary of "x", "y", "width" and
    // "height" (reals).
    static foundation::Value rectValue(const gfx::Rect& rect);
    // The rectangle under `key`, or nothing when it is missing or not a
    // rectangle of finite numbers.
    static std::optional<gfx::Rect> rect(const foundation::Value::Dictionary& userInfo, std::string_view key);

    bool isVisible() const { return visible_; }
    // In screen coordinates.
    gfx::Rect frame() const;
    // How much of the screen it covers from the bottom: its height while up,
    // 0 while hidden.
    double visibleHeight() const;
    // The responder it types into (a TextInput), if any.
    std::shared_ptr<Responder> inputResponder() const { return input_.lock(); }

    // ---- commands (tests, the test driver)
    // Up, even with nothing to type into.
    void show();
    // Down; the text input it served resigns (forced), as a tap on the
    // keyboard's dismiss key would do.
    void hide();

    // ---- typing; each returns false when no text input is being served
    // (nothing happens then).
    // One insertText per character; "\n" is the return key.
    bool type(std::string_view text);
    // One insertText-like paste of the whole text.
    bool paste(std::string_view text);
    // The delete key, `times` times (negative counts as 0).
    bool deleteBackward(int times = 1);
    // Everything at once, as select-all and delete would.
    bool clear();

    // Streams of the keyboard (ui/KeyboardRx.h).
    KeyboardRx rx() const;

    // Back to hidden with nothing served, pending notifications dropped and
    // nothing posted. Tests call it between cases.
    void reset();

private:
    Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void firstResponderChanged(const std::shared_ptr<Responder>& previous, const std::shared_ptr<Responder>& current);
    void deviceChanged();
    // Moves to `visible` with a fresh frame and posts the sequence.
    void transition(bool visible);
    gfx::Rect frameFor(bool visible) const;

    bool visible_ = false;
    gfx::Rect frame_;
    std::weak_ptr<Responder> input_;
    // True from a text input's arrival until it left: an expired input_
    // then still means the keyboard was up for it.
    bool serving_ = false;
    dispatch::Cancellable pendingDid_;
};

}  // namespace ui
