/*
 * Runs the call verification journey by turning steps into screens. Steps of the root flow pass
 * through adaptRootStep, which restates them as this journey's own, and navigateTo then picks the
 * screen or the ending. Each calling screen gets a fresh view model built from the step's payload,
 * along with the flow's services.
 */
#include "Manager/Navigation/Flow/ARSAuthFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/ARSAuth/AuthViaCallViewController.h"
#include "ViewContrller/ARSAuth/RecieveCallViewController.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToARSAuth() {
    // The flow and its stepper are paired here by type, both working on the same kind of service
    // bundle.
    return startFeatureFlow<ARSAuthFlow, ARSAuthStepper>(sharedServices<ARSAuthServices>());
}

ARSAuthFlow::ARSAuthFlow(ARSAuthServices services) : services_(services) {}

ARSAuthFlow::~ARSAuthFlow() {
    flow::logDeinit(this);
}

// Root steps with no counterpart here give no value. The count of previousScreen is passed on
// explicitly, so the factory's default of 1 does not apply.
std::optional<flow::Step> ARSAuthFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::previousScreen:
            return ARSAuthStep::previousScreen(step.step());
        case QEVStep::Kind::selectLanguage:
            return ARSAuthStep::selectLanguage();
        case QEVStep::Kind::customerService:
            return ARSAuthStep::customerService();
        case QEVStep::Kind::parentScreen:
            return ARSAuthStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return ARSAuthStep::dismiss();
        default:
            return std::nullopt;
    }
}

flow::FlowContributors ARSAuthFlow::navigateTo(const flow::Step& step) {
    // A step of another type yields null and leads nowhere.
    const auto* own = step.as<ARSAuthStep>();
    if (!own) return flow::FlowContributors::none();
    using Kind = ARSAuthStep::Kind;
    switch (own->kind()) {
        case Kind::recieveCall:
            return navigationToRecieveCallScreen(own->name(), own->phoneNumber());
        case Kind::authViaCall:
            return navigationToAuthViaCallScreen(own->authNumber());
        case Kind::previousScreen:
            return navigationToPreviousScreen(own->step());
        case Kind::selectLanguage:
            return navigationToSelectLanguageScreen();
        case Kind::parentScreen:
            return navigationToParentScreen();
        // Customer service has no screen in this journey: it ends it just as dismiss does.
        case Kind::customerService:
        case Kind::dismiss:
            return navigationToDismiss();
    }
    return flow::FlowContributors::none();
}

// The introduction opens the journey, so it goes through placeFirstScreen, while the later screens
// are pushed over it.
flow::FlowContributors ARSAuthFlow::navigationToRecieveCallScreen(const std::string& name,
                                                                  const std::string& phoneNumber) {
    auto viewModel = std::make_shared<RecieveCallViewModel>(name, phoneNumber);
    return placeFirstScreen(flowScreen(RecieveCallViewController::instantiate(viewModel, services_)));
}

// Every authViaCall step builds a new view model and pushes another screen, so two steps in a row
// stack two calling screens, each with its own number.
flow::FlowContributors ARSAuthFlow::navigationToAuthViaCallScreen(const std::string& authNumber) {
    auto viewModel = std::make_shared<AuthViaCallViewModel>(authNumber);
    return push(flowScreen(AuthViaCallViewController::instantiate(viewModel, services_)));
}

// Hands the host its screen back, whichever of the two ending steps led here.
flow::FlowContributors ARSAuthFlow::navigationToDismiss() {
    return restoreHostRoot();
}

flow::FlowContributors ARSAuthFlow::navigationToSelectLanguageScreen() {
    return push(SelectLanguageViewController::makeScreen());
}

}  // namespace qev
