/*
 * Runs the settings journey: the main screen first, then a sheet that asks about phone
 * verification, and the language screen. adaptRootStep translates the root steps that settings
 * understands, and navigateTo maps each settings step to a screen, a way back or the end of the
 * module. The flow keeps its service bundle and passes it to the main screen and the sheet, each
 * with a new view model.
 */
#include "Manager/Navigation/Flow/SettingFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"
#include "ViewContrller/Setting/AskToLaterOrPhoneAuthViewController.h"
#include "ViewContrller/Setting/MainSettingViewController.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToSetting() {
    // startFeatureFlow ends the running journey first, so a setting step that arrives while
    // settings is open replaces it with a new one.
    return startFeatureFlow<SettingFlow, SettingStepper>(sharedServices<SettingServices>());
}

SettingFlow::SettingFlow(SettingServices services) : services_(services) {}

SettingFlow::~SettingFlow() {
    flow::logDeinit(this);
}

// Only these four root steps have a settings counterpart; others, customerService and terminate
// among them, give nullopt. The count of previousScreen passes through unchanged.
std::optional<flow::Step> SettingFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::previousScreen:
            return SettingStep::previousScreen(step.step());
        case QEVStep::Kind::selectLanguage:
            return SettingStep::selectLanguage();
        case QEVStep::Kind::parentScreen:
            return SettingStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return SettingStep::dismiss();
        default:
            return std::nullopt;
    }
}

flow::FlowContributors SettingFlow::navigateTo(const flow::Step& step) {
    const auto* own = step.as<SettingStep>();
    // Steps of any other type are ignored, which also keeps own valid for the switch.
    if (!own) return flow::FlowContributors::none();
    switch (own->kind()) {
        case SettingStep::Kind::main:
            return navigationToMainScreen();
        case SettingStep::Kind::askToLaterOrPhoneAuth:
            // The mode is optional on the step: without one, the sheet opens in myInfo mode.
            return navigationToAskToLaterOrPhoneAuth(own->mode().value_or(AskToLaterOrPhoneAuthMode::myInfo));
        case SettingStep::Kind::isRequiredPhoneAuth:
            return navigationToPhoneAuth();
        case SettingStep::Kind::selectLanguage:
            return navigationToSelectLanguageScreen();
        case SettingStep::Kind::parentScreen:
            return navigationToParentScreen();
        case SettingStep::Kind::previousScreen:
            return navigationToPreviousScreen(own->step());
        case SettingStep::Kind::terminate:
            return terminate();
        case SettingStep::Kind::isRequiredIdentificationAuth:
        // A root dismiss is adapted to this kind, so it ends here without changing the screens.
        case SettingStep::Kind::dismiss:
            return flow::FlowContributors::none();
    }
    return flow::FlowContributors::none();
}

flow::FlowContributors SettingFlow::navigationToMainScreen() {
    auto viewModel = std::make_shared<MainSettingViewModel>();
    return placeFirstScreen(flowScreen(MainSettingViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors SettingFlow::navigationToAskToLaterOrPhoneAuth(AskToLaterOrPhoneAuthMode mode) {
    // The mode is fixed when the view model is made, so showing the sheet in another mode takes a
    // new step.
    auto viewModel = std::make_shared<AskToLaterOrPhoneAuthViewModel>(mode);
    return attachSheet(flowScreen(AskToLaterOrPhoneAuthViewController::instantiate(viewModel, services_)), true);
}

flow::FlowContributors SettingFlow::navigationToPhoneAuth() {
    // Called for its effect on the screens; its contribution is dropped and the caller gets the
    // one from phoneAuthChildFlow. It has to come first, so that the sheet is gone before anything
    // follows it.
    navigationToParentScreen();
    return phoneAuthChildFlow();
}

flow::FlowContributors SettingFlow::phoneAuthChildFlow() {
    // Phone verification is not built yet: the sheet goes and the settings
    // screen stays. Once it is, this contributes a PhoneAuthFlow with its
    // PhoneAuthStepper, both made with sharedServices<PhoneAuthServices>().
    return flow::FlowContributors::none();
}

flow::FlowContributors SettingFlow::navigationToSelectLanguageScreen() {
    // Pushed rather than attached as a sheet, and made without services_.
    return push(SelectLanguageViewController::makeScreen());
}

}  // namespace qev
