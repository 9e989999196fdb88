#pragma once

#include "Manager/Navigation/Flow/ServiceBundles.h"
#include "flow/Step.h"
#include "flow/Stepper.h"
#include "rx/Disposable.h"

namespace qev {

// The root stepper: it tells the root flow which journey a start opens.
//
// Each start is coordinated with it once: the coordinator reads
// `initialStep` (`setting` for a settings start, `none` otherwise), then
// calls `readyToEmitSteps`. A settings start opens the settings journey and
// nothing else; any other start emits the journey that the user's
// authenticated flag (UserManager) asks for: `transfer` when it is false,
// `existingCustomerInstructions` when it is true. The `setting` initial
// step applies only to the start that set it.
//
// It watches the flag with one subscription for its whole life, however
// many starts there are: a later change of the flag emits that journey
// once.
//
// May be subclassed (a host's own root stepper).
class QEVStepper : public flow::Stepper {
public:
    explicit QEVStepper(QEVServices withServices);
    ~QEVStepper() override;

    const QEVServices& qevServices() const { return qevServices_; }

    flow::Step initialStep() const override { return initialStep_; }
    virtual void setInitialStep(flow::Step step) { initialStep_ = std::move(step); }

    void readyToEmitSteps() override;

private:
    flow::Step stepForFlag(bool authenticated) const;

    QEVServices qevServices_;
    bool watchingFlag_ = false;
    rx::Disposable flagSubscription_;
    flow::Step initialStep_;
};

}  // namespace qev
