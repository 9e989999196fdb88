#include "Manager/Navigation/Flow/QEVStepper.h"

#include "Component/ViewController/Base/QEVStep.h"
#include "Manager/UserManager.h"
#include "rx/Skip.h"

namespace qev {

QEVStepper::QEVStepper(QEVServices withServices) : qevServices_(withServices), initialStep_(QEVStep::none()) {}

QEVStepper::~QEVStepper() {
    flagSubscription_.dispose();
}

flow::Step QEVStepper::stepForFlag(bool authenticated) const {
    return authenticated ? QEVStep::existingCustomerInstructions() : QEVStep::transfer();
}

void QEVStepper::readyToEmitSteps() {
    const auto* initial = initialStep_.as<QEVStep>();
    const bool settingsStart = initial && initial->kind() == QEVStep::Kind::setting;
    // The next start is a plain one unless it asks for settings again.
    initialStep_ = QEVStep::none();

    const auto& flag = qevServices_.userService().rx().isAlreadyAuthenticated();
    if (!watchingFlag_) {
        watchingFlag_ = true;
        // Later changes only; this start's own step follows below. The
        // subscription ends with the stepper, so it may hold `this`.
        flagSubscription_ = (flag.asObservable() | rx::skip(1)).subscribe([this](bool authenticated) {
            steps().accept(stepForFlag(authenticated));
        });
    }
    if (!settingsStart) steps().accept(stepForFlag(flag.value()));
}

}  // namespace qev
