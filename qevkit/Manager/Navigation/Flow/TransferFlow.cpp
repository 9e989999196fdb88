/*
 * Starts the remittance journey from the root flow and turns its steps into screens. Root steps
 * that also have a meaning here are first translated into TransferStep values, and navigateTo then
 * picks the screen or the way back for each one. The home and guide screens are built from the one
 * service bundle the flow holds.
 */
#include "Manager/Navigation/Flow/TransferFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"
#include "ViewContrller/Transfer/Guide/TransferGuideViewController.h"
#include "ViewContrller/Transfer/TransferViewController.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToTransfer() {
    // The bundle is put together from the managers' shared instances at each start and is not kept
    // by the root flow here.
    return startFeatureFlow<TransferFlow, TransferStepper>(sharedServices<TransferServices>());
}

TransferFlow::TransferFlow(TransferServices services) : FeatureFlow(true), services_(services) {}

TransferFlow::~TransferFlow() {
    flow::logDeinit(this);
}

// A root previousScreen step with a count of 2 comes out as TransferStep::previousScreen(2), the
// form navigateTo understands. Root steps outside these four give nullopt, so a new shared step
// needs an arm both here and in navigateTo.
std::optional<flow::Step> TransferFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::previousScreen:
            return TransferStep::previousScreen(step.step());
        case QEVStep::Kind::selectLanguage:
            return TransferStep::selectLanguage();
        case QEVStep::Kind::parentScreen:
            return TransferStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return TransferStep::dismiss();
        default:
            return std::nullopt;
    }
}

flow::FlowContributors TransferFlow::navigateTo(const flow::Step& step) {
    const auto* own = step.as<TransferStep>();
    // A step of another type contributes nothing instead of being read as a TransferStep.
    if (!own) return flow::FlowContributors::none();
    switch (own->kind()) {
        case TransferStep::Kind::main:
            return navigationToMainScreen();
        case TransferStep::Kind::guide:
            return navigationToGuideScreen();
        case TransferStep::Kind::selectLanguage:
            return navigationToSelectLanguageScreen();
        case TransferStep::Kind::previousScreen:
            return navigationToPreviousScreen(own->step());
        case TransferStep::Kind::parentScreen:
            return navigationToParentScreen();
        case TransferStep::Kind::terminate:
            return terminate();
        case TransferStep::Kind::dismiss:
            // This flow opens and closes nothing for dismiss.
            return flow::FlowContributors::none();
    }
    return flow::FlowContributors::none();
}

flow::FlowContributors TransferFlow::navigationToMainScreen() {
    auto viewModel = std::make_shared<TransferViewModel>();
    // The home screen is placed as the journey's first screen, while the others are pushed and so
    // need it to be there already.
    return placeFirstScreen(flowScreen(TransferViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors TransferFlow::navigationToGuideScreen() {
    // Each visit gets a new view model, so no state carries over from an earlier guide screen.
    auto viewModel = std::make_shared<TransferGuideViewModel>();
    return push(flowScreen(TransferGuideViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors TransferFlow::navigationToSelectLanguageScreen() {
    return push(SelectLanguageViewController::makeScreen());
}

}  // namespace qev
