#include "rx/DeliveryLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>
#include <thread>

namespace rx::detail {

bool DeliveryLock::raiseIfHeld(std::uintptr_t flag) {
    std::uintptr_t word = word_.load(std::memory_order_acquire);
    while (word != 0) {
        if (word_.compare_exchange_weak(word, word | flag, std::memory_order_acq_rel, std::memory_order_acquire))
            return true;
    }
    return false;
}

void DeliveryLock::wakeAll() {
    wakeups_.fetch_add(1, std::memory_order_seq_cst);
    syscall(SYS_futex, reinterpret_cast<int*>(&wakeups_), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void DeliveryLock::enterContended(std::uintptr_t self) {
    constexpr int kSpins = 64;
    for (int attempt = 0;; ++attempt) {
        std::uintptr_t word = word_.load(std::memory_order_relaxed);
        if (word == 0) {
            if (word_.compare_exchange_weak(word, self, std::memory_order_acquire, std::memory_order_relaxed)) return;
            continue;
        }
        if (attempt < kSpins) {
            if (attempt % 16 == 15) std::this_thread::yield();
            continue;
        }
        const int seen = wakeups_.load(std::memory_order_seq_cst);
        // The flag is raised on the word as it was seen (read after the
        // wake count): if the holder let go or woke the sleepers meanwhile,
        // the exchange fails and the loop looks again.
        word = word_.load(std::memory_order_seq_cst);
        if (word != 0 &&
            word_.compare_exchange_strong(word, word | kWaiters, std::memory_order_seq_cst, std::memory_order_relaxed)) {
            const timespec bound{0, 1000000};
            syscall(SYS_futex, reinterpret_cast<int*>(&wakeups_), FUTEX_WAIT_PRIVATE, seen, &bound, nullptr, 0);
        }
    }
}

}  // namespace rx::detail
