#pragma once

#include <optional>
#include <string>

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/OCRStep.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"

namespace qev {

// The identity-document journey: the document choice, the two photo-tip
// screens (which open the camera themselves) and the serial-number sheet.
// Customer service and dismiss give the host its root back; the sheet's
// close removes it. Each check step shows its document check screen (no
// screen of the module emits those steps).
class OCRFlow final : public FeatureFlow {
public:
    explicit OCRFlow(OCRServices services);
    ~OCRFlow() override;

    const OCRServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToOcrSelect();
    flow::FlowContributors navigationToOcrFirstTake(const std::string& type);
    flow::FlowContributors navigationToOcrTakeAgain(const std::string& type);
    // A document check screen with a new view model of its kind.
    template <class CheckScreen>
    flow::FlowContributors navigationToOcrCheck();
    flow::FlowContributors navigationToOcrAncePopup();
    flow::FlowContributors navigationToDismiss();

    OCRServices services_;
};

// Starts the journey with the document choice.
class OCRStepper final : public flow::Stepper {
public:
    explicit OCRStepper(OCRServices withServices) : authServices_(withServices) {}

    const OCRServices& authServices() const { return authServices_; }
    flow::Step initialStep() const override { return OCRStep::OcrSelectRequired(); }

private:
    OCRServices authServices_;
};

}  // namespace qev
