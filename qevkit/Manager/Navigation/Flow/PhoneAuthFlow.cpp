/*
 * Runs phone verification by turning its steps into screens, sheets and exits. Root steps that
 * have a counterpart here are translated by adaptRootStep, and navigateTo then picks one method
 * for each step of the journey's own type. The journey's own screens each get a new view model and
 * the flow's service bundle, and differ in how they are placed: as first screen, pushed, or as a
 * sheet. Steps that open or close nothing return an empty contribution.
 */
#include "Manager/Navigation/Flow/PhoneAuthFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/PhoneAuth/InputAuthNumberViewController.h"
#include "ViewContrller/PhoneAuth/InputPersonalInfoViewController.h"
#include "ViewContrller/PhoneAuth/PhoneAuthAgreementViewController.h"
#include "ViewContrller/PhoneAuth/SelectCarrierViewController.h"
#include "ViewContrller/PhoneAuth/TermsViewController.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToPhoneAuth() {
    return startFeatureFlow<PhoneAuthFlow, PhoneAuthStepper>(sharedServices<PhoneAuthServices>());
}

PhoneAuthFlow::PhoneAuthFlow(PhoneAuthServices services) : FeatureFlow(true), services_(services) {}

PhoneAuthFlow::~PhoneAuthFlow() {
    flow::logDeinit(this);
}

// Gives nullopt for a root step that has no counterpart in this journey. The count of
// previousScreen is carried over unchanged: a root step with count 2 becomes
// PhoneAuthStep::previousScreen(2).
std::optional<flow::Step> PhoneAuthFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::previousScreen:
            return PhoneAuthStep::previousScreen(step.step());
        case QEVStep::Kind::selectLanguage:
            return PhoneAuthStep::selectLanguage();
        case QEVStep::Kind::customerService:
            return PhoneAuthStep::customerService();
        case QEVStep::Kind::parentScreen:
            return PhoneAuthStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return PhoneAuthStep::dismiss();
        case QEVStep::Kind::terminate:
            return PhoneAuthStep::terminate();
        default:
            return std::nullopt;
    }
}

flow::FlowContributors PhoneAuthFlow::navigateTo(const flow::Step& step) {
    const auto* own = step.as<PhoneAuthStep>();
    // A step of another type has no PhoneAuthStep in it, so nothing is opened and the code below
    // can rely on own.
    if (!own) return flow::FlowContributors::none();
    using Kind = PhoneAuthStep::Kind;
    switch (own->kind()) {
        case Kind::inputPersonalInfo:
            return navigationToInputPersonalInfoScreen();
        case Kind::serviceAgreement:
            return navigationToServiceAgreementScreen();
        case Kind::terms:
            // The agreement is optional because all kinds share one class; the check keeps the
            // dereference valid, and a step without an agreement opens nothing.
            if (own->agreement()) return navigationToTermsScreen(*own->agreement());
            return flow::FlowContributors::none();
        case Kind::selectCarrier:
            return navigationToSelectCarrierScreen();
        case Kind::inputAuthCode:
            if (own->authCode()) return navigationToInputAuthCodeScreen(*own->authCode());
            return flow::FlowContributors::none();
        case Kind::parentScreen:
            return navigationToParentScreen();
        case Kind::previousScreen:
            return navigationToPreviousScreen(own->step());
        case Kind::selectLanguage:
            return navigationToSelectLanguageScreen();
        case Kind::terminate:
            return terminate();
        // Customer service and dismiss share one exit, so a change to navigationToDismiss affects
        // both.
        case Kind::customerService:
        case Kind::dismiss:
            return navigationToDismiss();
        // Listed by name instead of under a default, so a compiler with switch warnings still
        // reports a new kind that is not handled here.
        case Kind::done:
        case Kind::agreementDocument:
            return flow::FlowContributors::none();
    }
    return flow::FlowContributors::none();
}

flow::FlowContributors PhoneAuthFlow::navigationToInputPersonalInfoScreen() {
    auto viewModel = std::make_shared<InputPersonalInfoViewModel>();
    // With overJourney the flow root can be presented over a running journey; navigationToDismiss
    // later tells the two ways of opening apart by the presenting controller.
    return placeFirstScreen(flowScreen(InputPersonalInfoViewController::instantiate(viewModel, services_)),
                            Placement::overJourney);
}

flow::FlowContributors PhoneAuthFlow::navigationToServiceAgreementScreen() {
    auto viewModel = std::make_shared<PhoneAuthAgreementViewModel>();
    return attachSheet(flowScreen(PhoneAuthAgreementViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors PhoneAuthFlow::navigationToTermsScreen(K::Agreement agreement) {
    // The view model is bound to one agreement, so each terms step needs a new one.
    auto viewModel = std::make_shared<TermsViewModel>(agreement);
    return push(flowScreen(TermsViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors PhoneAuthFlow::navigationToInputAuthCodeScreen(const PhoneAuthStep::AuthCode& code) {
    auto viewModel = std::make_shared<InputAuthNumberViewModel>(code.name, code.rrnNumber, code.sexNumber,
                                                                code.phoneNumber, code.carrier);
    return push(flowScreen(InputAuthNumberViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors PhoneAuthFlow::navigationToSelectCarrierScreen() {
    auto viewModel = std::make_shared<SelectCarrierViewModel>();
    return attachSheet(flowScreen(SelectCarrierViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors PhoneAuthFlow::navigationToDismiss() {
    // A presenting controller means the flow root lies over another journey, for example settings,
    // and dismissing it uncovers that journey. Without one, dismissal has nothing to return to, so
    // the code falls through to restoring the host's root. The root view controller must exist by
    // the time this runs.
    if (rootViewController()->presentingViewController()) return dismissFlowRoot();
    // The flow root took the window's root: leaving means giving it back.
    return restoreHostRoot();
}

flow::FlowContributors PhoneAuthFlow::navigationToSelectLanguageScreen() {
    // Unlike the screens above, this one takes neither a view model nor services_ from the flow.
    return push(SelectLanguageViewController::makeScreen());
}

}  // namespace qev
