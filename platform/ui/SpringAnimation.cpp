#include "ui/SpringAnimation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ui {

namespace {

// ln(10000): the envelope e^(-zeta * omega * tau) reaches 1e-4 at tau = 1.
constexpr double springSettleLog = 9.210340371976184;
constexpr double springMinimumRatio = 0.05;

}  // namespace

void SpringAnimation::setDampingRatio(double ratio) {
    if (!(ratio >= 0 && ratio <= 1))
        throw std::invalid_argument("SpringAnimation: the damping ratio must lie within 0...1");
    dampingRatio_ = ratio;
}

void SpringAnimation::setInitialVelocity(double velocity) {
    if (!std::isfinite(velocity)) throw std::invalid_argument("SpringAnimation: the initial velocity must be finite");
    initialVelocity_ = velocity;
}

double SpringAnimation::springProgress(double timeFraction, double duration, double dampingRatio,
                                       double initialVelocity) {
    if (!(timeFraction > 0)) return 0;
    if (timeFraction >= 1) return 1;
    const double zeta = std::clamp(std::isnan(dampingRatio) ? 1.0 : dampingRatio, 0.0, 1.0);
    // Natural frequency in radians per unit of normalised time.
    const double omega = springSettleLog / std::max(zeta, springMinimumRatio);
    // Velocity in changes per unit of normalised time.
    const double v0 = std::isfinite(initialVelocity) && duration > 0 ? initialVelocity * duration : 0;
    const double t = timeFraction;
    if (zeta >= 1) {
        // Critically damped: x = 1 - e^(-w t) (1 + (w - v0) t).
        return 1 - std::exp(-omega * t) * (1 + (omega - v0) * t);
    }
    // Under-damped: x = 1 - e^(-z w t) (cos(wd t) + (z w - v0) / wd sin(wd t)),
    // which starts at 0 with slope v0.
    const double decay = zeta * omega;
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return 1 - std::exp(-decay * t) * (std::cos(omegaD * t) + (decay - v0) / omegaD * std::sin(omegaD * t));
}

}  // namespace ui
