#include "gfx/detail/PixelBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "gfx/detail/PageMapping.h"

namespace gfx::detail {

namespace {

// Smaller buffers (icons, text, shadows) come from the heap, which reuses
// memory without a system call.
constexpr std::size_t kMappedBufferBytes = kHugePageBytes;
// A kept picture this large or larger is mapped with its pages faulted in
// at once (smaller ones come from the heap as glibc's own mapping threshold
// would have them).
constexpr std::size_t kPrefaultedBufferBytes = std::size_t(128) << 10;

// Screen-sized mappings given back, kept for the next buffer of the same
// size: a screen drawn again (a second shot, a snapshot and its copy) then
// costs a clear rather than thousands of fresh pages. Never destroyed,
// since buffers may be released while the process exits.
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
    if (mapped >= kMappedBufferBytes) {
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
        if (!memory) memory = mapHugePageAligned(mapped_);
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

PixelBuffer PixelBuffer::forKeptPicture(std::size_t count) {
    const std::size_t bytes = count <= SIZE_MAX / sizeof(std::uint32_t) ? count * sizeof(std::uint32_t) : 0;
    if (bytes < kPrefaultedBufferBytes || bytes >= kMappedBufferBytes) return PixelBuffer(count);
    PixelBuffer buffer;
    const std::size_t mapped = (bytes + kSmallPageBytes - 1) / kSmallPageBytes * kSmallPageBytes;
    void* memory = mapPopulated(mapped);
    if (!memory) return PixelBuffer(count);
    buffer.words_ = static_cast<std::uint32_t*>(memory);
    buffer.size_ = count;
    buffer.mapped_ = mapped;
    return buffer;
}

PixelBuffer PixelBuffer::mappedFromFile(int fd, std::size_t length, std::size_t offset, std::size_t count) {
    PixelBuffer buffer;
    if (count == 0 || offset % sizeof(std::uint32_t) != 0 || offset > length ||
        (length - offset) / sizeof(std::uint32_t) < count) {
        return buffer;
    }
    void* memory = mapFileReadOnly(fd, length);
    if (!memory) return buffer;
    buffer.fileMapping_ = memory;
    buffer.mapped_ = length;
    buffer.words_ = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(memory) + offset);
    buffer.size_ = count;
    buffer.zeroed_ = false;
    return buffer;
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
      fileMapping_(std::exchange(other.fileMapping_, nullptr)),
      zeroed_(std::exchange(other.zeroed_, true)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        release();
        words_ = std::exchange(other.words_, nullptr);
        size_ = std::exchange(other.size_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
        fileMapping_ = std::exchange(other.fileMapping_, nullptr);
        zeroed_ = std::exchange(other.zeroed_, true);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() {
    release();
}

void PixelBuffer::release() noexcept {
    if (fileMapping_) {
        // A file's pages are never handed out again for drawing into.
        ::munmap(fileMapping_, mapped_);
    } else if (mapped_ > 0) {
        pixelReleaseMapping(words_, mapped_);
    } else {
        std::free(words_);
    }
    words_ = nullptr;
    size_ = 0;
    mapped_ = 0;
    fileMapping_ = nullptr;
    zeroed_ = true;
}

}  // namespace gfx::detail
