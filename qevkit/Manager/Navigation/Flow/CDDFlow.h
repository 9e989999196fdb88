#pragma once

#include <memory>
#include <optional>

#include "Manager/Navigation/Flow/CDDStep.h"
#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Stepper.h"

namespace qev {

// The customer-due-diligence journey: the additional-information form,
// its sheets over it (name guide, nationality, then job over the
// nationality), the address search and the detail-address screen. Each
// full screen asks for the flow root to be the window's root again. A
// sheet's close or the job choice removes the sheet on top. The address
// chosen on the search reaches the detail screen. Customer service (and
// dismiss) gives the host its root view controller back.
class CDDFlow final : public FeatureFlow {
public:
    explicit CDDFlow(CDDServices services);
    ~CDDFlow() override;

    const CDDServices& services() const { return services_; }

protected:
    std::optional<flow::Step> adaptRootStep(const QEVStep& step) const override;
    flow::FlowContributors navigateTo(const flow::Step& step) override;

private:
    flow::FlowContributors navigationToInputAddInfo();
    flow::FlowContributors navigationToShowAnouncePopup();
    flow::FlowContributors navigationToShowNationPopup();
    flow::FlowContributors navigationToJobPopup();
    flow::FlowContributors navigationToAddrSelect();
    flow::FlowContributors navigationToAddrDetail();
    flow::FlowContributors navigationToDismiss();

    CDDServices services_;
};

// Starts the journey with the form.
class CDDStepper final : public flow::Stepper {
public:
    explicit CDDStepper(CDDServices withServices) : authServices_(withServices) {}

    const CDDServices& authServices() const { return authServices_; }
    flow::Step initialStep() const override { return CDDStep::InputAddInfoIsRequest(); }

private:
    CDDServices authServices_;
};

}  // namespace qev
