#pragma once

#include <vector>

#include "dispatch/Cancellable.h"
#include "ui/GestureRecognizer.h"

namespace ui {

// Discrete: recognises when the required number of fingers went down
// together and lifted, the required number of times in a row.
//
// It fails when a finger moves more than `allowableMovement` from where it
// went down, when more fingers than required touch, when the fingers lift
// before all of them were down together, when the next tap of a multi-tap
// does not begin within `maximumTapInterval` of the last lift, and when the
// touches are cancelled. `location(in:)` is where the last tap was.
class TapGestureRecognizer : public GestureRecognizer {
public:
    TapGestureRecognizer() = default;
    ~TapGestureRecognizer() override;

    static std::shared_ptr<TapGestureRecognizer> make() { return std::make_shared<TapGestureRecognizer>(); }

    // Default 1. Values below 1 are taken as 1.
    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps);
    // Default 1. Values below 1 are taken as 1.
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches);

    // How far a finger may drift and still tap, in points.
    static constexpr double allowableMovement = 10;
    // The longest wait from one tap's lift to the next tap's touch-down.
    static constexpr double maximumTapInterval = 0.35;

    std::string className() const override { return "TapGestureRecognizer"; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    struct Start {
        const Touch* touch;
        gfx::Point point;
    };
    void waitForNextTap();

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsDone_ = 0;
    std::size_t mostDown_ = 0;
    std::vector<Start> starts_;
    dispatch::Cancellable intervalTimer_;
};

}  // namespace ui
