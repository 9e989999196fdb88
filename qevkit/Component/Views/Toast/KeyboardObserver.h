#pragma once

#include <atomic>

namespace qev {

// Whether the keyboard is up, from the keyboard's will-show and did-hide
// notifications. There is no application hook to start it on the first
// event here, so it starts explicitly: the notification manager and the
// toast window touch `shared()` before the toast window exists, so its
// handlers run before the window's for the same notification.
//
// One per process, made on first use, never destroyed.
class KeyboardObserver {
public:
    static KeyboardObserver& shared();

    bool didKeyboardShow() const { return didKeyboardShow_; }

private:
    KeyboardObserver();
    std::atomic<bool> didKeyboardShow_{false};
};

}  // namespace qev
