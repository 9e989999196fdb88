#pragma once

#include <cstddef>
#include <new>
#include <span>
#include <type_traits>

namespace gfx {

// Working memory for one step of making a picture (a blur's floating-point
// pixels, say), given back when the step ends, not cleared. It comes from a
// block the thread keeps once it has first needed one, backed by huge pages
// where the system gives them: a step done again touches no fresh page, and
// the first touches one huge page instead of a small one per 4 KB, each a
// page fault (on a virtual machine that traps its guest's page tables, ten
// microseconds or more apiece). Leases end in the reverse order of their
// making, as the scopes holding them do; a lease that does not fit in what
// is left of the block is taken from the heap.
class ScratchLease {
public:
    // Throws std::bad_alloc when neither the block nor the heap has room.
    explicit ScratchLease(std::size_t bytes);
    ~ScratchLease();
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;

    std::byte* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Whether the lease lies in the thread's block (false: the heap's).
    bool inBlock() const { return fromBlock_; }

    // The size of the block a thread keeps.
    static std::size_t blockBytes();
    // Maps the calling thread's block now and has a foundation::DetachedJobs
    // job fault it in (zeroing a huge page costs a millisecond or two here),
    // so that the first step that needs it, a screen's first blur, does not
    // wait. Returns at once; the block serves leases meanwhile.
    static void prepareBlock();

private:
    std::byte* data_ = nullptr;
    std::size_t size_ = 0;
    bool fromBlock_ = false;
};

// `count` values of a plain type in scratch memory, uninitialised.
template <typename T>
class ScratchArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "scratch memory holds plain values only");
    static_assert(alignof(T) <= 64, "scratch memory is aligned to 64 bytes");

public:
    explicit ScratchArray(std::size_t count) : lease_(bytesFor(count)), count_(count) {}

    T* data() const { return reinterpret_cast<T*>(lease_.data()); }
    std::size_t size() const { return count_; }
    T& operator[](std::size_t i) const { return data()[i]; }
    T* begin() const { return data(); }
    T* end() const { return data() + count_; }
    std::span<T> span() const { return {data(), count_}; }

private:
    static std::size_t bytesFor(std::size_t count);
    ScratchLease lease_;
    std::size_t count_;
};

template <typename T>
std::size_t ScratchArray<T>::bytesFor(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return count * sizeof(T);
}

}  // namespace gfx
