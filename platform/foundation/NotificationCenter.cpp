/*
 * Delivers notifications to registered handlers, synchronously on the posting thread and in the
 * order they were added. The lock covers only the list of registrations: post() copies the
 * matching ones under it and calls them after letting go, so a handler may add, remove or post
 * itself. Shared ownership keeps a registration alive for a posting that still holds it.
 */
#include "foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace foundation {

namespace {

// Shared by all centers, so an observer of one never matches a registration in another.
std::atomic<std::uint64_t> notificationNextObserverId{1};

bool notificationSameObject(const std::weak_ptr<const void>& wanted, const std::shared_ptr<const void>& posted) {
    // Ownership, not address: a new object at a dead one's address is not it.
    return posted && !wanted.owner_before(posted) && !posted.owner_before(wanted);
}

}  // namespace

struct NotificationCenter::Registration {
    std::uint64_t id;
    std::optional<std::string> name;
    // Kept apart from `object`, because the weak pointer alone could not tell "any object" from a
    // wanted object that has died. Once that object is gone, the registration matches nothing.
    bool filtersObject;
    std::weak_ptr<const void> object;
    Handler handler;
    // Atomic because post() reads it without the lock.
    std::atomic<bool> removed{false};
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::Observer NotificationCenter::addObserver(std::optional<std::string> name,
                                                             std::shared_ptr<const void> object, Handler handler) {
    auto registration = std::make_shared<Registration>();
    registration->id = notificationNextObserverId.fetch_add(1);
    registration->name = std::move(name);
    registration->filtersObject = object != nullptr;
    registration->object = object;
    registration->handler = std::move(handler);
    std::lock_guard lock(mutex_);
    registrations_.push_back(registration);
    return Observer(registration->id);
}

void NotificationCenter::removeObserver(const Observer& observer) {
    std::shared_ptr<Registration> removed;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(registrations_.begin(), registrations_.end(),
                               [&](const auto& r) { return r->id == observer.id_; });
        if (it == registrations_.end()) return;
        removed = *it;
        removed->removed = true;
        registrations_.erase(it);
    }
    // The handler (and what it captured) is released here, outside the lock,
    // or by the posting that still holds it.
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(mutex_);
        for (const auto& r : registrations_) {
            if (r->name && *r->name != notification.name) continue;
            if (r->filtersObject && !notificationSameObject(r->object, notification.object)) continue;
            // Observers added from here on do not get this notification.
            targets.push_back(r);
        }
    }
    for (const auto& r : targets) {
        // If the first handler removes the second observer, the second is skipped although it was
        // already copied. A handler already running on another thread is not waited for.
        if (r->removed) continue;
        r->handler(notification);
    }
}

void NotificationCenter::post(std::string name, std::shared_ptr<const void> object, Value::Dictionary userInfo) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(mutex_);
    return registrations_.size();
}

}  // namespace foundation
