#include "gfx/Scratch.h"

#include <sys/mman.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "gfx/detail/PageMapping.h"

namespace gfx {

namespace {

// One huge page: a blur of a bar across the screen (its floating-point
// pixels and rows) fits with room to spare; a larger step takes the heap.
constexpr std::size_t kScratchBlockBytes = detail::kHugePageBytes;
constexpr std::size_t kScratchAlignment = 64;

// A block being faulted in by a thread of its own. Never destroyed: that
// thread may still run at exit.
struct Preparing {
    std::mutex mutex;
    std::condition_variable done;
    int faulting = 0;
};

Preparing& preparing() {
    static auto* state = new Preparing;
    return *state;
}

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
        // Not while a thread is still faulting it in.
        ScratchLease::waitUntilBlockReady();
        ::munmap(base, kScratchBlockBytes);
    }
};

ScratchBlock& scratchBlock() {
    thread_local ScratchBlock block;
    return block;
}

}  // namespace

std::size_t ScratchLease::blockBytes() {
    return kScratchBlockBytes;
}

void ScratchLease::prepareBlock() {
#ifdef MADV_POPULATE_WRITE
    ScratchBlock& block = scratchBlock();
    if (block.base || block.refused) return;
    block.base = static_cast<std::byte*>(detail::mapHugePageAligned(kScratchBlockBytes));
    block.refused = !block.base;
    if (!block.base) return;
    Preparing& state = preparing();
    {
        std::lock_guard lock(state.mutex);
        ++state.faulting;
    }
    auto finish = [] {
        Preparing& prepared = preparing();
        std::lock_guard lock(prepared.mutex);
        --prepared.faulting;
        prepared.done.notify_all();
    };
    // Faulting in writes nothing, so leases may use the block meanwhile. A
    // kernel without it (before 5.14) refuses, and the first lease faults.
    try {
        std::thread([base = block.base, finish] {
            ::madvise(base, kScratchBlockBytes, MADV_POPULATE_WRITE);
            finish();
        }).detach();
    } catch (const std::system_error&) {
        finish();
    }
#endif
}

void ScratchLease::waitUntilBlockReady() {
    Preparing& state = preparing();
    std::unique_lock lock(state.mutex);
    state.done.wait(lock, [&state] { return state.faulting == 0; });
}

ScratchLease::ScratchLease(std::size_t bytes) : size_(bytes) {
    if (bytes == 0) return;
    ScratchBlock& block = scratchBlock();
    const std::size_t start = (block.top + kScratchAlignment - 1) / kScratchAlignment * kScratchAlignment;
    if (!block.refused && bytes <= kScratchBlockBytes && start <= kScratchBlockBytes - bytes) {
        if (!block.base) {
            block.base = static_cast<std::byte*>(detail::mapHugePageAligned(kScratchBlockBytes));
            block.refused = !block.base;
        }
        if (block.base) {
            data_ = block.base + start;
            block.top = start + bytes;
            ++block.live;
            fromBlock_ = true;
            return;
        }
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
