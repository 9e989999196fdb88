#include "rx/DeliveryLock.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <thread>

namespace rx::detail {

void DeliveryLock::wakeOne() {
    wakeups_.fetch_add(1, std::memory_order_seq_cst);
    syscall(SYS_futex, reinterpret_cast<int*>(&wakeups_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

void DeliveryLock::lockContended(std::uintptr_t self) {
    constexpr int kSpins = 64;
    for (int attempt = 0;; ++attempt) {
        std::uintptr_t expected = 0;
        if (owner_.load(std::memory_order_relaxed) == 0 &&
            owner_.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed)) {
            return;
        }
        if (attempt < kSpins) {
            if (attempt % 16 == 15) std::this_thread::yield();
            continue;
        }
        waiters_.fetch_add(1, std::memory_order_seq_cst);
        const int seen = wakeups_.load(std::memory_order_seq_cst);
        if (owner_.load(std::memory_order_seq_cst) != 0) {
            const timespec bound{0, 1000000};
            syscall(SYS_futex, reinterpret_cast<int*>(&wakeups_), FUTEX_WAIT_PRIVATE, seen, &bound, nullptr, 0);
        }
        waiters_.fetch_sub(1, std::memory_order_seq_cst);
    }
}

}  // namespace rx::detail
