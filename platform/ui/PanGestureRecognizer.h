#pragma once

#include <cstddef>
#include <limits>

#include "ui/GestureRecognizer.h"

namespace ui {

// Continuous: begins once the fingers' centroid moved `minimumDistance`
// points from where it went down (with at least minimumNumberOfTouches and
// at most maximumNumberOfTouches fingers), changes with every move, and
// ends when the fingers lift (or fewer than the minimum stay down). It
// fails when the fingers lift before it began or when too many touch
// before it began.
//
// Translation is measured from where the fingers went down (so the first
// change already holds the distance that made the gesture begin), and
// `setTranslation` moves that origin. Fingers joining or leaving do not make
// the translation jump.
//
// Velocity is in points per second on the main queue's clock: the movement
// between the last two samples of the centroid (moves and the lift) that
// lie apart in time. A drag at constant speed reads that speed, also at the
// end; a finger that rests before it lifts reads 0.
class PanGestureRecognizer : public GestureRecognizer {
public:
    PanGestureRecognizer() = default;

    static std::shared_ptr<PanGestureRecognizer> make() { return std::make_shared<PanGestureRecognizer>(); }

    // Defaults 1 and unlimited. Values below 1 are taken as 1.
    std::size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(std::size_t count);
    std::size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(std::size_t count);
    // Points the centroid must move before the gesture begins. Default 10;
    // negative or non-finite values are taken as 0.
    double minimumDistance() const { return minimumDistance_; }
    void setMinimumDistance(double distance);

    // In `view`'s coordinates (the window's for null).
    gfx::Point translation(const View* view) const;
    void setTranslation(gfx::Point translation, const View* view);
    gfx::Point velocity(const View* view) const;

    std::string className() const override { return "PanGestureRecognizer"; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    struct Sample {
        double time;
        gfx::Point point;
    };
    void sample(const Event& event);
    // Keeps the translation steady across a change of the finger count.
    void rebase();

    std::size_t minTouches_ = 1;
    std::size_t maxTouches_ = std::numeric_limits<std::size_t>::max();
    double minimumDistance_ = 10;

    bool started_ = false;
    gfx::Point origin_;    // window coordinates; translation = centroid - origin
    gfx::Point centroid_;  // as of the last hook
    gfx::Point velocity_;  // window coordinates, points per second
    Sample last_{0, {}};
};

}  // namespace ui
