/*
 * Carries out the screen moves that feature flows share, on a navigation controller each flow
 * creates for itself. A step passes through adapt, which may swap a root step for the flow's own,
 * then through navigate, which ends the flow or calls the subclass's navigateTo; that picks one of
 * the operations here. Window placement, sheet changes and pops are queued on the main queue with
 * weak references, so a block that runs after its target is gone does nothing. Attaching and
 * closing sheets both consult one list of sheets already on their way out.
 */
#include "Manager/Navigation/Flow/FeatureFlow.h"

#include <typeinfo>
#include <utility>

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/BottomSheet/BottomSheetController.h"
#include "Component/ViewController/BottomSheet/UIViewController+BottomSheet.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/JourneyWindow.h"
#include "Util/UINavigationController.h"
#include "dispatch/MainQueue.h"
#include "flow/Flows.h"
#include "flow/ViewControllerPresentable.h"
#include "foundation/Logger.h"
#include "kits/TransitionIdentifiers.h"
#include "rx/Just.h"
#include "ui/NavigationBar.h"

namespace qev {

flow::FlowContributors contributeScreen(const FlowScreen& screen) {
    // Both halves are needed: without a stepper the flow would have no steps to receive from the
    // screen.
    if (!screen.screen || !screen.stepper) return flow::FlowContributors::none();
    return flow::FlowContributors::one(flow::FlowContributor::contribute(screen.screen, screen.stepper));
}

namespace {

// Tells whether a sheet was already asked to close. An entry whose sheet is gone locks to null and
// so matches no live sheet.
bool featureSheetIsLeaving(const std::vector<std::weak_ptr<ui::ViewController>>& leaving,
                           const std::shared_ptr<ui::ViewController>& sheet) {
    for (const auto& l : leaving) {
        if (l.lock() == sheet) return true;
    }
    return false;
}

}  // namespace

// The list of leaving sheets sits behind a shared_ptr so that a queued block can hold it weakly
// and notice that the flow is gone.
FeatureFlow::FeatureFlow(bool fullScreen)
    : rootViewController_(std::make_shared<NavigationContoller>()), leavingSheets_(std::make_shared<LeavingSheets>()) {
    rootViewController_->navigationBar()->setTranslucent(true);
    kits::TransitionIdentifiers::setEnabled(rootViewController_, true);
    if (fullScreen) rootViewController_->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
}

FeatureFlow::~FeatureFlow() = default;

std::shared_ptr<flow::Presentable> FeatureFlow::root() const {
    return flow::presentable(rootViewController_);
}

std::optional<flow::Step> FeatureFlow::adaptRootStep(const QEVStep& /*step*/) const {
    return std::nullopt;
}

rx::Observable<flow::Step> FeatureFlow::adapt(const flow::Step& step) {
    if (const auto* root = step.as<QEVStep>()) {
        if (auto own = adaptRootStep(*root)) return rx::just(*own);
    }
    return rx::just(step);
}

flow::FlowContributors FeatureFlow::navigate(const flow::Step& step) {
    // Taken before navigateTo, and navigate is final, so a subclass neither sees JourneyEnd nor
    // can forget to answer it.
    if (step.is<JourneyEnd>()) return flow::FlowContributors::end(flow::Step());
    return navigateTo(step);
}

flow::FlowContributors FeatureFlow::placeFirstScreen(FlowScreen screen, Placement placement) {
    if (!screen.screen) return flow::FlowContributors::none();
    rootViewController_->pushViewController(screen.screen, true);
    flow::Flows::whenReady<ui::ViewController>(*this, [placement](std::shared_ptr<ui::ViewController> root) {
        // The flow may end before the main queue comes to this (a second
        // start right behind the first): then its root is gone and nothing
        // is placed.
        std::weak_ptr<ui::ViewController> weakRoot = root;
        dispatch::MainQueue::shared().asyncAfter(0, [weakRoot, placement] {
            auto root = weakRoot.lock();
            auto* window = JourneyWindow::current();
            if (!root || !window) return;
            auto current = window->windowRoot();
            // Later calls on the same flow stop here once its root is in the window, which lets a
            // flow use this operation for each of its screens.
            if (current == root) return;
            // With overJourney but some other kind of window root, control falls through and the
            // flow root replaces it.
            if (placement == Placement::overJourney && std::dynamic_pointer_cast<NavigationContoller>(current)) {
                current->present(root, true);
                return;
            }
            window->showJourneyRoot(root);
        });
    });
    return contributeScreen(screen);
}

flow::FlowContributors FeatureFlow::push(FlowScreen screen) {
    if (!screen.screen) return flow::FlowContributors::none();
    rootViewController_->pushViewController(screen.screen, true);
    return contributeScreen(screen);
}

flow::FlowContributors FeatureFlow::attachSheet(FlowScreen sheet, bool animated) {
    auto controller = std::dynamic_pointer_cast<BottomSheetController>(sheet.screen);
    if (!controller) return flow::FlowContributors::none();
    std::weak_ptr<NavigationContoller> weakRoot = rootViewController_;
    std::weak_ptr<LeavingSheets> weakLeaving = leavingSheets_;
    // The block owns the sheet, which keeps it alive until this turn, but holds the flow root and
    // the list weakly so that it does not prolong the flow.
    dispatch::MainQueue::shared().async([weakRoot, weakLeaving, controller, animated] {
        auto root = weakRoot.lock();
        auto leaving = weakLeaving.lock();
        auto top = root ? root->topViewController() : nullptr;
        if (!top || !leaving) return;
        // One sheet of a kind per screen: a second request (a double tap)
        // leaves the first in place. One that is sliding out does not count.
        const ui::ViewController& wanted = *controller;
        for (const auto& child : top->children()) {
            const ui::ViewController& held = *child;
            // typeid on references gives the dynamic types, so two sheets match only when their
            // concrete classes are the same. The first test keeps the sheet from blocking itself.
            if (child != controller && typeid(held) == typeid(wanted) &&
                !featureSheetIsLeaving(*leaving, child)) {
                return;
            }
        }
        UIViewController::addBottomSheetController(top, controller, std::nullopt, animated);
    });
    return contributeScreen(sheet);
}

flow::FlowContributors FeatureFlow::navigationToParentScreen() {
    auto top = rootViewController_->topViewController();
    if (!top) return flow::FlowContributors::none();
    // The sheet attached last is the one in front: that is the one the
    // user closes.
    std::erase_if(*leavingSheets_, [](const auto& l) { return l.expired(); });
    std::shared_ptr<BottomSheetController> sheet;
    // The loop runs to the end so that a later child replaces an earlier one. With children A then
    // B it picks B; if B is already leaving, it picks A.
    for (const auto& child : top->children()) {
        auto s = std::dynamic_pointer_cast<BottomSheetController>(child);
        if (s && !featureSheetIsLeaving(*leavingSheets_, child)) sheet = s;
    }
    if (!sheet) return flow::FlowContributors::none();
    // Recorded before the removal is queued. A second close arriving before the slide ends then
    // takes the next sheet down instead of the same one.
    leavingSheets_->push_back(sheet);
    std::weak_ptr<NavigationContoller> weakRoot = rootViewController_;
    std::weak_ptr<BottomSheetController> weakSheet = sheet;
    dispatch::MainQueue::shared().async([weakRoot, weakSheet] {
        auto root = weakRoot.lock();
        auto sheet = weakSheet.lock();
        auto top = root ? root->topViewController() : nullptr;
        if (!top || !sheet) return;
        UIViewController::removeBottomSheetController(top, sheet, true);
    });
    return flow::FlowContributors::none();
}

flow::FlowContributors FeatureFlow::navigationToPreviousScreen(std::optional<int> step) {
    auto navigation = UINavigationController::topNavigationController();
    if (!navigation) return flow::FlowContributors::none();
    const int count = step.value_or(1);
    std::weak_ptr<ui::NavigationController> weak = navigation;
    // The stack is read inside the block, so the index fits the screens present when the pop runs,
    // not when the step arrived.
    dispatch::MainQueue::shared().async([weak, count] {
        auto navigation = weak.lock();
        if (!navigation) return;
        const auto stack = navigation->viewControllers();
        if (stack.empty()) return;
        const int size = static_cast<int>(stack.size());
        // Must come before the index is computed: -1 on a stack of 3 would give index 3, past the
        // end.
        if (count < 0) {
            foundation::Logger::shared().warning("previousScreen: cannot go back " + std::to_string(count) +
                                                 " screens; nothing moves");
            return;
        }
        // The top is at size - 1. With 4 screens and a count of 1 this gives 2, the third screen;
        // a count of 0 names the top itself. With 3 screens and a count of 5 it gives -3, which is
        // raised to 0 below.
        int index = size - 1 - count;
        if (index < 0) {
            foundation::Logger::shared().warning("previousScreen: " + std::to_string(count) + " screens back of " +
                                                 std::to_string(size) + "; going back to the first");
            index = 0;
        }
        navigation->popToViewController(stack[static_cast<std::size_t>(index)], true);
    });
    return flow::FlowContributors::none();
}

flow::FlowContributors FeatureFlow::terminate() {
    // Without a current journey window there is nothing to end, and the call does nothing.
    if (auto* window = JourneyWindow::current()) window->terminate();
    return flow::FlowContributors::none();
}

flow::FlowContributors FeatureFlow::dismissFlowRoot() {
    rootViewController_->dismiss(true);
    return flow::FlowContributors::none();
}

flow::FlowContributors FeatureFlow::restoreHostRoot() {
    return terminate();
}

}  // namespace qev
