#pragma once

#include <memory>
#include <optional>
#include <string>

#include "foundation/NotificationCenter.h"
#include "rx/Observable.h"

namespace rx {

// fromNotification(center, name, object): every notification posted to
// `center` with that name (nullopt: any name) from that object (null: any
// sender), delivered on the posting thread. Subscribing registers an
// observer; disposing removes it. Never completes. The centre must outlive
// the subscriptions (the default centre lives for the whole process).
Observable<foundation::Notification> fromNotification(foundation::NotificationCenter& center,
                                                      std::optional<std::string> name,
                                                      std::shared_ptr<const void> object = nullptr);

}  // namespace rx
