#pragma once

#include <memory>

#include "ui/MediaTimingFunction.h"
#include "ui/Transitioning.h"

namespace ui {

// An interaction controller driven by a percentage, typically from a pan:
// the transition waits while `update` reports progress, then `finish` lets
// it run to its end or `cancel` takes it back to where it started.
//
// Views are not scrubbed while the interaction runs: they stay as they were
// when it began, and the progress is what the transition context and its
// coordinator report (`percentComplete`). `finish` then runs the animator's
// animation (and the coordinator's alongside animations) and the animator
// completes the transition as usual. `cancel` leaves the views where they
// are and completes the transition as cancelled after the time the platform
// would take to play it back, percentComplete x duration /
// completionSpeed on the main queue's clock (at once for a zero duration);
// the animator's animationEnded(false) is told. Calls before the
// transition started, or after it ended, do nothing.
//
// Returned by a transitioning delegate's interactionControllerFor...;
// keep it (the delegate usually owns it). Main thread only.
class PercentDrivenInteractiveTransition : public InteractiveTransitioning {
public:
    PercentDrivenInteractiveTransition() = default;
    ~PercentDrivenInteractiveTransition() override;

    // ---- InteractiveTransitioning
    void startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) override;
    double completionSpeed() const override { return completionSpeed_; }
    std::shared_ptr<MediaTimingFunction> completionCurve() const override { return completionCurve_; }
    bool wantsInteractiveStart() const override { return wantsInteractiveStart_; }

    // Greater than 0 (else std::invalid_argument); 1 by default.
    void setCompletionSpeed(double speed);
    void setCompletionCurve(std::shared_ptr<MediaTimingFunction> curve) { completionCurve_ = std::move(curve); }
    void setWantsInteractiveStart(bool wants) { wantsInteractiveStart_ = wants; }

    // The animator's duration for the running transition (0 when none).
    double duration() const { return duration_; }
    double percentComplete() const { return percent_; }
    // True from startInteractiveTransition until finish or cancel.
    bool isInteracting() const { return context_ != nullptr; }

    // Clamped to 0...1.
    void update(double percentComplete);
    void finish();
    void cancel();

private:
    std::shared_ptr<TransitionContext> context_;
    double completionSpeed_ = 1;
    std::shared_ptr<MediaTimingFunction> completionCurve_;
    bool wantsInteractiveStart_ = true;
    double duration_ = 0;
    double percent_ = 0;
};

}  // namespace ui
