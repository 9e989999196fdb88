#pragma once

#include <atomic>
#include <cstdint>

namespace rx::detail {

// The recursive lock a subject holds while it delivers. Taking it when
// nobody holds it is one compare-and-swap, and releasing it a plain store,
// so an uncontended delivery (the usual case: values fed on the main
// thread) costs one locked instruction and a few plain ones, about half a
// recursive pthread mutex's time.
//
// Another thread that finds it held spins briefly (deliveries are usually
// short), then sleeps on a futex; a release that sees a sleeper counted
// wakes one. The release does not fence, so it can miss a sleeper that is
// counting itself at that very moment: sleeps are therefore bounded (a
// millisecond), after which the sleeper looks again. Mutual exclusion does
// not depend on any of this; only the compare-and-swap hands the lock over.
//
// The holder is told apart by the address of a thread-local byte, which no
// two live threads share.
class DeliveryLock {
public:
    DeliveryLock() = default;
    DeliveryLock(const DeliveryLock&) = delete;
    DeliveryLock& operator=(const DeliveryLock&) = delete;

    void lock() {
        const std::uintptr_t self = threadTag();
        std::uintptr_t holder = 0;
        if (owner_.compare_exchange_strong(holder, self, std::memory_order_acquire, std::memory_order_relaxed)) {
            holds_ = 1;
        } else if (holder == self) {
            ++holds_;  // nested: only this thread can have stored its own tag
        } else {
            lockContended(self);
            holds_ = 1;
        }
    }

    bool try_lock() {
        const std::uintptr_t self = threadTag();
        std::uintptr_t holder = 0;
        if (owner_.compare_exchange_strong(holder, self, std::memory_order_acquire, std::memory_order_relaxed)) {
            holds_ = 1;
            return true;
        }
        if (holder == self) {
            ++holds_;
            return true;
        }
        return false;
    }

    // How many times the calling thread holds the lock; only meaningful to
    // the holder.
    int holds() const { return holds_; }

    void unlock() {
        if (--holds_ > 0) return;
        owner_.store(0, std::memory_order_release);
        if (waiters_.load(std::memory_order_relaxed) != 0) wakeOne();
    }

private:
    static std::uintptr_t threadTag() {
        static thread_local char tag;
        return reinterpret_cast<std::uintptr_t>(&tag);
    }

    void wakeOne();
    void lockContended(std::uintptr_t self);

    std::atomic<std::uintptr_t> owner_{0};  // the holder's tag, 0 when free
    int holds_ = 0;                         // nesting depth; only the holder touches it
    std::atomic<int> waiters_{0};
    std::atomic<int> wakeups_{0};  // the futex word, bumped by a release that wakes a sleeper
};

}  // namespace rx::detail
