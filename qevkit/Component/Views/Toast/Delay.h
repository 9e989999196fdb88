#pragma once

namespace qev {

// The two standard toast durations, in seconds. Not made.
struct Delay {
    Delay() = delete;
    static constexpr double short_ = 2.0;
    static constexpr double long_ = 3.5;
};

}  // namespace qev
