#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/DetachedJobs.h"

namespace {

using foundation::DetachedJobs;

TEST(DetachedJobsTest, WaitingEndsOnlyOnceEveryJobStartedHasEnded) {
    std::array<std::atomic<bool>, 4> ended{};
    for (std::size_t i = 0; i < ended.size(); ++i) {
        ASSERT_TRUE(DetachedJobs::start([&ended, i] {
            // The later a job was started, the longer it runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * i));
            ended[i] = true;
        }));
    }
    DetachedJobs::waitUntilDone();
    for (const auto& job : ended) EXPECT_TRUE(job);
    // With nothing running, waiting returns at once.
    DetachedJobs::waitUntilDone();
}

}  // namespace
