#pragma once

#include <atomic>
#include <cstdint>

namespace rx::detail {

// The recursive lock a subject holds while it delivers, in one word: the
// holder's tag (the address of a thread-local, aligned so that its low bits
// are free) and three flags other threads may raise while it is held.
//
// Taking it when nobody holds it is one compare-and-swap; the holder's
// outermost release is another, from its tag back to zero, which fails when
// a flag was raised meanwhile. The holder then does what the flags ask while
// still holding the lock (wake sleepers, drop observers that left, free the
// subject), and the successful release is the last time it touches the
// subject. That is what lets a subject be freed by the thread that drops its
// last owner (see SubjectCore::release) without every delivery holding a
// reference of its own.
//
// A nested take by the holder's own thread changes nothing: the caller is
// told it is nested and must not release.
//
// Another thread that finds it held spins briefly (deliveries are usually
// short), then raises `kWaiters` and sleeps on a futex; the holder wakes the
// sleepers before it lets go. A sleeper that raised the flag just after the
// holder woke the others makes the release fail, so it is woken too; sleeps
// are bounded (a millisecond) all the same.
class DeliveryLock {
public:
    static constexpr std::uintptr_t kWaiters = 1;   // someone sleeps until release
    static constexpr std::uintptr_t kDirty = 2;     // an observer left during the hold
    static constexpr std::uintptr_t kOrphaned = 4;  // the last owner went during the hold
    static constexpr std::uintptr_t kFlags = 7;

    DeliveryLock() = default;
    DeliveryLock(const DeliveryLock&) = delete;
    DeliveryLock& operator=(const DeliveryLock&) = delete;

    // The calling thread's tag.
    [[gnu::always_inline]] static std::uintptr_t threadTag() {
        alignas(8) static thread_local char tag;
        return reinterpret_cast<std::uintptr_t>(&tag);
    }

    // Takes the lock for `self` (the calling thread's tag), waiting if
    // another thread holds it. False when this thread already held it.
    [[gnu::always_inline]] bool enter(std::uintptr_t self) {
        std::uintptr_t word = 0;
        if (word_.compare_exchange_strong(word, self, std::memory_order_acquire, std::memory_order_relaxed))
            [[likely]] {
            return true;
        }
        if ((word & ~kFlags) == self) return false;  // only this thread can have stored its own tag
        enterContended(self);
        return true;
    }

    // Takes the lock only if nobody holds it.
    bool tryEnter(std::uintptr_t self) {
        std::uintptr_t word = 0;
        return word_.compare_exchange_strong(word, self, std::memory_order_acquire, std::memory_order_relaxed);
    }

    // The outermost release when no flag is up; false (the lock still
    // held) otherwise.
    [[gnu::always_inline]] bool tryRelease(std::uintptr_t self) {
        std::uintptr_t expected = self;
        return word_.compare_exchange_strong(expected, 0, std::memory_order_release, std::memory_order_relaxed);
    }

    // The flags raised so far, cleared; only for the holder.
    std::uintptr_t takeFlags() { return word_.fetch_and(~kFlags, std::memory_order_acq_rel) & kFlags; }

    // Raises `flag` for the holder's own way out; only for the holder.
    void raise(std::uintptr_t flag) { word_.fetch_or(flag, std::memory_order_relaxed); }

    // Raises `flag` if any thread holds the lock: true when it did (the
    // holder will see it before it lets go), false when the lock is free.
    bool raiseIfHeld(std::uintptr_t flag);

    // Wakes the sleepers; only for the holder, after taking `kWaiters`.
    void wakeAll();

private:
    void enterContended(std::uintptr_t self);

    std::atomic<std::uintptr_t> word_{0};  // holder's tag | flags, 0 when free
    std::atomic<int> wakeups_{0};          // the futex word, bumped by each wake
};

}  // namespace rx::detail
