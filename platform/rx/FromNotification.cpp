/*
 * Ties an observer registration to a subscription: the callback forwards each notification to the
 * subscriber, and a disposable added to it undoes the registration.
 */
#include "rx/FromNotification.h"

namespace rx {

Observable<foundation::Notification> fromNotification(foundation::NotificationCenter& center,
                                                      std::optional<std::string> name,
                                                      std::shared_ptr<const void> object) {
    return Observable<foundation::Notification>(
        [&center, name = std::move(name), object = std::move(object)](const Subscriber<foundation::Notification>& s) {
            // Runs once per subscription, so two subscribers hold two separate registrations.
            const auto registration =
                center.addObserver(name, object, [s](const foundation::Notification& n) { s.onNext(n); });
            s.add(Disposable::create([&center, registration] { center.removeObserver(registration); }));
        });
}

}  // namespace rx
