#pragma once

#include <cstddef>

namespace foundation {

// On a virtual machine that traps its guest's page tables, touching a page
// of the heap for the first time costs 10 µs or more, and a screen opened
// for the first time grows the heap by hundreds of pages. A reserve keeps
// part of the heap faulted in ahead of use, faulted by a DetachedJobs job
// so that the thread that asked does not wait for it
// (DetachedJobs::waitUntilDone waits for it).
class HeapReserve {
public:
    // Leaves about `bytes` of the calling thread's heap faulted in and free
    // for what it allocates next. Returns at once; does nothing while an
    // earlier reserve is still being faulted, and nothing where the
    // allocator is not the C library's own.
    static void prepare(std::size_t bytes);
};

}  // namespace foundation
