#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/Flow.h"
#include "flow/FlowContributor.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "rx/Observable.h"

namespace ui {
class ViewController;
}

namespace qev {

class NavigationContoller;
class QEVStep;

// The step the module sends to a running journey's own stepper to end it
// (a new start, the host's root given back). Every feature flow answers it
// by ending: the coordinator stops listening to it and releases it with its
// navigation controller, its screens and its child flows. No screen emits
// it.
struct JourneyEnd {
    std::string caseName() const { return "end"; }
};

// A screen (or a sheet) and its view model, the stepper whose steps the
// flow receives once it is shown.
struct FlowScreen {
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<flow::Stepper> stepper;
};

// The pair of a screen made by the screen factory: the screen and the view
// model the factory put into it.
template <class Screen>
FlowScreen flowScreen(const std::shared_ptr<Screen>& screen) {
    return FlowScreen{screen, screen->viewModel()};
}

// The frame every feature flow shares: its own navigation controller (the
// flow root) and the operations that place screens. A flow names its own
// steps in `adaptRootStep` (which root steps become its own) and
// `navigateTo` (what each of its steps does, by these operations); the
// frame does the rest:
//
// - adapt: a QEVStep the flow adapts becomes the flow's step; every other
//   step passes unchanged, as one value at once.
// - navigate: JourneyEnd ends the flow; any other step goes to navigateTo.
//
// All on the main queue. The operations that change the window, attach or
// remove a sheet, or pop, defer that to the main queue and return at once.
class FeatureFlow : public flow::Flow {
public:
    ~FeatureFlow() override;

    std::shared_ptr<flow::Presentable> root() const override;
    rx::Observable<flow::Step> adapt(const flow::Step& step) final;
    flow::FlowContributors navigate(const flow::Step& step) final;

    const std::shared_ptr<NavigationContoller>& rootViewController() const { return rootViewController_; }

protected:
    // Where the first screen's flow root goes once the flow is ready.
    enum class Placement {
        // It becomes the root of the host window.
        windowRoot,
        // Presented full screen over the window's root when that is a
        // journey's NavigationContoller (a journey opened from another);
        // else it becomes the window's root.
        overJourney,
    };

    // The flow root: a translucent bar, matched-view transitions on; full
    // screen when presented if `fullScreen`.
    explicit FeatureFlow(bool fullScreen = false);

    // The flow's own step for a root step it adapts, else nothing.
    virtual std::optional<flow::Step> adaptRootStep(const QEVStep& step) const;
    // What the flow does with a step (after adaptation): one of the
    // operations below, or no contribution.
    virtual flow::FlowContributors navigateTo(const flow::Step& step) = 0;

    // ---- the operations

    // Pushes the screen (animated) and, once the flow is ready, puts the
    // flow root into the host window.
    flow::FlowContributors placeFirstScreen(FlowScreen screen, Placement placement = Placement::windowRoot);
    // Pushes the screen, animated.
    flow::FlowContributors push(FlowScreen screen);
    // Attaches the sheet to the flow root's top screen on the next main
    // queue turn, at its own default height. A sheet of a kind the top screen
    // already holds is not attached a second time.
    flow::FlowContributors attachSheet(FlowScreen sheet, bool animated = false);
    // Removes the sheet attached last to the top screen (animated), if
    // any. No contribution.
    flow::FlowContributors navigationToParentScreen();
    // Pops `step` screens (1 when absent) of the navigation controller at
    // the top of the window, on the next main-queue turn. A negative count
    // pops nothing; a count not smaller than the stack pops to its first
    // screen; both are logged as warnings. No contribution.
    flow::FlowContributors navigationToPreviousScreen(std::optional<int> step);
    // Ends the module: the host's root view controller comes back and this
    // journey is released. No contribution.
    flow::FlowContributors terminate();
    // Dismisses the flow root when it was presented; nothing otherwise. No
    // contribution.
    flow::FlowContributors dismissFlowRoot();
    // Gives the host its root view controller back, as terminate does. No
    // contribution.
    flow::FlowContributors restoreHostRoot();

private:
    // Sheets this flow asked to remove: they stay children while they slide
    // out, and neither count as attached nor are removed again.
    using LeavingSheets = std::vector<std::weak_ptr<ui::ViewController>>;

    std::shared_ptr<NavigationContoller> rootViewController_;
    std::shared_ptr<LeavingSheets> leavingSheets_;
};

// The contribution of a screen: shown with its view model as stepper, both
// switches of the coordinator off.
flow::FlowContributors contributeScreen(const FlowScreen& screen);

}  // namespace qev
