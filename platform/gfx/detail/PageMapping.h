#pragma once

// Internal to the gfx layer: memory mapped straight from the system for
// large buffers (a screen's pixels, the scratch block, pictures stored as
// they are).

#include <cstddef>

namespace gfx::detail {

// Huge pages are this large and this aligned on the machines we run on.
inline constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
inline constexpr std::size_t kSmallPageBytes = 4096;

// `mapped` bytes (a whole number of huge pages) of zeroed pages aligned to
// a huge page and advised as huge pages, so the kernel can back all of them
// with huge pages. Returns null when the system refuses. Given back with
// munmap.
void* mapHugePageAligned(std::size_t mapped);

// `mapped` bytes (a whole number of small pages) of zeroed pages, all of
// them faulted in by one call, or null when the system refuses. Given back
// with munmap.
void* mapPopulated(std::size_t mapped);

// The first `length` bytes of an open file, mapped read-only and private
// with all their pages mapped by one call, or null when the system refuses.
// Given back with munmap.
void* mapFileReadOnly(int fd, std::size_t length);

}  // namespace gfx::detail
