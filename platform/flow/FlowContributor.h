#pragma once

#include <memory>
#include <vector>

#include "flow/Presentable.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "ui/ViewController.h"

namespace flow {

// One thing a flow's `navigate` asks the coordinator to do next.
//
// - contribute: listen to `nextStepper` for this flow while
//   `nextPresentable` is shown. When the presentable is itself a Flow, that
//   flow becomes a child flow with a coordinator of its own, driven by
//   `nextStepper` (see FlowCoordinator.h). The two switches, both off by
//   default: `allowStepWhenNotPresented` keeps the steps emitted while the
//   presentable is not visible (otherwise dropped; the initial step always
//   passes), `allowStepWhenDismissed` keeps listening after the
//   presentable's dismissal (otherwise the coordinator stops listening and
//   lets both go).
// - forwardToCurrentFlow: hand `step` to this flow again (after what is
//   already waiting).
// - forwardToParentFlow: hand `step` to the flow that started this one as a
//   child (dropped when there is none).
class FlowContributor {
public:
    enum class Kind { contribute, forwardToCurrentFlow, forwardToParentFlow };

    // A null presentable or stepper throws std::invalid_argument.
    static FlowContributor contribute(std::shared_ptr<Presentable> withNextPresentable,
                                      std::shared_ptr<Stepper> withNextStepper, bool allowStepWhenNotPresented = false,
                                      bool allowStepWhenDismissed = false);
    // A screen, a sheet or a navigation controller, through its
    // ViewControllerPresentable.
    static FlowContributor contribute(const std::shared_ptr<ui::ViewController>& withNextPresentable,
                                      std::shared_ptr<Stepper> withNextStepper, bool allowStepWhenNotPresented = false,
                                      bool allowStepWhenDismissed = false);
    static FlowContributor forwardToCurrentFlow(Step withStep);
    static FlowContributor forwardToParentFlow(Step withStep);

    Kind kind() const { return kind_; }
    const std::shared_ptr<Presentable>& nextPresentable() const { return presentable_; }
    const std::shared_ptr<Stepper>& nextStepper() const { return stepper_; }
    bool allowStepWhenNotPresented() const { return allowNotPresented_; }
    bool allowStepWhenDismissed() const { return allowDismissed_; }
    // The step of the two forwards.
    const Step& step() const { return step_; }

private:
    FlowContributor() = default;

    Kind kind_ = Kind::contribute;
    std::shared_ptr<Presentable> presentable_;
    std::shared_ptr<Stepper> stepper_;
    bool allowNotPresented_ = false;
    bool allowDismissed_ = false;
    Step step_;
};

// What a flow's `navigate` returns.
//
// - none: nothing more (also what a default-constructed value is).
// - one / multiple: the contributors, applied in order.
// - end(forwardToParentFlowWithStep): this flow is done: the step goes to
//   the parent flow, and the coordinator stops listening to everything of
//   this flow and releases it with its child flows.
// - triggerParentFlow(withStep): the step goes to the parent flow; this
//   flow carries on.
class FlowContributors {
public:
    enum class Kind { none, one, multiple, end, triggerParentFlow };

    FlowContributors() = default;

    static FlowContributors none() { return {}; }
    static FlowContributors one(FlowContributor flowContributor);
    static FlowContributors multiple(std::vector<FlowContributor> flowContributors);
    static FlowContributors end(Step forwardToParentFlowWithStep);
    static FlowContributors triggerParentFlow(Step withStep);

    Kind kind() const { return kind_; }
    // The contributors of one / multiple, else empty.
    const std::vector<FlowContributor>& contributors() const { return contributors_; }
    // The step of end / triggerParentFlow.
    const Step& step() const { return step_; }

private:
    Kind kind_ = Kind::none;
    std::vector<FlowContributor> contributors_;
    Step step_;
};

}  // namespace flow
