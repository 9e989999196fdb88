#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Flow.h"
#include "flow/FlowContributor.h"
#include "flow/Flows.h"
#include "flow/Stepper.h"
#include "ui/WindowRoot.h"

namespace qev {

// The root flow: its root is the host window, and each root step it knows
// starts one journey (a feature flow with its own stepper and bundle), as a
// child flow of this one. One journey runs at a time: starting one ends the
// journey that was running, which is then released with its screens.
//
// Each journey has one arm, a private method defined beside its flow
// (TransferFlow.cpp defines navigationToTransfer) and listed once in
// `arms()` (QEVFlow.cpp). A root step without an arm does nothing.
class QEVFlow final : public flow::Flow {
public:
    QEVFlow(std::weak_ptr<ui::WindowRoot> withWindow, QEVServices andServices);
    ~QEVFlow() override;

    std::shared_ptr<flow::Presentable> root() const override;
    flow::FlowContributors navigate(const flow::Step& step) override;

    const QEVServices& services() const { return services_; }

    // Whether a root step starts a journey that is built.
    static bool handles(QEVStep::Kind kind);

    // Ends the journey running now, if any (the navigation manager gives
    // the host its root back).
    void endRunningJourney();

private:
    using Arm = flow::FlowContributors (QEVFlow::*)();
    static const std::vector<std::pair<QEVStep::Kind, Arm>>& arms();

    // Starts a journey: ends the running one, makes the flow and its
    // stepper with `services`, makes the window key and visible, and
    // contributes the pair.
    template <class FeatureFlowType, class FeatureStepperType, class Services>
    flow::FlowContributors startFeatureFlow(const Services& services) {
        endRunningJourney();
        auto feature = std::make_shared<FeatureFlowType>(services);
        std::weak_ptr<ui::WindowRoot> window = window_;
        flow::Flows::whenCreated(*feature, [window](const std::shared_ptr<flow::Presentable>&) {
            if (auto w = window.lock()) w->makeKeyAndVisible();
        });
        auto stepper = std::make_shared<FeatureStepperType>(services);
        runningStepper_ = stepper;
        return flow::FlowContributors::one(flow::FlowContributor::contribute(feature, stepper));
    }

    // The arms, one per journey.
    flow::FlowContributors navigationToPhoneAuth();
    flow::FlowContributors navigationToBankAuth();
    flow::FlowContributors navigationToARSAuth();
    flow::FlowContributors navigationToSetting();
    flow::FlowContributors navigationToTransfer();
    flow::FlowContributors navigationToEddPurposeSelect();
    flow::FlowContributors navigationToInputAddInfo();
    flow::FlowContributors navigationToOcrSelect();

    std::weak_ptr<ui::WindowRoot> window_;
    QEVServices services_;
    std::weak_ptr<flow::Stepper> runningStepper_;
};

}  // namespace qev
