#pragma once

#include <memory>
#include <optional>

#include "Manager/Navigation/Flow/EDDStep.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"

namespace qev {

// The enhanced-due-diligence journey: the purpose of the transactions, the
// source of funds, then an outcome screen presented full screen over the
// flow root, whose button ends the module. Every step of its own is traced
// (">>>>>>> step EDDFlow :: <case>"). Customer service (and dismiss) gives
// the host its root view controller back.
class EDDFlow final : public FeatureFlow {
public:
    explicit EDDFlow(EDDServices services);
    ~EDDFlow() override;

    const EDDServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToEDDPurposeSelect();
    flow::FlowContributors navigationToSrcFundSelect();
    flow::FlowContributors navigationToIsNotAvailableToUseServiceScreen();
    flow::FlowContributors navigationToIsProcessingScreen();
    flow::FlowContributors navigationToDismiss();
    // Presents an outcome screen full screen over the flow root, unless one
    // is already there (a second Next tap): then nothing.
    template <class Screen>
    flow::FlowContributors presentOutcome();

    EDDServices services_;
};

// Starts the journey with the purpose screen; each read of its first step
// is traced (">>>>> 3").
class EDDStepper final : public flow::Stepper {
public:
    explicit EDDStepper(EDDServices withServices) : authServices_(withServices) {}

    const EDDServices& authServices() const { return authServices_; }
    flow::Step initialStep() const override;

private:
    EDDServices authServices_;
};

}  // namespace qev
