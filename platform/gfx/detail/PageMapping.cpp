#include "gfx/detail/PageMapping.h"

#include <sys/mman.h>

#include <cstdint>

namespace gfx::detail {

void* mapHugePageAligned(std::size_t mapped) {
    const std::size_t span = mapped + kHugePageBytes;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    // Give back the slack before and after the aligned part.
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::size_t tail = start + span - (aligned + mapped);
    if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + mapped), tail);
    void* memory = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the memory works the same, more slowly.
    ::madvise(memory, mapped, MADV_HUGEPAGE);
    return memory;
}

void* mapPopulated(std::size_t mapped) {
    void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
#ifdef MADV_POPULATE_WRITE
    // Only a saving: a kernel without it (before 5.14) faults them as written.
    ::madvise(memory, mapped, MADV_POPULATE_WRITE);
#endif
    return memory;
}

void* mapFileReadOnly(int fd, std::size_t length) {
    // Read-only, so that populating maps the file's cached pages rather than
    // copying each for a write.
    void* memory = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

}  // namespace gfx::detail
