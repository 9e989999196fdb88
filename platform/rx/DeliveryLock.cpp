/*
 * The slow paths of the delivery lock: waiting out another thread's hold, waking sleepers, and
 * freeing an object after the last hold. A waiter spins first, then sleeps on the wakeup counter
 * instead of the lock word, so a release with no signal raised needs no system call.
 */
#include "rx/DeliveryLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <thread>

namespace rx::detail {

void DeliveryLock::wakeAll() {
    // Bumped before the wake, so a thread that read the old count but is not asleep yet has its
    // wait refused by the kernel.
    wakeups_.fetch_add(1, std::memory_order_seq_cst);
    syscall(SYS_futex, reinterpret_cast<int*>(&wakeups_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void DeliveryLock::enterContended(std::uintptr_t self) {
    constexpr int kSpins = 64;
    for (int attempt = 0;; ++attempt) {
        std::uintptr_t holder = word_.load(std::memory_order_relaxed);
        if (holder == 0) {
            if (word_.compare_exchange_weak(holder, self, std::memory_order_acquire, std::memory_order_relaxed)) return;
            continue;
        }
        if (attempt < kSpins) {
            if (attempt % 16 == 15) std::this_thread::yield();
            continue;
        }
        // Read before the signal goes up, so a wake that answers the signal makes this count stale
        // and the wait returns at once.
        const int seen = wakeups_.load(std::memory_order_seq_cst);
        signal(kWaiters);
        if (word_.load(std::memory_order_seq_cst) != 0) {
            const timespec bound{0, 1000000};
            syscall(SYS_futex, reinterpret_cast<int*>(&wakeups_), FUTEX_WAIT_PRIVATE, seen, &bound, nullptr, 0);
            // Woken before the holder lets go: spin again before sleeping.
            attempt = 0;
        }
    }
}

namespace {

void waitUntilFree(const std::atomic<std::uintptr_t>& word) {
    // Seeing zero with acquire pairs with the holder's release store, so destruction comes after
    // everything the holder wrote.
    for (int attempt = 0; word.load(std::memory_order_acquire) != 0; ++attempt) {
        if (attempt < 64) {
            std::this_thread::yield();
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
}

}  // namespace

void freeOnceLetGo(DeliveryLock& lock, void (*destroy)(void*), void* object) {
    try {
        std::thread([&lock, destroy, object] {
            waitUntilFree(lock.word_);
            destroy(object);
        }).detach();
    } catch (...) {
        // No thread to be had: wait here.
        waitUntilFree(lock.word_);
        destroy(object);
    }
}

}  // namespace rx::detail
