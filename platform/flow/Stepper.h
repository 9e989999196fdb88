#pragma once

#include "flow/Step.h"
#include "rx/PublishRelay.h"

namespace flow {

// Something that asks a flow to move: a screen's view model, a flow's own
// stepper. It emits steps on its `steps()` relay (from any thread; the
// coordinator brings them to the main queue). When a coordinator starts
// listening to it (FlowCoordinator::coordinate, or a flow contribution),
// it reads `initialStep()` once and hands that step to the flow, then
// calls `readyToEmitSteps()`, then handles what the relay emits, in order.
//
// Held by std::shared_ptr: the coordinator keeps a contributed stepper as
// long as it listens to it.
class Stepper {
public:
    Stepper() = default;
    virtual ~Stepper();
    Stepper(const Stepper&) = delete;
    Stepper& operator=(const Stepper&) = delete;

    const rx::PublishRelay<Step>& steps() const { return steps_; }

    // The step the flow handles first. Default: a NoneStep (nothing).
    virtual Step initialStep() const { return Step(); }

    // Called once the coordinator listens to `steps()`, after the initial
    // step was handled; the place to start emitting. Default: nothing.
    virtual void readyToEmitSteps() {}

private:
    rx::PublishRelay<Step> steps_;
};

}  // namespace flow
