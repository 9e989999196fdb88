#pragma once

// The fixture the marble-diagram tests of the combining and flattening
// operators share: cold sources written as diagrams on one virtual clock.

#include <gtest/gtest.h>

#include <vector>

#include "rx/TestScheduler.h"

namespace rx::testing {

class MarbleTest : public ::testing::Test {
protected:
    using Events = std::vector<rx::Recorded<int>>;

    rx::TestableObservable<int> cold(const char* diagram) {
        return scheduler.createColdObservable(rx::TestScheduler::marbles<int>(diagram));
    }
    static Events marbles(const char* diagram) { return rx::TestScheduler::marbles<int>(diagram); }

    rx::TestScheduler scheduler;
};

}  // namespace rx::testing
