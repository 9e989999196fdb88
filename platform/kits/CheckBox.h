#pragma once

#include <memory>

#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"

namespace kits {

// A check box that only shows a state: an outlined box (a circle or a
// square) that, when checked, takes the tint colour and shows a mark. It
// takes no touches (user interaction is off and stays off unless a caller
// turns it on; even then it does not toggle itself): the row or cell that
// holds it decides when the state changes and calls setCheckState.
//
// Drawn with three shape layers over the view's own layer, bottom to top:
// the unchecked box (outlined in `secondaryTintColor`), the checked box (in
// the tint colour, filled with it in the fill style) and the mark (the tint
// colour in the stroke style, `secondaryCheckmarkTintColor` in the fill
// style). The box is the largest centred square of the bounds, inset by half
// the box line width.
//
// A change of state sets the layers' final values at once; with `animated`
// the change also runs, over `animationDuration` on the main queue's clock,
// as layer animations of the chosen kind:
//   stroke: the checked box draws its outline, then the mark draws itself;
//   fill:   the checked box grows from the centre, then the mark draws;
//   fade:   the checked box and the mark fade in (out when unchecking);
//   flat:   the checked box grows (fill style) or fades (stroke style) while
//           the mark morphs from a flat line into its shape.
// Unchecking runs the same animation backwards.
//
// Main thread only.
class CheckBox : public ui::View {
public:
    enum class CheckState { unchecked, checked };
    enum class MarkType { checkmark, radio, box };
    enum class BoxType { circle, square };
    enum class StateChangeAnimation { stroke, fill, fade, flat };
    // Whether the checked box is outlined or filled (fade and flat use it;
    // stroke is always outlined and fill always filled).
    enum class AnimationStyle { stroke, fill };

    CheckBox();
    explicit CheckBox(const gfx::Rect& frame);
    ~CheckBox() override;

    static std::shared_ptr<CheckBox> make(const gfx::Rect& frame = {}) { return std::make_shared<CheckBox>(frame); }

    CheckState checkState() const { return state_; }
    // Setting the state it has changes nothing and starts no animation.
    void setCheckState(CheckState state, bool animated);
    void toggleCheckState(bool animated);

    MarkType markType() const { return markType_; }
    void setMarkType(MarkType type);
    BoxType boxType() const { return boxType_; }
    void setBoxType(BoxType type);

    // The checked colour is the view's tint colour (ui::View::tintColor).
    // The unchecked box's colour; light grey by default.
    const gfx::Color& secondaryTintColor() const { return secondaryTint_; }
    void setSecondaryTintColor(const gfx::Color& color);
    // The mark's colour in the fill style; white by default.
    const gfx::Color& secondaryCheckmarkTintColor() const { return secondaryCheckmarkTint_; }
    void setSecondaryCheckmarkTintColor(const gfx::Color& color);

    // Points; negative or non-finite values are taken as 0. Both 2 by default.
    double checkmarkLineWidth() const { return checkmarkLineWidth_; }
    void setCheckmarkLineWidth(double width);
    double boxLineWidth() const { return boxLineWidth_; }
    void setBoxLineWidth(double width);

    StateChangeAnimation stateChangeAnimation() const { return animation_; }
    AnimationStyle animationStyle() const { return style_; }
    // Stroke by default.
    void setStateChangeAnimation(StateChangeAnimation animation, AnimationStyle style = AnimationStyle::stroke);
    // Seconds, 0.5 by default; negative or non-finite values are taken as 0
    // (a change then shows at once).
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds);

    // The drawing, for renderers and tests.
    const std::shared_ptr<ui::ShapeLayer>& boxLayer() const { return box_; }
    const std::shared_ptr<ui::ShapeLayer>& selectedBoxLayer() const { return selectedBox_; }
    const std::shared_ptr<ui::ShapeLayer>& markLayer() const { return mark_; }

    void layoutSubviews() override;
    void tintColorDidChange() override;
    std::string className() const override { return "CheckBox"; }

private:
    bool filled() const;
    // The square the box is drawn in (layer coordinates).
    gfx::Rect boxRect() const;
    gfx::Path boxPath() const;
    gfx::Path markPath() const;
    // The flat line the flat animation morphs the mark from.
    gfx::Path flatMarkPath() const;
    bool markIsStroked() const { return markType_ == MarkType::checkmark; }
    // Frames, paths, colours and the model values of the current state.
    void applyAppearance();
    void applyStateValues();
    void animateChange(bool checking);

    CheckState state_ = CheckState::unchecked;
    MarkType markType_ = MarkType::checkmark;
    BoxType boxType_ = BoxType::circle;
    gfx::Color secondaryTint_ = gfx::Color::lightGray();
    gfx::Color secondaryCheckmarkTint_ = gfx::Color::white();
    double checkmarkLineWidth_ = 2;
    double boxLineWidth_ = 2;
    StateChangeAnimation animation_ = StateChangeAnimation::stroke;
    AnimationStyle style_ = AnimationStyle::stroke;
    double animationDuration_ = 0.5;

    std::shared_ptr<ui::ShapeLayer> box_;
    std::shared_ptr<ui::ShapeLayer> selectedBox_;
    std::shared_ptr<ui::ShapeLayer> mark_;
};

}  // namespace kits
