#include "gfx/Scratch.h"

#include <sys/mman.h>

#include "foundation/DetachedJobs.h"
#include "gfx/detail/PageMapping.h"

namespace gfx {

namespace {

// One huge page: a blur of a bar across the screen (its floating-point
// pixels and rows) fits with room to spare; a larger step takes the heap.
constexpr std::size_t kScratchBlockBytes = detail::kHugePageBytes;
constexpr std::size_t kScratchAlignment = 64;

struct ScratchBlock {
    std::byte* base = nullptr;
    // The system refused the mapping once: leases take the heap.
    bool refused = false;
    std::size_t top = 0;
    int live = 0;

    ScratchBlock() = default;
    ScratchBlock(const ScratchBlock&) = delete;
    ScratchBlock& operator=(const ScratchBlock&) = delete;
    ~ScratchBlock() {
        if (!base) return;
        // Not while a job may still be faulting it in.
        foundation::DetachedJobs::waitUntilDone();
        ::munmap(base, kScratchBlockBytes);
    }
};

ScratchBlock& scratchBlock() {
    thread_local ScratchBlock block;
    return block;
}

// Maps the block on its first use; false where the system refuses it.
bool isMapped(ScratchBlock& block) {
    if (!block.base && !block.refused) {
        block.base = static_cast<std::byte*>(detail::mapHugePageAligned(kScratchBlockBytes));
        block.refused = !block.base;
    }
    return block.base != nullptr;
}

}  // namespace

std::size_t ScratchLease::blockBytes() {
    return kScratchBlockBytes;
}

void ScratchLease::prepareBlock() {
#ifdef MADV_POPULATE_WRITE
    ScratchBlock& block = scratchBlock();
    if (block.base || !isMapped(block)) return;
    // Faulting in writes nothing, so leases may use the block meanwhile. A
    // kernel without it (before 5.14) refuses, and the first lease faults.
    foundation::DetachedJobs::start([base = block.base] { ::madvise(base, kScratchBlockBytes, MADV_POPULATE_WRITE); });
#endif
}

ScratchLease::ScratchLease(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) return;
    ScratchBlock& block = scratchBlock();
    const std::size_t start = (block.top + kScratchAlignment - 1) / kScratchAlignment * kScratchAlignment;
    if (bytes <= kScratchBlockBytes && start <= kScratchBlockBytes - bytes && isMapped(block)) {
        data_ = block.base + start;
        block.top = start + bytes;
        ++block.live;
        fromBlock_ = true;
        return;
    }
    data_ = static_cast<std::byte*>(::operator new (bytes, std::align_val_t{kScratchAlignment}));
}

ScratchLease::~ScratchLease() {
    if (!data_) return;
    if (!fromBlock_) {
        ::operator delete (data_, std::align_val_t{kScratchAlignment});
        return;
    }
    ScratchBlock& block = scratchBlock();
    if (--block.live == 0) {
        block.top = 0;
    } else if (data_ + size_ == block.base + block.top) {
        // The newest lease: its room is free again at once. One that ends
        // out of order frees its room when the last lease ends.
        block.top = static_cast<std::size_t>(data_ - block.base);
    }
}

}  // namespace gfx
