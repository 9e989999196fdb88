#pragma once

#include <memory>

#include "gfx/Color.h"
#include "ui/Control.h"

namespace ui {

class SwitchReactive;

// An on/off control, 51 × 31 points. A tap that lifts inside flips it and
// sends valueChanged; `setOn` in code sends nothing. Drawn as a rounded
// track (the on tint when on) with a round thumb at the left (off) or the
// right (on). Main thread only.
class Switch : public Control {
public:
    static constexpr gfx::Size defaultSize{51, 31};

    Switch();
    explicit Switch(const gfx::Rect& frame);
    ~Switch() override;

    static std::shared_ptr<Switch> make(const gfx::Rect& frame = {}) { return std::make_shared<Switch>(frame); }

    bool isOn() const { return on_; }
    void setOn(bool on) { setOn(on, false); }
    // Sends no event. The switch is drawn from its value, so the thumb is
    // at its new side at once, animated or not.
    void setOn(bool on, bool animated);

    // Green by default.
    const gfx::Color& onTintColor() const { return onTint_; }
    void setOnTintColor(const gfx::Color& color);
    // White by default.
    const gfx::Color& thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const gfx::Color& color);

    gfx::Size intrinsicContentSize() const override { return defaultSize; }
    gfx::Size sizeThatFits(gfx::Size) const override { return defaultSize; }
    void draw(gfx::Canvas& canvas, const gfx::Rect& rect) override;
    void endTracking(const Touch* touch, const Event* event) override;
    void stateDidChange() override { setNeedsDisplay(); }

    // Where the track and the thumb are drawn in the bounds.
    gfx::Rect trackRect() const;
    gfx::Rect thumbRect() const;

    // Reactive wrappers (ui/SwitchRx.h).
    SwitchReactive rx();

private:
    bool on_ = false;
    gfx::Color onTint_ = gfx::Color::systemGreen();
    gfx::Color thumbTint_ = gfx::Color::white();
};

}  // namespace ui
