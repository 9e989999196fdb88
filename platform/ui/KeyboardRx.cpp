/*
 * Turns the keyboard's frame notifications into a stream of covered heights. A subscriber gets the
 * current height first, then one value per usable notification, until disposal removes the
 * observer.
 */
#include "ui/KeyboardRx.h"

#include <algorithm>

#include "foundation/NotificationCenter.h"
#include "rx/Create.h"
#include "rx/DistinctUntilChanged.h"
#include "ui/Device.h"

namespace ui {

KeyboardRx Keyboard::rx() const {
    return KeyboardRx();
}

rx::Driver<double> KeyboardRx::visibleHeight() const {
    auto heights = rx::create<double>([](rx::Observer<double> observer) {
        observer.onNext(Keyboard::shared().visibleHeight());
        auto& center = foundation::NotificationCenter::defaultCenter();
        auto token =
            center.addObserver(Keyboard::willChangeFrameNotification, [observer](const foundation::Notification& note) {
                // On a screen 800 high, an end frame at y 500 gives 300 and one at 800 gives 0. A
                // notification without a valid end frame is skipped.
                auto end = Keyboard::rect(note.userInfo, Keyboard::frameEndUserInfoKey);
                if (!end) return;
                double screen = Device::current().profile().orientedScreenSize().height;
                observer.onNext(std::max(0.0, screen - end->minY()));
            });
        return rx::Disposable::create(
            [token] { foundation::NotificationCenter::defaultCenter().removeObserver(token); });
    });
    return rx::Driver<double>::fromMainQueueStream(heights | rx::distinctUntilChanged());
}

}  // namespace ui
