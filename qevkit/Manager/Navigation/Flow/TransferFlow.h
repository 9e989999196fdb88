#pragma once

#include <memory>
#include <optional>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "Manager/Navigation/Flow/TransferStep.h"
#include "flow/Stepper.h"

namespace qev {

// The remittance journey: the home screen first, the guide and the
// country-and-language screen pushed from it; its terminate ends the
// module.
class TransferFlow final : public FeatureFlow {
public:
    explicit TransferFlow(TransferServices services);
    ~TransferFlow() override;

    const TransferServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToMainScreen();
    flow::FlowContributors navigationToGuideScreen();
    flow::FlowContributors navigationToSelectLanguageScreen();

    TransferServices services_;
};

// Starts the remittance journey with its home screen.
class TransferStepper final : public flow::Stepper {
public:
    explicit TransferStepper(TransferServices withServices) : settingServices_(withServices) {}

    const TransferServices& settingServices() const { return settingServices_; }
    flow::Step initialStep() const override { return TransferStep::main(); }

private:
    TransferServices settingServices_;
};

}  // namespace qev
