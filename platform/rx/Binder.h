#pragma once

#include <functional>
#include <memory>

#include "rx/Observer.h"
#include "rx/Scheduler.h"

namespace rx {

// Applies each value on the main queue (by default): at once when already
// on the main thread with nothing queued before it, otherwise queued. A
// binder made for a target holds it weakly and does nothing once it is
// gone. Errors are reported through the logger; completion is ignored.
// Copies share the binding.
template <class T>
class Binder {
public:
    explicit Binder(std::function<void(const T&)> binding, SchedulerPtr scheduler = MainScheduler::instance())
        : binding_(std::make_shared<const std::function<void(const T&)>>(std::move(binding))),
          scheduler_(std::move(scheduler)) {}

    template <class Target, class F>
    requires std::invocable<F&, Target&, const T&> Binder(const std::shared_ptr<Target>& target, F binding,
                                                          SchedulerPtr scheduler = MainScheduler::instance())
        : Binder(
              [weak = std::weak_ptr<Target>(target), binding = std::move(binding)](const T& value) mutable {
                  if (auto strong = weak.lock()) binding(*strong, value);
              },
              std::move(scheduler)) {}

    void onNext(const T& value) const {
        scheduler_->schedule([binding = binding_, value] { (*binding)(value); });
    }
    void onError(Error error) const { detail::reportUnhandledError(error); }
    void onCompleted() const {}

    Observer<T> asObserver() const {
        auto self = *this;
        return Observer<T>::make([self](const T& v) { self.onNext(v); }, [self](Error e) { self.onError(e); });
    }

private:
    std::shared_ptr<const std::function<void(const T&)>> binding_;
    SchedulerPtr scheduler_;
};

}  // namespace rx
