#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dispatch/MainQueue.h"
#include "ui/AnimationEngine.h"
#include "ui/Device.h"
#include "ui/View.h"

namespace animtest {

// Every animation test runs on a fresh virtual timeline starting at 0.
class AnimClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        main.reset();
        main.useVirtualClock(0.0);
        ui::Device::current().reset();
        ui::AnimationEngine::shared();  // installed again if a stand-in was removed
        ui::View::setAnimationsEnabled(true);
    }
    // Drops what is left unrun: it may refer to the test's locals.
    void TearDown() override { main.reset(); }
    // Moves the clock to `t` (absolute), firing what is due on the way.
    // Float steps can land an ulp short of `t`: step again until there.
    void advanceTo(double t) {
        for (int i = 0; i < 4 && main.now() < t; ++i) main.advance(t - main.now());
        main.drain();
    }

    dispatch::MainQueue& main = dispatch::MainQueue::shared();
};

// Collects completion calls: the flag and the clock when each came.
struct Completions {
    struct Call {
        bool finished;
        double at;
    };
    std::vector<Call> calls;

    std::function<void(bool)> callback() {
        return [this](bool finished) { calls.push_back({finished, dispatch::MainQueue::shared().now()}); };
    }
    std::size_t count() const { return calls.size(); }
};

}  // namespace animtest
