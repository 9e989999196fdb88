#pragma once

#include <memory>

#include "flow/Flow.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "rx/Observable.h"
#include "rx/PublishRelay.h"

namespace flow {

namespace detail {
class Coordination;
struct CoordinatorState;
}  // namespace detail

// A step as a flow handles it, for the navigation streams.
struct FlowStep {
    std::shared_ptr<Flow> flow;
    Step step;
};

// Drives flows with steppers.
//
// `coordinate(flow, stepper)` starts a coordination of `flow`: the
// coordinator reads `stepper->initialStep()` once and hands it to the flow,
// then calls `stepper->readyToEmitSteps()`, then hands the flow every step
// the stepper emits. For each step: `flow->adapt(step)`, then
// `flow->navigate(value)` for each value adapt gives, then the returned
// contributions are applied (FlowContributor.h). A NoneStep is never handed
// to a flow.
//
// Order and threads: every adapt, navigate and readiness call runs on the
// main thread, one at a time, first in first out across all flows and
// coordinators. A step emitted on the main thread while nothing else is
// being handled is handled at once, before `accept` returns; one emitted
// while a step is being handled (from inside navigate, say) waits until
// that is done. Steps emitted on other threads are brought to the main
// queue, and steps emitted on the main thread after them wait behind them.
// `coordinate` called off the main thread does its work there too.
//
// Re-coordination: coordinating a flow that this coordinator already
// coordinates reuses its coordination: with the same stepper, the initial
// step is read and handled again and readyToEmitSteps is called again, but
// the stepper's relay is not listened to twice (each step is handled
// once); with another stepper, that stepper is listened to as well. The
// same holds for a contribution repeating a presentable and stepper pair
// of the same flow.
//
// Dismissal: unless `allowStepWhenDismissed`, the coordination ends when
// the flow's root is dismissed: the coordinator stops listening to its
// steppers and releases the flow with its child flows (each writes its
// release line if nothing else holds it). A flow whose root is a window is
// never dismissed.
//
// Child flows: a contribution whose presentable is a Flow starts a child
// coordination (the child's own coordinator) driven by the contributed
// stepper, owned by this flow's coordination, with this flow as parent
// (forwardToParentFlow, end, triggerParentFlow reach it). It ends, and
// releases the child flow, when the child's root is dismissed (unless the
// contribution allows steps after dismissal), when the child returns
// `end`, or when the parent's coordination ends.
//
// Errors: an exception thrown by adapt, navigate or readyToEmitSteps
// reaches whoever delivered the step (the caller of `accept` on a relay,
// the main queue's pump); the coordinator stays usable and the steps
// waiting behind it are handled on a later main-queue turn. An error event
// from adapt's stream is logged as a warning and drops that step.
//
// The navigation streams report every flow this coordinator drives, child
// flows included, before (`willNavigate`) and after (`didNavigate`) each
// navigate, on the main thread.
//
// Destroying the coordinator ends all its coordinations. Not copyable.
class FlowCoordinator {
public:
    FlowCoordinator();
    ~FlowCoordinator();
    FlowCoordinator(const FlowCoordinator&) = delete;
    FlowCoordinator& operator=(const FlowCoordinator&) = delete;

    // A null flow or stepper throws std::invalid_argument.
    void coordinate(const std::shared_ptr<Flow>& flow, const std::shared_ptr<Stepper>& withStepper,
                    bool allowStepWhenDismissed = false);

    class Reactive {
    public:
        ::rx::Observable<FlowStep> willNavigate() const { return will_.asObservable(); }
        ::rx::Observable<FlowStep> didNavigate() const { return did_.asObservable(); }

    private:
        friend class FlowCoordinator;
        friend class detail::Coordination;
        ::rx::PublishRelay<FlowStep> will_;
        ::rx::PublishRelay<FlowStep> did_;
    };
    const Reactive& rx() const { return *rx_; }

private:
    std::shared_ptr<Reactive> rx_;
    std::shared_ptr<detail::CoordinatorState> state_;
};

}  // namespace flow
