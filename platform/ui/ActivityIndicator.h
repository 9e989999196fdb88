#pragma once

#include <memory>

#include "gfx/Color.h"
#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { medium, large };

// A spinner: spokes fading around a circle, turning once a second while
// animating. The turn is read from the main queue's clock when drawn, so a
// snapshot at a given (virtual) time is always the same. With
// `hidesWhenStopped` (the default) it is hidden whenever it is not
// animating, also before the first start. Main thread only.
class ActivityIndicator : public View {
public:
    explicit ActivityIndicator(ActivityIndicatorStyle style = ActivityIndicatorStyle::medium);
    ~ActivityIndicator() override;

    static std::shared_ptr<ActivityIndicator> make(ActivityIndicatorStyle style = ActivityIndicatorStyle::medium) {
        return std::make_shared<ActivityIndicator>(style);
    }

    ActivityIndicatorStyle style() const { return style_; }
    void setStyle(ActivityIndicatorStyle style);
    // Grey (the secondary label colour) by default.
    const gfx::Color& color() const { return color_; }
    void setColor(const gfx::Color& color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    // 20 points square for medium, 37 for large.
    gfx::Size intrinsicContentSize() const override;
    gfx::Size sizeThatFits(gfx::Size) const override { return intrinsicContentSize(); }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;

    // The spoke drawn brightest at the clock's current time (0...7).
    int leadingSpoke() const;

private:
    ActivityIndicatorStyle style_;
    gfx::Color color_ = gfx::Color::secondaryLabel();
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    double startTime_ = 0;
};

}  // namespace ui
