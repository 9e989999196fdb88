/*
 * Builds the values a flow's `navigate` returns, which the coordinator's `apply` reads by kind.
 * Each factory starts from a default object and sets the kind and the fields that kind uses, so
 * the other fields keep their defaults. Nothing is subscribed or queued here; that happens once
 * the coordinator applies the value.
 */
#include "flow/FlowContributor.h"

#include <stdexcept>

#include "flow/ViewControllerPresentable.h"

namespace flow {

FlowContributor FlowContributor::contribute(std::shared_ptr<Presentable> withNextPresentable,
                                            std::shared_ptr<Stepper> withNextStepper, bool allowStepWhenNotPresented,
                                            bool allowStepWhenDismissed) {
    // Checked here because the coordinator later calls `steps()` and `initialStep()` on the
    // stepper unchecked. A throw inside `navigate` leaves the flow's ready state as it was.
    if (!withNextPresentable) throw std::invalid_argument("FlowContributor::contribute: the presentable is null");
    if (!withNextStepper) throw std::invalid_argument("FlowContributor::contribute: the stepper is null");
    FlowContributor c;
    c.kind_ = Kind::contribute;
    c.presentable_ = std::move(withNextPresentable);
    c.stepper_ = std::move(withNextStepper);
    // Kept as permissions; the coordinator negates both into gates when it listens. For a child
    // flow it passes on only the dismissal switch.
    c.allowNotPresented_ = allowStepWhenNotPresented;
    c.allowDismissed_ = allowStepWhenDismissed;
    return c;
}

FlowContributor FlowContributor::contribute(const std::shared_ptr<ui::ViewController>& withNextPresentable,
                                            std::shared_ptr<Stepper> withNextStepper, bool allowStepWhenNotPresented,
                                            bool allowStepWhenDismissed) {
    // Tested before the adapter is made; a null stepper is caught by the overload called below.
    if (!withNextPresentable) throw std::invalid_argument("FlowContributor::contribute: the view controller is null");
    return contribute(presentable(withNextPresentable), std::move(withNextStepper), allowStepWhenNotPresented,
                      allowStepWhenDismissed);
}

// The step passes through `adapt` again, so a flow that answers a step by forwarding the same one
// would keep the main thread in the work loop.
FlowContributor FlowContributor::forwardToCurrentFlow(Step withStep) {
    FlowContributor c;
    c.kind_ = Kind::forwardToCurrentFlow;
    c.step_ = std::move(withStep);
    return c;
}

FlowContributor FlowContributor::forwardToParentFlow(Step withStep) {
    FlowContributor c;
    c.kind_ = Kind::forwardToParentFlow;
    c.step_ = std::move(withStep);
    return c;
}

FlowContributors FlowContributors::one(FlowContributor flowContributor) {
    FlowContributors c;
    c.kind_ = Kind::one;
    c.contributors_.push_back(std::move(flowContributor));
    return c;
}

// An empty list is accepted and acts like none.
FlowContributors FlowContributors::multiple(std::vector<FlowContributor> flowContributors) {
    FlowContributors c;
    c.kind_ = Kind::multiple;
    c.contributors_ = std::move(flowContributors);
    return c;
}

// The step is queued on the parent before this flow is torn down; a none step is dropped there,
// yet the flow still ends.
FlowContributors FlowContributors::end(Step forwardToParentFlowWithStep) {
    FlowContributors c;
    c.kind_ = Kind::end;
    c.step_ = std::move(forwardToParentFlowWithStep);
    return c;
}

FlowContributors FlowContributors::triggerParentFlow(Step withStep) {
    FlowContributors c;
    c.kind_ = Kind::triggerParentFlow;
    c.step_ = std::move(withStep);
    return c;
}

}  // namespace flow
