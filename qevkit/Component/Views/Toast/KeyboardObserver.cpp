/*
 * Keeps one flag that turns on as the keyboard begins to show and off after it has fully gone, so
 * both slides count as up. The handlers capture `this` and stay registered, which is why the
 * instance is leaked.
 */
#include "Component/Views/Toast/KeyboardObserver.h"

#include "foundation/NotificationCenter.h"
#include "ui/Keyboard.h"

namespace qev {

KeyboardObserver& KeyboardObserver::shared() {
    static KeyboardObserver* observer = new KeyboardObserver();
    return *observer;
}

KeyboardObserver::KeyboardObserver() {
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.addObserver(ui::Keyboard::willShowNotification,
                       [this](const foundation::Notification&) { didKeyboardShow_ = true; });
    center.addObserver(ui::Keyboard::didHideNotification,
                       [this](const foundation::Notification&) { didKeyboardShow_ = false; });
}

}  // namespace qev
