/*
 * Keeps one on-screen keyboard in step with the first responder and the device, and passes typing
 * commands to the text input being served. Showing, hiding and resizing while up go through
 * transition(), which updates the state, posts the "will" pair and schedules the "did" pair on the
 * main queue. The served responder is held weakly, so typing looks it up afresh and does nothing
 * once it is gone.
 */
#include "ui/Keyboard.h"

#include <algorithm>
#include <cmath>

#include "dispatch/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "ui/Device.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace ui {

namespace {

foundation::Value::Dictionary keyboardUserInfo(const gfx::Rect& begin, const gfx::Rect& end) {
    foundation::Value::Dictionary info;
    info[Keyboard::frameBeginUserInfoKey] = Keyboard::rectValue(begin);
    info[Keyboard::frameEndUserInfoKey] = Keyboard::rectValue(end);
    info[Keyboard::animationDurationUserInfoKey] = Keyboard::animationDuration;
    info[Keyboard::animationCurveUserInfoKey] = Keyboard::animationCurve;
    info[Keyboard::isLocalUserInfoKey] = true;
    return info;
}

void keyboardPost(const char* name, const foundation::Value::Dictionary& info) {
    foundation::NotificationCenter::defaultCenter().post(name, nullptr, info);
}

// The responder the keyboard types into, as a TextInput, with the owner kept
// alive for the call.
struct KeyboardTarget {
    std::shared_ptr<Responder> owner;
    TextInput* input = nullptr;
};

// A null responder, or one that is no TextInput, gives a null `input`, because dynamic_cast
// returns null for both. `input` points into the object `owner` holds, so use it only while the
// returned target lives.
KeyboardTarget keyboardTarget(const std::shared_ptr<Responder>& responder) {
    KeyboardTarget target;
    target.input = dynamic_cast<TextInput*>(responder.get());
    if (target.input) target.owner = responder;
    return target;
}

}  // namespace

Keyboard& Keyboard::shared() {
    // Created on first use and never deleted, so the observers the constructor registers with
    // `this` cannot outlive it.
    static auto* keyboard = new Keyboard();
    return *keyboard;
}

Keyboard::Keyboard() {
    frame_ = frameFor(false);
    Window::addFirstResponderObserver(
        [this](Window&, const std::shared_ptr<Responder>& previous, const std::shared_ptr<Responder>& current) {
            firstResponderChanged(previous, current);
        });
    // Once the windows have turned: what hears of the new frame measures
    // the screen it will cover.
    Device::current().addObserver([this](const DeviceProfile&, const DeviceProfile&) { deviceChanged(); }, true);
}

foundation::Value Keyboard::rectValue(const gfx::Rect& rect) {
    foundation::Value::Dictionary d;
    d["x"] = rect.origin.x;
    d["y"] = rect.origin.y;
    d["width"] = rect.size.width;
    d["height"] = rect.size.height;
    return foundation::Value(std::move(d));
}

std::optional<gfx::Rect> Keyboard::rect(const foundation::Value::Dictionary& userInfo, std::string_view key) {
    auto it = userInfo.find(key);
    if (it == userInfo.end()) return std::nullopt;
    const auto* d = it->second.dictionaryValue();
    if (!d) return std::nullopt;
    double v[4];
    const char* names[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        auto f = d->find(names[i]);
        auto n = f == d->end() ? std::nullopt : f->second.numberValue();
        // One missing, non-numeric, NaN or infinite field makes the whole rectangle nothing; no
        // default is filled in.
        if (!n || !std::isfinite(*n)) return std::nullopt;
        v[i] = *n;
    }
    return gfx::Rect(v[0], v[1], v[2], v[3]);
}

gfx::Rect Keyboard::frameFor(bool visible) const {
    const auto& profile = Device::current().profile();
    gfx::Size screen = profile.orientedScreenSize();
    double height = std::max(0.0, profile.orientedKeyboardHeight());
    // The size is the same up or down and only y moves: on a screen 800 high with a keyboard of
    // 300, y is 500 when visible and 800 when hidden.
    return {0, visible ? screen.height - height : screen.height, screen.width, height};
}

gfx::Rect Keyboard::frame() const {
    return frame_;
}

double Keyboard::visibleHeight() const {
    if (!visible_) return 0;
    double screenHeight = Device::current().profile().orientedScreenSize().height;
    // The screen is measured now, but frame_ dates from the last change. The clamp keeps the
    // result from going negative when the screen has just become shorter.
    return std::max(0.0, screenHeight - frame_.minY());
}

