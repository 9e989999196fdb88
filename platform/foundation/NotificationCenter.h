#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace foundation {

// One posting: a name, the object that posted it (the sender; any shared
// object, compared by identity) and user info.
struct Notification {
    std::string name;
    std::shared_ptr<const void> object;
    Value::Dictionary userInfo;
};

// Posts notifications by name to the observers registered for them.
//
// Delivery is synchronous, on the posting thread, in registration order.
// An observer registered during a posting does not receive it; an observer
// removed during a posting, before its turn, does not receive it either. A
// handler may post (deliveries nest) and may add or remove observers.
// Registration, removal and posting are safe from any thread; after
// removeObserver returns, a delivery already running on another thread may
// still be finishing. An exception thrown by a handler propagates to the
// poster and the remaining observers are skipped for that posting.
//
// The stream form of observation lives in rx; this is the callback form.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    // The handle of one registration; removeObserver takes it back.
    class Observer {
    public:
        Observer() = default;
        bool isValid() const { return id_ != 0; }
        bool operator==(const Observer&) const = default;

    private:
        friend class NotificationCenter;
        explicit Observer(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // `name`: nullopt observes every name. `object`: null observes every
    // sender; otherwise only postings whose object is that very object (held
    // weakly: once it is gone, nothing matches).
    Observer addObserver(std::optional<std::string> name, std::shared_ptr<const void> object, Handler handler);
    Observer addObserver(std::string name, Handler handler) {
        return addObserver(std::optional<std::string>(std::move(name)), nullptr, std::move(handler));
    }
    // Removing twice, or a handle of another centre, does nothing.
    void removeObserver(const Observer& observer);

    void post(const Notification& notification);
    void post(std::string name, std::shared_ptr<const void> object = nullptr, Value::Dictionary userInfo = {});

    std::size_t observerCount() const;

private:
    struct Registration;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Registration>> registrations_;
};

}  // namespace foundation
