#include "gfx/detail/PixelBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace gfx::detail {

namespace {

// Huge pages are this large and this aligned on the machines we run on.
constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;
// Smaller buffers (icons, text, shadows) come from the heap, which reuses
// memory without a system call.
constexpr std::size_t kMappedBufferBytes = kHugePageBytes;

// `mapped` bytes (a whole number of huge pages) of zeroed pages aligned to
// a huge page, so the kernel can back all of them with huge pages. Returns
// null when the system refuses.
void* pixelMapAligned(std::size_t mapped) {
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
    // Only advice: without huge pages the buffer works the same, more slowly.
    ::madvise(memory, mapped, MADV_HUGEPAGE);
    return memory;
}

// Mappings given back, kept for the next buffer of the same size: a screen
// drawn again (a second shot, a snapshot and its copy) then costs a clear
// rather than thousands of fresh pages. Never destroyed, since buffers may
// be released while the process exits.
struct PixelSpareMappings {
    static constexpr std::size_t kKept = 2;
    std::mutex mutex;
    std::vector<std::pair<void*, std::size_t>> kept;
};

PixelSpareMappings& pixelSpareMappings() {
    static auto* spares = new PixelSpareMappings;
    return *spares;
}

// A kept mapping of exactly `mapped` bytes, cleared when asked, or null.
void* pixelReuseMapping(std::size_t mapped, bool cleared) {
    void* memory = nullptr;
    {
        PixelSpareMappings& spares = pixelSpareMappings();
        std::lock_guard lock(spares.mutex);
        for (auto it = spares.kept.begin(); it != spares.kept.end(); ++it) {
            if (it->second != mapped) continue;
            memory = it->first;
            spares.kept.erase(it);
            break;
        }
    }
    if (memory && cleared) std::memset(memory, 0, mapped);
    return memory;
}

void pixelReleaseMapping(void* memory, std::size_t mapped) noexcept {
    PixelSpareMappings& spares = pixelSpareMappings();
    {
        std::lock_guard lock(spares.mutex);
        if (spares.kept.size() < PixelSpareMappings::kKept) {
            spares.kept.emplace_back(memory, mapped);
            return;
        }
    }
    ::munmap(memory, mapped);
}

}  // namespace

PixelBuffer::PixelBuffer(std::size_t count) : PixelBuffer(count, true) {}

PixelBuffer::PixelBuffer(std::size_t count, bool cleared) {
    if (count == 0) return;
    if (count > SIZE_MAX / sizeof(std::uint32_t)) throw std::bad_alloc();
    const std::size_t bytes = count * sizeof(std::uint32_t);
    void* memory = nullptr;
    if (bytes >= kMappedBufferBytes) {
        mapped_ = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        memory = pixelReuseMapping(mapped_, cleared);
        zeroed_ = cleared || !memory;
        if (!memory) memory = pixelMapAligned(mapped_);
    }
    if (!memory) {
        mapped_ = 0;
        zeroed_ = true;
        memory = std::calloc(count, sizeof(std::uint32_t));
    }
    if (!memory) throw std::bad_alloc();
    words_ = static_cast<std::uint32_t*>(memory);
    size_ = count;
}

PixelBuffer::PixelBuffer(const PixelBuffer& other) : PixelBuffer(other.size_) {
    if (size_ > 0) std::memcpy(words_, other.words_, size_ * sizeof(std::uint32_t));
}

PixelBuffer& PixelBuffer::operator=(const PixelBuffer& other) {
    if (this != &other) *this = PixelBuffer(other);
    return *this;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : words_(std::exchange(other.words_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      zeroed_(std::exchange(other.zeroed_, true)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        words_ = std::exchange(other.words_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        zeroed_ = std::exchange(other.zeroed_, true);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() {
    release();
}

void PixelBuffer::release() noexcept {
    if (mapped_ > 0) {
        pixelReleaseMapping(words_, mapped_);
    } else {
        std::free(words_);
    }
    words_ = nullptr;
    size_ = 0;
    mapped_ = 0;
    zeroed_ = true;
}

}  // namespace gfx::detail
