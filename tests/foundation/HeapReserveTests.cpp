#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/DetachedJobs.h"
#include "foundation/HeapReserve.h"

namespace {

using foundation::DetachedJobs;
using foundation::HeapReserve;

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

TEST(HeapReserveTest, WhatIsAllocatedNextFindsItsPagesFaultedIn) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the reserve is kept in the C library's own heap";
#endif
    constexpr std::size_t kReserve = std::size_t(4) << 20;
    constexpr std::size_t kPage = 4096;
    HeapReserve::prepare(kReserve);
    DetachedJobs::waitUntilDone();

    // Half the reserve in blocks of about a page, each written at both
    // ends: without the reserve each page would fault here.
    constexpr std::size_t kBlocks = kReserve / 2 / kPage;
    std::vector<std::unique_ptr<char[]>> blocks;
    blocks.reserve(kBlocks);
    const long before = minorFaults();
    for (std::size_t i = 0; i < kBlocks; ++i) {
        blocks.emplace_back(new char[kPage - 96]);
        blocks.back()[0] = 1;
        blocks.back()[kPage - 97] = 1;
    }
    EXPECT_LT(minorFaults() - before, long(kBlocks / 10));
}

TEST(HeapReserveTest, AskingReturnsAtOnceWhateverIsAskedFor) {
    // Nothing to fault; more than can be had; and a second reserve while the
    // first may still be faulting: each returns, and waiting ends.
    HeapReserve::prepare(0);
    DetachedJobs::waitUntilDone();
    HeapReserve::prepare(SIZE_MAX / 2);
    DetachedJobs::waitUntilDone();
    HeapReserve::prepare(std::size_t(1) << 20);
    HeapReserve::prepare(std::size_t(1) << 20);
    DetachedJobs::waitUntilDone();
    SUCCEED();
}

}  // namespace
