#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/Navigation/Flow/QEVStepper.h"

namespace host {

// The host's own root stepper: it opens the journey whose root step it was
// made with, in place of the module's stepper, which never emits the root
// steps of the phone, call, bank, capture and due-diligence journeys. The
// host installs it through the navigation manager's settable root stepper
// (NavigationManager::setAppStepper) and starts the module as an entry call
// would.
class JourneyStepper final : public qev::QEVStepper {
public:
    JourneyStepper(qev::QEVServices services, qev::QEVStep rootStep);

    flow::Step initialStep() const override { return rootStep_; }
    // Emits nothing more: the journey is all this start asks for.
    void readyToEmitSteps() override {}

private:
    qev::QEVStep rootStep_;
};

// The root step of a journey by the name scripts use ("phone", "ars",
// "bank", "capture", "cdd", "edd"); nothing for any other name.
std::optional<qev::QEVStep> hostJourneyRootStep(const std::string& name);

}  // namespace host
