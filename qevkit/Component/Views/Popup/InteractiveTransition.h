#pragma once

#include <memory>
#include <optional>

#include "ui/GestureRecognizer.h"
#include "ui/PercentDrivenInteractiveTransition.h"

namespace ui {
class PanGestureRecognizer;
class ViewController;
}  // namespace ui

namespace qev {

// Pan-to-dismiss of a popup: a downward drag on the card starts the
// popup's dismissal and reports how far it got; letting go past 30 % of the
// popup's height finishes it (at completion speed 0.55), anything less
// cancels it and the popup stays.
//
// The toolkit does not scrub the card under the finger: the progress is
// reported to the transition, and the card moves only when the pan ends
// (ui/PercentDrivenInteractiveTransition.h). Popups are made with pan
// dismissal off, so in the module this stays idle.
//
// `shouldFinish` keeps the verdict of the last change of the pan, also
// through a cancelled pan and later dismissals: the popup's transitioning
// delegate then still picks the interactive animator.
//
// Holds the popup weakly; the popup and its transitioning delegate own it.
// Main thread only.
class InteractiveTransition : public ui::PercentDrivenInteractiveTransition {
public:
    InteractiveTransition() = default;

    static constexpr double finishThreshold = 0.3;
    static constexpr double releaseCompletionSpeed = 0.55;

    bool hasStarted() const { return hasStarted_; }
    bool shouldFinish() const { return shouldFinish_; }
    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(std::weak_ptr<ui::ViewController> controller) { viewController_ = std::move(controller); }

    // The recogniser's action.
    void handlePan(ui::GestureRecognizer& sender);
    // The same, from a pan's state and its vertical translation in the
    // popup's view.
    void handlePan(ui::GestureRecognizerState state, double translationY);

    // The dismissal progress of the pan: none when the popup is gone.
    std::optional<double> calculateProgress(const ui::PanGestureRecognizer& sender) const;
    // How far a downward translation of `translationY` gets in a view
    // `height` high, in single precision clamped to 0...1. A view without
    // height gives 0 (no division by zero).
    static double progress(double translationY, double height);

private:
    bool hasStarted_ = false;
    bool shouldFinish_ = false;
    std::weak_ptr<ui::ViewController> viewController_;
};

}  // namespace qev
