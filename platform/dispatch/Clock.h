#pragma once

#include <chrono>

namespace dispatch {

// Seconds as double: every time-based facility reads the clock of its queue,
// never the wall clock, so that tests can run on a virtual timeline.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const = 0;
};

// Monotonic time since the clock was created.
class SystemClock final : public Clock {
public:
    SystemClock() : start_(std::chrono::steady_clock::now()) {}
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }
    bool isVirtual() const override { return false; }

private:
    std::chrono::steady_clock::time_point start_;
};

// Moves only when told to. The main queue owns the one used in tests and
// advances it while firing timers in time order.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0.0) : now_(start) {}
    double now() const override { return now_; }
    bool isVirtual() const override { return true; }
    void set(double t) { now_ = t; }

private:
    double now_;
};

}  // namespace dispatch
