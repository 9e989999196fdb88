#pragma once

#include <cstdint>

#include "ui/GestureRecognizer.h"

namespace ui {

// Directions a swipe may go; combine with `|`. The values are the
// platform's.
enum class SwipeDirection : std::uint32_t { right = 1u << 0, left = 1u << 1, up = 1u << 2, down = 1u << 3 };
inline SwipeDirection operator|(SwipeDirection a, SwipeDirection b) {
    return static_cast<SwipeDirection>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
inline bool operator&(SwipeDirection a, SwipeDirection b) {
    return (static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b)) != 0;
}

// Discrete: recognises while the fingers are still down, as soon as their
// centroid travelled `threshold` points in one of the allowed directions,
// mostly straight (the sideways drift at most half the travel), within
// `maximumDuration` of touching down, with exactly the required number of
// fingers. It fails when the travel reaches the threshold any other way,
// when time runs out first, when the fingers lift first, or when more
// fingers touch. Screen directions: up is towards the top of the window.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    SwipeGestureRecognizer() = default;

    static std::shared_ptr<SwipeGestureRecognizer> make(SwipeDirection direction = SwipeDirection::right) {
        auto r = std::make_shared<SwipeGestureRecognizer>();
        r->setDirection(direction);
        return r;
    }

    // Default right. No direction at all is taken as right.
    SwipeDirection direction() const { return direction_; }
    void setDirection(SwipeDirection direction);
    // Default 1. Values below 1 are taken as 1.
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches);
    // Travel needed, in points. Default 50; values that are not positive
    // and finite keep the previous one.
    double threshold() const { return threshold_; }
    void setThreshold(double points);

    // A swipe is quick: the travel must be done within this many seconds.
    static constexpr double maximumDuration = 0.5;

    std::string className() const override { return "SwipeGestureRecognizer"; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    SwipeDirection direction_ = SwipeDirection::right;
    int touchesRequired_ = 1;
    double threshold_ = 50;
    bool started_ = false;
    gfx::Point start_;
    double startTime_ = 0;
};

}  // namespace ui
