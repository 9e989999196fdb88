#pragma once

// Internal to the gfx layer: the storage of a bitmap's pixels.

#include <cstddef>
#include <cstdint>

namespace gfx::detail {

// A fixed number of 32-bit pixel words, all zero when made (but those of a
// file mapped with mappedFromFile). Screen-sized
// buffers are mapped straight from the system rather than taken from the
// heap: the pages arrive zeroed, so nothing clears them a second time, and
// they are asked for as huge pages, so that first drawing into a screen
// costs a handful of page faults rather than thousands. The last two such
// mappings given back are kept for the next buffers of their size.
class PixelBuffer {
public:
    PixelBuffer() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit PixelBuffer(std::size_t count);
    // `cleared` false: the words may hold anything, for a caller that writes
    // every one of them (a kept mapping is then not cleared first).
    PixelBuffer(std::size_t count, bool cleared);
    // All zero, for the pixels of a picture kept while it is shown (a file
    // decoded or read back from its compiled pixels). One of 128 KB or more
    // is mapped on its own with all its pages faulted in by one call: half
    // the cost of faulting them one at a time as they are first written,
    // which on a virtual machine that traps its guest's page tables is a
    // quarter of a millisecond per 128 KB. A canvas drawn and dropped stays
    // on the heap, which hands freed memory out again without faults.
    static PixelBuffer forKeptPicture(std::size_t count);
    // The `count` words at `offset` (a multiple of 4) of an open file of
    // `length` bytes, mapped read-only: a picture stored as its pixels is
    // drawn from the file's cached pages, which costs a tenth of writing
    // the same pixels into fresh memory. Never written through data().
    // Empty when the file cannot be mapped.
    static PixelBuffer mappedFromFile(int fd, std::size_t length, std::size_t offset, std::size_t count);
    PixelBuffer(const PixelBuffer& other);
    PixelBuffer& operator=(const PixelBuffer& other);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    ~PixelBuffer();

    std::size_t size() const { return size_; }
    // Whether every word was zero when the buffer was made (fresh memory,
    // or a kept mapping cleared); false when they may have held an earlier
    // picture. Writing through data() does not change it.
    bool madeZeroed() const { return zeroed_; }
    std::uint32_t* data() { return words_; }
    const std::uint32_t* data() const { return words_; }
    std::uint32_t* begin() { return words_; }
    std::uint32_t* end() { return words_ + size_; }
    const std::uint32_t* begin() const { return words_; }
    const std::uint32_t* end() const { return words_ + size_; }
    std::uint32_t& operator[](std::size_t i) { return words_[i]; }
    const std::uint32_t& operator[](std::size_t i) const { return words_[i]; }

private:
    void release() noexcept;

    std::uint32_t* words_ = nullptr;
    std::size_t size_ = 0;
    // The length of the mapping, or 0 for heap memory.
    std::size_t mapped_ = 0;
    // The start of a file's mapping (words_ lies within it), else null.
    void* fileMapping_ = nullptr;
    bool zeroed_ = true;
};

}  // namespace gfx::detail
