/*
 * Turns the states of a pan into calls on the percent-driven transition. The start dismisses the
 * controller, each change reports progress and records a verdict, and the end acts on that
 * verdict. The controller is held weakly, so every entry point locks it first and does nothing
 * once it is gone.
 */
#include "Component/Views/Popup/InteractiveTransition.h"

#include <algorithm>
#include <cmath>

#include "ui/PanGestureRecognizer.h"
#include "ui/View.h"
#include "ui/ViewController.h"

namespace qev {

double InteractiveTransition::progress(double translationY, double height) {
    // Written as a negated comparison so that a NaN height is caught too.
    if (!(height > 0) || !std::isfinite(translationY)) return 0;
    float quotient = static_cast<float>(translationY / height);
    // An upward drag has a negative translation and so counts as 0.
    quotient = std::min(std::max(quotient, 0.0f), 1.0f);
    return static_cast<double>(quotient);
}

std::optional<double> InteractiveTransition::calculateProgress(const ui::PanGestureRecognizer& sender) const {
    auto controller = viewController_.lock();
    if (!controller) return std::nullopt;
    auto view = controller->view();
    return progress(sender.translation(view.get()).y, view->bounds().size.height);
}

// Recognisers other than a pan are ignored; a pan is reduced to its state and vertical translation
// for the overload below.
void InteractiveTransition::handlePan(ui::GestureRecognizer& sender) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&sender);
    auto controller = viewController_.lock();
    if (!pan || !controller) return;
    handlePan(pan->state(), pan->translation(controller->view().get()).y);
}

void InteractiveTransition::handlePan(ui::GestureRecognizerState state, double translationY) {
    auto controller = viewController_.lock();
    if (!controller) return;
    const double value = progress(translationY, controller->view()->bounds().size.height);
    switch (state) {
        case ui::GestureRecognizerState::began:
            // Set before dismiss(), because PresentationManager reads this flag to choose the
            // interactive animator and to offer the interaction.
            hasStarted_ = true;
            controller->dismiss(true);
            break;
        case ui::GestureRecognizerState::changed:
            // With a height of 800, 200 points give 0.25 and cancel. 240 points already finish:
            // 0.3 in single precision is slightly above the double 0.3 it is compared with.
            shouldFinish_ = value > finishThreshold;
            update(value);
            break;
        case ui::GestureRecognizerState::ended:
            hasStarted_ = false;
            setCompletionSpeed(releaseCompletionSpeed);
            // Uses the verdict of the last change; the translation that comes with the end itself
            // is not judged.
            if (shouldFinish_) {
                finish();
            } else {
                cancel();
            }
            break;
        case ui::GestureRecognizerState::cancelled:
            hasStarted_ = false;
            cancel();
            break;
        case ui::GestureRecognizerState::possible:
        case ui::GestureRecognizerState::failed:
            break;
    }
}

}  // namespace qev
