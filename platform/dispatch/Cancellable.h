#pragma once

#include <atomic>
#include <memory>

namespace dispatch {

// Handle to scheduled work. Cancelling is thread-safe and idempotent; work
// that already started runs to its end.
class Cancellable {
public:
    Cancellable() = default;
    explicit Cancellable(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}

    void cancel() const {
        if (flag_) flag_->store(true);
    }
    bool isCancelled() const { return flag_ && flag_->load(); }
    bool isValid() const { return flag_ != nullptr; }

    static Cancellable make() { return Cancellable(std::make_shared<std::atomic<bool>>(false)); }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

}  // namespace dispatch
