/*
 * Runs the journey that collects additional customer details. Its main form and the two address
 * screens go through placeFirstScreen, while the notice, nation and job choosers are attached as
 * sheets that parentScreen takes away. Steps carry no data, so the address detail screen gets its
 * input from the search screen still on top when the step arrives.
 */
#include "Manager/Navigation/Flow/CDDFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/CDD/CddAdditionalInfoViewController.h"
#include "ViewContrller/CDD/CddAddrDetailViewController.h"
#include "ViewContrller/CDD/CddAddrStep1ViewController.h"
#include "ViewContrller/CDD/CddJobViewController.h"
#include "ViewContrller/CDD/CddNameAnounceViewController.h"
#include "ViewContrller/CDD/CddNationViewController.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToInputAddInfo() {
    // Shares its name with the flow's own method below, but this one belongs to the root flow and
    // starts the whole journey.
    return startFeatureFlow<CDDFlow, CDDStepper>(sharedServices<CDDServices>());
}

CDDFlow::CDDFlow(CDDServices services) : services_(services) {}

CDDFlow::~CDDFlow() {
    flow::logDeinit(this);
}

// Only three root steps have a meaning here; others, such as previousScreen and selectLanguage,
// give no value.
std::optional<flow::Step> CDDFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::customerService:
            return CDDStep::customerService();
        case QEVStep::Kind::parentScreen:
            return CDDStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return CDDStep::dismiss();
        default:
            return std::nullopt;
    }
}

flow::FlowContributors CDDFlow::navigateTo(const flow::Step& step) {
    const auto* own = step.as<CDDStep>();
    // Steps of other types are ignored.
    if (!own) return flow::FlowContributors::none();
    switch (own->kind()) {
        case CDDStep::Kind::customerService:
        // Customer service has no screen of its own here, so it ends the journey like dismiss.
        case CDDStep::Kind::dismiss:
            return navigationToDismiss();
        case CDDStep::Kind::parentScreen:
            return navigationToParentScreen();
        case CDDStep::Kind::InputAddInfoIsRequest:
            return navigationToInputAddInfo();
        case CDDStep::Kind::ShowAnouncePopup:
            return navigationToShowAnouncePopup();
        case CDDStep::Kind::ShowNationPopup:
            return navigationToShowNationPopup();
        case CDDStep::Kind::ShowJobPopup:
            return navigationToJobPopup();
        case CDDStep::Kind::ShowAddrSelect:
            return navigationToAddrSelect();
        case CDDStep::Kind::ShowAddrDetailInput:
            return navigationToAddrDetail();
    }
    return flow::FlowContributors::none();
}

flow::FlowContributors CDDFlow::navigationToInputAddInfo() {
    return placeFirstScreen(CddAdditionalInfoViewController::makeScreen(services_));
}

// This sheet and the two below leave the screen that asked for them in place.
flow::FlowContributors CDDFlow::navigationToShowAnouncePopup() {
    return attachSheet(CddNameAnounceViewController::makeScreen(services_));
}

flow::FlowContributors CDDFlow::navigationToShowNationPopup() {
    return attachSheet(CddNationViewController::makeScreen(services_));
}

flow::FlowContributors CDDFlow::navigationToJobPopup() {
    return attachSheet(CddJobViewController::makeScreen(services_));
}

// The address search is placed like the main form, not attached as a sheet, and becomes the source
// navigationToAddrDetail reads from.
flow::FlowContributors CDDFlow::navigationToAddrSelect() {
    return placeFirstScreen(CddAddrStep1ViewController::makeScreen(services_));
}

flow::FlowContributors CDDFlow::navigationToAddrDetail() {
    // The step carries nothing: the address is the one chosen on the search
    // screen that asked for this one (the top screen).
    std::optional<CddAddress> address;
    // The cast gives null when the top screen is another kind, and the address then stays empty.
    // This has to run before placeFirstScreen below, which may change what is on top.
    if (auto search =
            std::dynamic_pointer_cast<CddAddrStep1ViewController>(rootViewController()->topViewController())) {
        // The search screen may be on top with nothing chosen yet; that also leaves the address
        // empty.
        if (const auto& chosen = search->requireViewModel().selectedAddr().value()) {
            // Copies the two address texts out, so the detail screen does not depend on the search
            // screen's view model.
            address = CddAddress{chosen->roadNm(), chosen->grndNm()};
        }
    }
    // Opens even without an address, so the detail screen must accept an empty one.
    return placeFirstScreen(CddAddrDetailViewController::makeScreen(address, services_));
}

// Gives the host its own screen back, for customerService and dismiss alike.
flow::FlowContributors CDDFlow::navigationToDismiss() {
    return restoreHostRoot();
}

}  // namespace qev
