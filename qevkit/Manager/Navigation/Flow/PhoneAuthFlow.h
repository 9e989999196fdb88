#pragma once

#include <memory>
#include <optional>

#include "Define/KAgreement.h"
#include "Define/KCarrier.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/PhoneAuthStep.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"

namespace qev {

// Phone verification: the personal-data form first, the carrier and
// consent sheets over it, the agreement documents, the SMS code screen and
// the country-and-language screen. Opened from another journey (settings)
// its flow root is presented full screen over that journey; opened on its
// own it becomes the window's root.
//
// Dismiss (the close confirmation, customer service) takes the presented
// flow root away; when the flow root is the window's root instead, the
// host gets its root view controller back, so Close never leaves the user
// on a dead screen. Terminate ends the module.
class PhoneAuthFlow final : public FeatureFlow {
public:
    explicit PhoneAuthFlow(PhoneAuthServices services);
    ~PhoneAuthFlow() override;

    const PhoneAuthServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToInputPersonalInfoScreen();
    flow::FlowContributors navigationToServiceAgreementScreen();
    flow::FlowContributors navigationToTermsScreen(K::Agreement agreement);
    flow::FlowContributors navigationToInputAuthCodeScreen(const PhoneAuthStep::AuthCode& code);
    flow::FlowContributors navigationToSelectCarrierScreen();
    flow::FlowContributors navigationToDismiss();
    flow::FlowContributors navigationToSelectLanguageScreen();

    PhoneAuthServices services_;
};

// Starts phone verification with the personal-data form.
class PhoneAuthStepper final : public flow::Stepper {
public:
    explicit PhoneAuthStepper(PhoneAuthServices withServices) : authServices_(withServices) {}

    const PhoneAuthServices& authServices() const { return authServices_; }
    flow::Step initialStep() const override { return PhoneAuthStep::inputPersonalInfo(); }

private:
    PhoneAuthServices authServices_;
};

}  // namespace qev
