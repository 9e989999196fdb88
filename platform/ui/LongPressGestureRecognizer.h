#pragma once

#include "dispatch/Cancellable.h"
#include "ui/GestureRecognizer.h"

namespace ui {

// Continuous: begins when the required fingers stayed down for
// `minimumPressDuration` seconds of the main queue's clock without drifting
// more than `allowableMovement` points; then changes as they move and ends
// when one lifts. It fails when a finger lifts or drifts too far before
// that time, or when more fingers touch.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    LongPressGestureRecognizer() = default;
    ~LongPressGestureRecognizer() override;

    static std::shared_ptr<LongPressGestureRecognizer> make() { return std::make_shared<LongPressGestureRecognizer>(); }

    // Default 0.5 s. Negative or non-finite values keep the previous one.
    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds);
    // Default 10 points. Negative or non-finite values keep the previous one.
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points);
    // Default 1. Values below 1 are taken as 1.
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches);

    std::string className() const override { return "LongPressGestureRecognizer"; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    void pressTimerFired();

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    int touchesRequired_ = 1;
    gfx::Point start_;
    dispatch::Cancellable timer_;
};

}  // namespace ui
