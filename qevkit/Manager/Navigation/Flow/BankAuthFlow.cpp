/*
 * Runs the bank account journey: the step's kind picks the screen, and the bank and account number
 * travel inside the steps from one screen to the next. The flow itself keeps only its services, so
 * each view model is built anew from the step that asked for it. Root steps are first restated as
 * bank steps, and the way the journey ends depends on whether its root was presented.
 */
#include "Manager/Navigation/Flow/BankAuthFlow.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Component/ViewController/NavigationController/NavigationContoller.h"
#include "Manager/Navigation/Flow/BankAuthStep.h"
#include "Manager/Navigation/Flow/QEVFlow.h"
#include "Manager/Navigation/SharedServices.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewController.h"
#include "ViewContrller/BankAuth/InputAccountNumberViewModel.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewController.h"
#include "ViewContrller/BankAuth/InputBankAuthNumberViewModel.h"
#include "ViewContrller/BankAuth/SelectBankViewController.h"
#include "ViewContrller/BankAuth/SelectBankViewModel.h"
#include "ViewContrller/QEV/SelectLanguageViewController.h"

namespace qev {

// The root flow's arm of this journey.
flow::FlowContributors QEVFlow::navigationToBankAuth() {
    // Ties the flow to the stepper whose first step opens the bank grid.
    return startFeatureFlow<BankAuthFlow, BankAuthStepper>(sharedServices<BankAuthServices>());
}

BankAuthFlow::BankAuthFlow(BankAuthServices services) : FeatureFlow(), services_(std::move(services)) {}

BankAuthFlow::~BankAuthFlow() {
    flow::logDeinit(this);
}

// Translates the root steps this journey answers; the rest give no value.
std::optional<flow::Step> BankAuthFlow::adaptRootStep(const QEVStep& step) const {
    switch (step.kind()) {
        case QEVStep::Kind::previousScreen:
            return BankAuthStep::previousScreen(step.step());
        // Bank steps have no customer service case, so both kinds become selectLanguage: a root
        // customerService step ends up pushing the language screen.
        case QEVStep::Kind::selectLanguage:
        case QEVStep::Kind::customerService:
            return BankAuthStep::selectLanguage();
        case QEVStep::Kind::parentScreen:
            return BankAuthStep::parentScreen();
        case QEVStep::Kind::dismiss:
            return BankAuthStep::dismiss();
        default:
            return std::nullopt;
    }
}

flow::FlowContributors BankAuthFlow::navigateTo(const flow::Step& step) {
    const auto* bankStep = step.as<BankAuthStep>();
    // Steps of other types are ignored.
    if (!bankStep) return flow::FlowContributors::none();
    switch (bankStep->kind()) {
        case BankAuthStep::Kind::selectBank:
            return navigationToSelectBankScreen();
        case BankAuthStep::Kind::inputAccountNumber:
            // The bank is optional in the step type because most kinds carry none. This check must
            // come before the dereference below, and a step without a bank leaves the user on the
            // current screen.
            if (!bankStep->bank()) return flow::FlowContributors::none();
            return navigationToInputAccountNumberScreen(*bankStep->bank());
        case BankAuthStep::Kind::inputBankAuthNumber:
            // Same rule as for the account number; the account number itself is passed on
            // unchecked, even when empty.
            if (!bankStep->bank()) return flow::FlowContributors::none();
            return navigationToInputBankAuthNumberScreen(*bankStep->bank(), bankStep->accountNumber());
        case BankAuthStep::Kind::previousScreen:
            return navigationToPreviousScreen(bankStep->step());
        case BankAuthStep::Kind::selectLanguage:
            return navigationToSelectLanguageScreen();
        case BankAuthStep::Kind::dismiss:
            return navigationToDismiss();
        // This flow attaches no sheet, so there is nothing to take away and the step has no
        // effect.
        case BankAuthStep::Kind::parentScreen:
            return flow::FlowContributors::none();
    }
    return flow::FlowContributors::none();
}

// The grid is the journey's base and is placed as its first screen; the account number, deposit
// code and language screens are pushed over it.
flow::FlowContributors BankAuthFlow::navigationToSelectBankScreen() {
    auto viewModel = std::make_shared<SelectBankViewModel>();
    return placeFirstScreen(flowScreen(SelectBankViewController::instantiate(viewModel, services_)));
}

flow::FlowContributors BankAuthFlow::navigationToInputAccountNumberScreen(const K::Bank& bank) {
    auto viewModel = std::make_shared<InputAccountNumberViewModel>(bank);
    return push(flowScreen(InputAccountNumberViewController::instantiate(viewModel, services_)));
}

// Takes the bank again along with the account number, since the flow remembers neither from the
// screen before.
flow::FlowContributors BankAuthFlow::navigationToInputBankAuthNumberScreen(const K::Bank& bank,
                                                                           const std::string& accountNumber) {
    auto viewModel = std::make_shared<InputBankAuthNumberViewModel>(bank, accountNumber);
    return push(flowScreen(InputBankAuthNumberViewController::instantiate(viewModel, services_)));
}

// Needs neither a view model nor the flow's services, so it can be opened from any point of the
// journey.
flow::FlowContributors BankAuthFlow::navigationToSelectLanguageScreen() {
    return push(SelectLanguageViewController::makeScreen());
}

flow::FlowContributors BankAuthFlow::navigationToDismiss() {
    // The flow root is the host window's root unless a journey presented it;
    // a dismiss of a root that nobody presents would leave the user on the
    // grid with no way out.
    if (rootViewController()->presentingViewController()) return dismissFlowRoot();
    // Nobody presents the root here, so the journey itself is ended instead.
    return terminate();
}

// The grid comes first because both later input steps need a chosen bank.
flow::Step BankAuthStepper::initialStep() const {
    return BankAuthStep::selectBank();
}

}  // namespace qev
