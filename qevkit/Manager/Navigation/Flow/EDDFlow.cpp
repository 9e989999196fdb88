/*
 * Drives the enhanced-due-diligence journey by turning each incoming step into one screen
 * operation. Root steps first pass through adaptRootStep, which the base calls from adapt, and
 * come back to navigateTo as EDDStep values. The purpose and source-of-funds screens are pushed on
 * the flow root's own stack, while the two outcome screens are presented over that root. Customer
 * service, dismiss and terminate all end in the base's terminate, the first two by way of
 * restoreHostRoot.
 */
#include "Manager/Navigation/Flow/EDDFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/EDD/EDDPurposeViewController.h"
#include "ViewContrller/EDD/EDDSrcFundViewController.h"
#include "ViewContrller/EDD/IsNotAvalableToUseServiceViewController.h"
#include "ViewContrller/EDD/IsProcessingToUseServiceViewController.h"
#include "foundation/Logger.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToEddPurposeSelect() {
    return startFeatureFlow<EDDFlow, EDDStepper>(sharedServices<EDDServices>());
}

flow::Step EDDStepper::initialStep() const {
    foundation::Logger::shared().info(">>>>> 3");
    return EDDStep::purposeSelect();
}

EDDFlow::EDDFlow(EDDServices services) : services_(services) {}

EDDFlow::~EDDFlow() {
    flow::logDeinit(this);
}

std::optional<flow::Step> EDDFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::customerService:
            return EDDStep::customerService();
        case QEVStep::Kind::parentScreen:
            return EDDStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return EDDStep::dismiss();
        case QEVStep::Kind::terminate:
            return EDDStep::terminate();
        default:
            // The base's adapt then passes the root step on unchanged. It is still a QEVStep, so
            // navigateTo finds no EDDStep in it and returns before logging.
            return std::nullopt;
    }
}

flow::FlowContributors EDDFlow::navigateTo(const flow::Step& step) {
    const auto* own = step.as<EDDStep>();
    if (!own) return flow::FlowContributors::none();
    foundation::Logger::shared().info(">>>>>>> step EDDFlow :: " + own->caseName());
    switch (own->kind()) {
        case EDDStep::Kind::customerService:
        case EDDStep::Kind::dismiss:
            return navigationToDismiss();
        case EDDStep::Kind::parentScreen:
            return navigationToParentScreen();
        case EDDStep::Kind::purposeSelect:
            return navigationToEDDPurposeSelect();
        case EDDStep::Kind::sourceSelect:
            return navigationToSrcFundSelect();
        case EDDStep::Kind::successToSignup:
            // This step is logged above but moves no screen and adds no stepper.
            return flow::FlowContributors::none();
        case EDDStep::Kind::isNotAvalableToUseService:
            return navigationToIsNotAvailableToUseServiceScreen();
        case EDDStep::Kind::isProcessing:
            return navigationToIsProcessingScreen();
        case EDDStep::Kind::terminate:
            return terminate();
    }
    return flow::FlowContributors::none();
}

flow::FlowContributors EDDFlow::navigationToEDDPurposeSelect() {
    foundation::Logger::shared().info(">>>>>> 9");
    return placeFirstScreen(EDDPurposeViewController::makeScreen(services_));
}

flow::FlowContributors EDDFlow::navigationToSrcFundSelect() {
    // Also goes through placeFirstScreen although it follows the purpose screen. The push lands on
    // the same stack, and the queued window change stops early when the flow root is already the
    // window's root.
    return placeFirstScreen(EDDSrcFundViewController::makeScreen(services_));
}

template <class Screen>
flow::FlowContributors EDDFlow::presentOutcome() {
    const auto& root = rootViewController();
    // Checked before the screen is made, so a refused step builds no screen or view model.
    // Whatever the root already presents blocks it, not just an outcome screen.
    if (root->presentedViewController()) return flow::FlowContributors::none();
    auto made = Screen::makeScreen(services_);
    // Set before present, so the presentation starts in this style.
    made.screen->setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
    root->present(made.screen, true);
    return contributeScreen(made);
}

flow::FlowContributors EDDFlow::navigationToIsNotAvailableToUseServiceScreen() {
    return presentOutcome<IsNotAvalableToUseServiceViewController>();
}

flow::FlowContributors EDDFlow::navigationToIsProcessingScreen() {
    return presentOutcome<IsProcessingToUseServiceViewController>();
}

flow::FlowContributors EDDFlow::navigationToDismiss() {
    return restoreHostRoot();
}

}  // namespace qev
