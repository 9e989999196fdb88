#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

#include "foundation/DetachedJobs.h"
#include "gfx/Scratch.h"

using gfx::ScratchArray;
using gfx::ScratchLease;

namespace {

bool overlap(const ScratchLease& a, const ScratchLease& b) {
    return a.data() < b.data() + b.size() && b.data() < a.data() + a.size();
}

TEST(ScratchTest, LeasesTakeTheBlockInTurnAndGiveItBack) {
    const std::byte* first = nullptr;
    {
        ScratchLease outer(100'000);
        ASSERT_TRUE(outer.inBlock());
        first = outer.data();
        {
            ScratchLease inner(50'000);
            EXPECT_TRUE(inner.inBlock());
            EXPECT_FALSE(overlap(outer, inner));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(inner.data()) % 64, 0u);
        }
        // The inner lease's room is free again: the next one takes it.
        ScratchLease again(50'000);
        EXPECT_FALSE(overlap(outer, again));
        EXPECT_LT(again.data(), outer.data() + outer.size() + 64);
    }
    // All given back: the block starts over.
    ScratchLease next(10);
    EXPECT_EQ(next.data(), first);
}

TEST(ScratchTest, WhatDoesNotFitComesFromTheHeapAndOutOfOrderEndsAreSafe) {
    const std::size_t block = ScratchLease::blockBytes();
    {
        ScratchLease whole(block);
        EXPECT_TRUE(whole.inBlock());
        ScratchLease beyond(1);
        EXPECT_FALSE(beyond.inBlock());
    }
    ScratchLease tooLarge(block + 1);
    EXPECT_FALSE(tooLarge.inBlock());
    EXPECT_NE(tooLarge.data(), nullptr);

    // Leases ended out of order (held by owners freed in any order) never
    // hand out room still held.
    auto a = std::make_unique<ScratchLease>(1000);
    auto b = std::make_unique<ScratchLease>(1000);
    a.reset();
    ScratchLease c(1000);
    EXPECT_FALSE(overlap(*b, c));
}

TEST(ScratchTest, AnArrayHoldsItsValuesAndEachThreadHasItsOwnBlock) {
    ScratchArray<std::uint32_t> words(1000);
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = static_cast<std::uint32_t>(i * 7);
    {
        // This thread's block is full; another thread still has room in its own.
        ScratchLease rest(ScratchLease::blockBytes() - 4096);
        ASSERT_TRUE(rest.inBlock());
        bool othersInBlock = false;
        std::thread([&] {
            ScratchArray<std::uint32_t> other(1000);
            for (auto& w : other) w = 0xFFFFFFFF;
            othersInBlock = ScratchLease(16).inBlock();
        }).join();
        EXPECT_TRUE(othersInBlock);
    }
    for (std::size_t i = 0; i < words.size(); ++i) ASSERT_EQ(words[i], i * 7);
    EXPECT_EQ(ScratchArray<double>(0).size(), 0u);
}

}  // namespace

// Whether this kernel faults memory in on request (from 5.14).
bool kernelFaultsInOnRequest() {
    void* probe = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED) return false;
    const bool done = ::madvise(probe, 4096, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, 4096);
    return done;
}

long threadFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A byte of each page written. Not watched by the address sanitizer, whose
// own bookkeeping for the writes would fault pages of its own.
__attribute__((no_sanitize("address"))) void writeEachPage(std::byte* bytes, std::size_t size) {
    for (std::size_t at = 0; at < size; at += 4096) bytes[at] = std::byte{1};
}

TEST(ScratchTest, APreparedBlockIsFaultedInBeforeItsFirstLease) {
    if (!kernelFaultsInOnRequest()) GTEST_SKIP() << "the kernel does not fault memory in on request";
    // A thread of its own: this one's block may be in use already.
    std::thread([] {
        ScratchLease::prepareBlock();
        foundation::DetachedJobs::waitUntilDone();
        const long before = threadFaults();
        ScratchArray<std::byte> whole(ScratchLease::blockBytes());
        writeEachPage(whole.data(), whole.size());
        EXPECT_EQ(threadFaults() - before, 0);
    }).join();
}
