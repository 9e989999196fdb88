/*
 * Routes root steps to journeys through one table of kinds and member functions. navigate runs the
 * arm listed for the step's kind and handles asks whether there is one, so both give the same
 * answer for a kind. Arms start their journey through startFeatureFlow, which remembers its
 * stepper weakly; endRunningJourney uses that stepper to send the end signal.
 */
#include "Manager/Navigation/Flow/QEVFlow.h"

#include "Manager/Navigation/Flow/FeatureFlow.h"
#include "flow/WindowPresentable.h"

namespace qev {

// The journeys that are built, one line each. The arm is defined in the
// journey's flow file.
const std::vector<std::pair<QEVStep::Kind, QEVFlow::Arm>>& QEVFlow::arms() {
    // Built once, on the first call, and shared by later calls.
    static const std::vector<std::pair<QEVStep::Kind, Arm>> built{
        {QEVStep::Kind::setting, &QEVFlow::navigationToSetting},
        {QEVStep::Kind::transfer, &QEVFlow::navigationToTransfer},
        {QEVStep::Kind::InputAddInfoIsRequired, &QEVFlow::navigationToInputAddInfo},
        {QEVStep::Kind::eddPurposeIsRequired, &QEVFlow::navigationToEddPurposeSelect},
        {QEVStep::Kind::OcrSelectRequired, &QEVFlow::navigationToOcrSelect},
    };
    return built;
}

QEVFlow::QEVFlow(std::weak_ptr<ui::WindowRoot> withWindow, QEVServices andServices)
    : window_(std::move(withWindow)), services_(andServices) {}

QEVFlow::~QEVFlow() {
    flow::logDeinit(this);
}

std::shared_ptr<flow::Presentable> QEVFlow::root() const {
    return std::make_shared<flow::WindowPresentable>(window_);
}

bool QEVFlow::handles(QEVStep::Kind kind) {
    for (const auto& [handled, arm] : arms()) {
        if (handled == kind) return true;
    }
    return false;
}

flow::FlowContributors QEVFlow::navigate(const flow::Step& step) {
    const auto* root = step.as<QEVStep>();
    if (!root) return flow::FlowContributors::none();
    for (const auto& [kind, arm] : arms()) {
        // The first matching row wins: transfer skips the setting row and calls
        // navigationToTransfer on this flow.
        if (kind == root->kind()) return (this->*arm)();
    }
    return flow::FlowContributors::none();
}

void QEVFlow::endRunningJourney() {
    auto stepper = runningStepper_.lock();
    // Cleared before the signal is sent, so a nested call finds no journey to end. The local
    // pointer keeps the stepper alive meanwhile.
    runningStepper_.reset();
    if (stepper) stepper->steps().accept(JourneyEnd{});
}

}  // namespace qev
