#pragma once

#include <memory>
#include <string>

#include "rx/Observable.h"
#include "web/UserContentController.h"

namespace qev {

// The content controller's reactive wrappers. Holds the controller weakly.
class UserContentControllerReactive {
public:
    explicit UserContentControllerReactive(const std::shared_ptr<web::UserContentController>& controller)
        : controller_(controller) {}

    // Every message posted to `name` while subscribed. Subscriptions to one
    // name share a single registered handler, removed when the last of them
    // is disposed, so one disposal never silences another subscription.
    // Fails with std::invalid_argument when `name` is taken by a handler
    // registered elsewhere; stays silent if the controller is gone. Never
    // completes by itself. Main thread only.
    ::rx::Observable<web::ScriptMessage> scriptMessage(std::string name) const;

private:
    std::weak_ptr<web::UserContentController> controller_;
};

inline UserContentControllerReactive userContentControllerRx(
    const std::shared_ptr<web::UserContentController>& controller) {
    return UserContentControllerReactive(controller);
}

}  // namespace qev
