#pragma once

#include <atomic>
#include <cstdint>

namespace rx::detail {

// The recursive lock a subject holds while it delivers: the holder's tag
// (the address of a thread-local) in one word, and beside it a word of
// signals for the holder, which any thread may raise at any time.
//
// Taking it when nobody holds it is one compare-and-swap. The holder's
// outermost release reads the signals and, when there are none, stores
// zero: no locked instruction. (Releasing with a compare-and-swap, or
// reading the lock's own word back first, made the chain relay -> map ->
// filter -> subscribe a third slower in wall time.) When there are signals,
// it does what they ask while still holding the lock (free the subject,
// drop the observers that left, wake the sleepers). Either way the release
// is the last time the holder touches the subject, which is what lets the
// subject be freed without every delivery holding a reference to it (see
// SubjectCore::release).
//
// A signal raised by another thread between the holder's read and its
// release is not lost, only late: it stays raised for the next holder's
// release. The thread that raises `kDirty` also tries to take the lock
// itself, so an observer disposed on another thread is normally dropped at
// once; a sleeper that raised `kWaiters` at that moment sleeps out its
// bound (a millisecond) and looks again.
//
// A nested take by the holder's own thread changes nothing: the caller is
// told it is nested and must not release.
//
// Another thread that finds it held spins briefly (deliveries are usually
// short), then raises `kWaiters` and sleeps on a futex; the holder wakes the
// sleepers before it lets go.
class DeliveryLock {
public:
    static constexpr unsigned kWaiters = 1;   // someone sleeps until release
    static constexpr unsigned kDirty = 2;     // an observer left
    static constexpr unsigned kOrphaned = 4;  // the last owner went during this thread's hold

    DeliveryLock() = default;
    DeliveryLock(const DeliveryLock&) = delete;
    DeliveryLock& operator=(const DeliveryLock&) = delete;

    // The calling thread's tag.
    [[gnu::always_inline]] static std::uintptr_t threadTag() {
        static thread_local char tag;
        return reinterpret_cast<std::uintptr_t>(&tag);
    }

    // Takes the lock for `self` (the calling thread's tag), waiting if
    // another thread holds it. False when this thread already held it.
    [[gnu::always_inline]] bool enter(std::uintptr_t self) {
        std::uintptr_t holder = 0;
        if (word_.compare_exchange_strong(holder, self, std::memory_order_acquire, std::memory_order_relaxed))
            [[likely]] {
            return true;
        }
        if (holder == self) return false;  // only this thread can have stored its own tag
        enterContended(self);
        return true;
    }

    // Takes the lock only if nobody holds it.
    bool tryEnter(std::uintptr_t self) {
        std::uintptr_t holder = 0;
        return word_.compare_exchange_strong(holder, self, std::memory_order_acquire, std::memory_order_relaxed);
    }

    // The outermost release, when no signal is up; false (the lock still
    // held) otherwise.
    [[gnu::always_inline]] bool tryRelease() {
        if (signals_.load(std::memory_order_acquire) != 0) return false;
        word_.store(0, std::memory_order_release);
        return true;
    }

    // Raises a signal for the holder (or the next one).
    void signal(unsigned flag) { signals_.fetch_or(flag, std::memory_order_acq_rel); }

    // The signals raised so far, cleared; only for the holder.
    unsigned takeSignals() { return signals_.exchange(0, std::memory_order_acq_rel); }

    // The holder's tag, 0 when free.
    std::uintptr_t holder() const { return word_.load(std::memory_order_acquire); }

    // Wakes the sleepers; only for the holder, after taking `kWaiters`.
    void wakeAll();

private:
    friend void freeOnceLetGo(DeliveryLock& lock, void (*destroy)(void*), void* object);

    void enterContended(std::uintptr_t self);

    std::atomic<std::uintptr_t> word_{0};  // the holder's tag, 0 when free
    std::atomic<unsigned> signals_{0};
    std::atomic<int> wakeups_{0};  // the futex word, bumped by each wake
};

// Runs `destroy(object)` on a thread of its own once `lock` is free. For a
// subject whose last owner went while another thread delivers: nobody can
// take the lock again, and the holder touches nothing after letting go.
void freeOnceLetGo(DeliveryLock& lock, void (*destroy)(void*), void* object);

}  // namespace rx::detail