void Keyboard::transition(bool visible) {
    // Must come first, or the "did" pair of the interrupted change would still arrive after the
    // new "will" pair.
    pendingDid_.cancel();
    // From hidden, the movement starts just below the current screen; from visible, at the frame
    // last set, so a rotation reports both the old and the new frame.
    gfx::Rect begin = visible_ ? frame_ : frameFor(false);
    visible_ = visible;
    frame_ = frameFor(visible);
    auto info = keyboardUserInfo(begin, frame_);
    keyboardPost(willChangeFrameNotification, info);
    keyboardPost(visible ? willShowNotification : willHideNotification, info);
    // `info` and `visible` are captured by value, so the "did" pair repeats the frames of its own
    // "will" pair.
    pendingDid_ = dispatch::MainQueue::shared().asyncAfter(animationDuration, [info, visible] {
        keyboardPost(didChangeFrameNotification, info);
        keyboardPost(visible ? didShowNotification : didHideNotification, info);
    });
}

void Keyboard::firstResponderChanged(const std::shared_ptr<Responder>& previous,
                                     const std::shared_ptr<Responder>& current) {
    if (dynamic_cast<TextInput*>(current.get())) {
        input_ = current;
        serving_ = true;
        if (!visible_) transition(true);
        return;
    }
    // A keyboard raised by show() with nothing to type into stays up while responders that take no
    // keys come and go.
    if (!serving_) return;
    // If the served responder has been destroyed, this is null and the keyboard goes down,
    // whichever responder the change names.
    auto served = input_.lock();
    // Another window's responder changed; the one typed into stays.
    if (served && previous != served) return;
    input_.reset();
    serving_ = false;
    if (visible_) transition(false);
}

void Keyboard::deviceChanged() {
    if (!visible_) {
        frame_ = frameFor(false);
        return;
    }
    // A device change that leaves the keyboard's frame as it was posts nothing.
    if (frameFor(true) != frame_) transition(true);
}

void Keyboard::show() {
    if (!visible_) transition(true);
}

void Keyboard::hide() {
    if (auto served = input_.lock()) {
        if (auto view = std::dynamic_pointer_cast<View>(served)) {
            view->endEditing(true);
        } else {
            served->resignFirstResponder();
        }
    }
    // Whatever the responder did, the keyboard goes down.
    input_.reset();
    serving_ = false;
    // Resigning above may already have lowered the keyboard through firstResponderChanged(); the
    // check avoids posting the hiding sequence twice.
    if (visible_) transition(false);
}

bool Keyboard::type(std::string_view text) {
    if (!keyboardTarget(input_.lock()).input) return false;
    auto bounds = foundation::Text::characterBoundaries(text);
    // Neighbouring boundaries enclose one character: 0, 1, 2 for "ab" give two calls. Adding to
    // `i` rather than subtracting from size() avoids unsigned wrap-around on an empty list.
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        // Each key goes to whatever takes keys now: a return key may have
        // moved editing to another field.
        auto target = keyboardTarget(input_.lock());
        if (!target.input) break;
        target.input->insertText(std::string(text.substr(bounds[i], bounds[i + 1] - bounds[i])));
    }
    return true;
}

bool Keyboard::paste(std::string_view text) {
    auto target = keyboardTarget(input_.lock());
    if (!target.input) return false;
    target.input->paste(std::string(text));
    return true;
}

bool Keyboard::deleteBackward(int times) {
    if (!keyboardTarget(input_.lock()).input) return false;
    // The target is looked up for each press, as in type(). If it disappears midway, the remaining
    // presses are dropped and the result is still true.
    for (int i = 0; i < times; ++i) {
        auto target = keyboardTarget(input_.lock());
        if (!target.input) break;
        target.input->deleteBackward();
    }
    return true;
}

bool Keyboard::clear() {
    auto target = keyboardTarget(input_.lock());
    if (!target.input) return false;
    target.input->clear();
    return true;
}

// The served responder is not asked to resign; it is merely forgotten, and the observers stay
// registered.
void Keyboard::reset() {
    pendingDid_.cancel();
    visible_ = false;
    input_.reset();
    serving_ = false;
    frame_ = frameFor(false);
}

}  // namespace ui
