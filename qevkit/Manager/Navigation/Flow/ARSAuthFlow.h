#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Manager/Navigation/Flow/ARSAuthStep.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"

namespace qev {

// Call (ARS) verification: the introduction, then one calling screen per
// Next, and the country-and-language screen. Customer service and dismiss
// (the screens' close, once confirmed) give the host its screen back and
// end the journey; parentScreen removes a sheet, as in the other flows.
class ARSAuthFlow final : public FeatureFlow {
public:
    explicit ARSAuthFlow(ARSAuthServices services);
    ~ARSAuthFlow() override;

    const ARSAuthServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToRecieveCallScreen(const std::string& name, const std::string& phoneNumber);
    flow::FlowContributors navigationToAuthViaCallScreen(const std::string& authNumber);
    flow::FlowContributors navigationToSelectLanguageScreen();
    flow::FlowContributors navigationToDismiss();

    ARSAuthServices services_;
};

// Starts call verification with the sample owner: nothing in the module
// supplies the user's own name and number.
class ARSAuthStepper final : public flow::Stepper {
public:
    explicit ARSAuthStepper(ARSAuthServices withServices) : authServices_(withServices) {}

    const ARSAuthServices& authServices() const { return authServices_; }
    flow::Step initialStep() const override { return ARSAuthStep::recieveCall("김큐이", "01012345068"); }

private:
    ARSAuthServices authServices_;
};

}  // namespace qev
