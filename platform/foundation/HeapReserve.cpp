#include "foundation/HeapReserve.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "foundation/DetachedJobs.h"

namespace foundation {

namespace {

constexpr bool kAllocatorIsTheLibrarys =
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    true;
#else
    false;
#endif

// A reserve is being faulted in.
std::atomic<bool> faulting{false};

}  // namespace

void HeapReserve::prepare(std::size_t bytes) {
    if (!kAllocatorIsTheLibrarys || bytes == 0 || faulting.exchange(true)) return;
    // A block this large gets a mapping of its own; freeing it makes the C
    // library serve blocks up to its size from the heap and keep that much
    // free heap rather than give it back. So the block below comes from the
    // heap the caller allocates from, and stays there once freed.
    // (Through a volatile pointer: the compiler would drop an allocation
    // freed unused.)
    void* volatile probe = std::malloc(bytes);
    std::free(probe);
    auto* block = static_cast<char*>(std::malloc(bytes));
    const bool started = block && DetachedJobs::start([block, bytes] {
                             const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
                             volatile char* bytesToTouch = block;
                             for (std::size_t at = 0; at < bytes; at += page) bytesToTouch[at] = 0;
                             std::free(block);
                             faulting = false;
                         });
    if (!started) {
        std::free(block);
        faulting = false;
    }
}

}  // namespace foundation
