#pragma once

#include <memory>
#include <optional>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/Navigation/Flow/SettingStep.h"
#include "flow/Stepper.h"

namespace qev {

// The settings journey: the settings screen, the sheet that asks to
// verify now or later, the country-and-language screen, and phone
// verification as a child flow over the settings screen. Its terminate
// ends the module.
class SettingFlow final : public FeatureFlow {
public:
    explicit SettingFlow(SettingServices services);
    ~SettingFlow() override;

    const SettingServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToMainScreen();
    flow::FlowContributors navigationToAskToLaterOrPhoneAuth(AskToLaterOrPhoneAuthMode mode);
    flow::FlowContributors navigationToPhoneAuth();
    flow::FlowContributors navigationToSelectLanguageScreen();
    // The phone-verification flow as this flow's child, or no contribution
    // while that journey is not built.
    flow::FlowContributors phoneAuthChildFlow();

    SettingServices services_;
};

// Starts the settings journey with its settings screen.
class SettingStepper final : public flow::Stepper {
public:
    explicit SettingStepper(SettingServices withServices) : settingServices_(withServices) {}

    const SettingServices& settingServices() const { return settingServices_; }
    flow::Step initialStep() const override { return SettingStep::main(); }

private:
    SettingServices settingServices_;
};

}  // namespace qev
