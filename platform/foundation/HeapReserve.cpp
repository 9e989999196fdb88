#include "foundation/HeapReserve.h"

#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace foundation {

namespace {

struct ReserveState {
    std::mutex mutex;
    std::condition_variable done;
    bool faulting = false;
};

// Never destroyed: a reserve's thread may still be running at exit.
ReserveState& reserveState() {
    static auto* state = new ReserveState;
    return *state;
}

constexpr bool kAllocatorIsTheLibrarys =
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

}  // namespace

void HeapReserve::prepare(std::size_t bytes) {
    if (!kAllocatorIsTheLibrarys || bytes == 0) return;
    ReserveState& state = reserveState();
    {
        std::lock_guard lock(state.mutex);
        if (state.faulting) return;
        state.faulting = true;
    }
    // A block this large gets a mapping of its own; freeing it makes the C
    // library serve blocks up to its size from the heap and keep that much
    // free heap rather than give it back. So the block below comes from the
    // heap the caller allocates from, and stays there once freed.
    // (Through a volatile pointer: the compiler would drop an allocation
    // freed unused.)
    void* volatile probe = std::malloc(bytes);
    std::free(probe);
    auto* block = static_cast<char*>(std::malloc(bytes));
    auto finish = [] {
        ReserveState& reserve = reserveState();
        std::lock_guard lock(reserve.mutex);
        reserve.faulting = false;
        reserve.done.notify_all();
    };
    if (!block) {
        finish();
        return;
    }
    // A thread of its own rather than the background queue: a host settling
    // before its first frame waits for the queues' work, and would wait for
    // this too.
    try {
        std::thread([block, bytes, finish] {
            const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
            volatile char* bytesToTouch = block;
            for (std::size_t at = 0; at < bytes; at += page) bytesToTouch[at] = 0;
            std::free(block);
            finish();
        }).detach();
    } catch (const std::system_error&) {
        std::free(block);
        finish();
    }
}

void HeapReserve::waitUntilReady() {
    ReserveState& state = reserveState();
    std::unique_lock lock(state.mutex);
    state.done.wait(lock, [&state] { return !state.faulting; });
}

}  // namespace foundation
