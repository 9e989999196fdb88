#pragma once

#include <memory>
#include <string>

#include "ui/Animation.h"

namespace ui {

// A basic animation paced by a damped spring instead of a timing function:
// the value leaves its start with `initialVelocity` (in whole changes per
// second), overshoots and settles according to `dampingRatio` (1: no
// overshoot; smaller: more bounce), and lands on its end exactly when the
// duration is over.
//
// The spring's stiffness follows from the duration: it is chosen so that
// the swing has died down to 1/10000 of the change by the end (for ratios
// below 0.05 the spring is as stiff as at 0.05 and the last of the swing is
// cut off at the end). The timing function is ignored.
class SpringAnimation : public BasicAnimation {
public:
    explicit SpringAnimation(std::string keyPath = {}) : BasicAnimation(std::move(keyPath)) {}
    static std::shared_ptr<SpringAnimation> make(std::string keyPath) {
        return std::make_shared<SpringAnimation>(std::move(keyPath));
    }

    // 0...1; anything else (NaN included): std::invalid_argument.
    double dampingRatio() const { return dampingRatio_; }
    void setDampingRatio(double ratio);
    // Finite; else std::invalid_argument.
    double initialVelocity() const { return initialVelocity_; }
    void setInitialVelocity(double velocity);

    // The fraction of the change at `timeFraction` (0...1) of a spring that
    // lasts `duration` seconds. May leave 0...1 while the spring swings.
    static double springProgress(double timeFraction, double duration, double dampingRatio, double initialVelocity);

    std::shared_ptr<Animation> copy() const override { return std::make_shared<SpringAnimation>(*this); }

protected:
    double progressAt(double timeFraction, double duration) const override {
        return springProgress(timeFraction, duration, dampingRatio_, initialVelocity_);
    }

private:
    double dampingRatio_ = 1;
    double initialVelocity_ = 0;
};

}  // namespace ui
