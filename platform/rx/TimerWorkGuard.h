#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace rx {

// Goes with a timer's work, held by the work's closure: when that work is
// let go of without having run (its queue dropped the fire, or the timer was
// disposed first), the owner is told which of its timers was lost, so that
// it does not wait for a fire that never comes. The owner is held weakly,
// so the pending work does not keep it alive, and must have
// `void timerLost(std::uint64_t number)`.
template <class Owner>
class TimerWorkGuard {
public:
    TimerWorkGuard(std::weak_ptr<Owner> owner, std::uint64_t number) : owner_(std::move(owner)), number_(number) {}
    TimerWorkGuard(const TimerWorkGuard&) = delete;
    TimerWorkGuard& operator=(const TimerWorkGuard&) = delete;
    ~TimerWorkGuard() {
        if (ran_) return;
        if (auto owner = owner_.lock()) owner->timerLost(number_);
    }

    // The work calls this when it runs.
    void ran() { ran_ = true; }

private:
    std::weak_ptr<Owner> owner_;
    std::uint64_t number_;
    bool ran_ = false;
};

}  // namespace rx
