#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "ui/Label.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"

namespace kits {

// Which edge of the bubble carries the arrow. The arrow points at the view
// the tooltip is shown for, so `top` puts the bubble below that view,
// `bottom` above it, `left` to its right and `right` to its left. `any`
// takes top when the bubble fits below the view in the superview, else
// bottom when it fits above, else top.
enum class ArrowPosition { any, top, bottom, left, right };

// How a tooltip looks, where it goes and how it comes and goes.
struct TooltipPreferences {
    struct Drawing {
        double cornerRadius = 5;
        double arrowHeight = 5;
        double arrowWidth = 10;
        // The text's colour.
        gfx::Color foregroundColor = gfx::Color::white();
        // The bubble's colour.
        gfx::Color backgroundColor = gfx::Color::darkGray();
        ArrowPosition arrowPosition = ArrowPosition::any;
        gfx::TextAlignment textAlignment = gfx::TextAlignment::center;
        double borderWidth = 0;
        gfx::Color borderColor = gfx::Color::clear();
        gfx::Font font = gfx::Font::systemFont(15);
    };
    struct Positioning {
        // Room between the tooltip's frame and the bubble with its arrow: on
        // the arrow's side, the gap between the arrow's tip and the view it
        // points at.
        gfx::EdgeInsets bubbleInsets{1, 1, 1, 1};
        // Room between the bubble's edges and the text.
        gfx::EdgeInsets contentInsets{10, 10, 10, 10};
        // The widest the bubble gets; the text wraps to fit.
        double maxWidth = 200;
    };
    struct Animating {
        // A tap on the tooltip dismisses it. Off, the tooltip does not react
        // to taps and they reach the views behind it in the chain (a tap
        // recogniser of its superview, say).
        bool dismissOnTap = true;
        // Seconds of the fade in (from a slightly smaller bubble) and out.
        double showDuration = 0.3;
        double dismissDuration = 0.3;
    };

    Drawing drawing;
    Positioning positioning;
    Animating animating;
};

// A bubble of text with an arrow pointing at a view.
//
// A tooltip is made with its text and its preferences (by default a copy of
// the process-wide ones, `globalPreferences()`, as they are at that moment:
// changing them later does not change tooltips already made). `show` adds
// it to the given superview, sized to its text and placed next to the view
// it points at (see ArrowPosition); it is kept inside the superview's bounds
// sideways, the arrow still pointing at the view's centre as far as the
// bubble's rounded corners allow. `dismiss` fades it out and then removes it
// from its superview.
//
// Main thread only.
class TooltipView : public ui::View {
public:
    // The process-wide defaults new tooltips start from. Safe to read and set
    // from any thread.
    static TooltipPreferences globalPreferences();
    static void setGlobalPreferences(const TooltipPreferences& preferences);

    explicit TooltipView(std::string text);
    TooltipView(std::string text, TooltipPreferences preferences);
    ~TooltipView() override;

    static std::shared_ptr<TooltipView> make(std::string text) {
        return std::make_shared<TooltipView>(std::move(text));
    }
    static std::shared_ptr<TooltipView> make(std::string text, TooltipPreferences preferences) {
        return std::make_shared<TooltipView>(std::move(text), std::move(preferences));
    }

    const std::string& text() const { return text_; }
    const TooltipPreferences& preferences() const { return preferences_; }

    // Adds the tooltip to `superview` pointing at `view`, which must be inside
    // `superview` (std::invalid_argument otherwise, or for a null one). A
    // tooltip already shown moves to the new place.
    void show(const std::shared_ptr<ui::View>& view, const std::shared_ptr<ui::View>& superview, bool animated = true);
    // Fades out over the dismiss duration, then leaves its superview and runs
    // `completion`. A tooltip that is not shown only runs the completion.
    void dismiss(std::function<void()> completion = nullptr);
    // In a superview and not on its way out.
    bool isShowing() const { return superview() != nullptr && !dismissing_; }

    // Where things went at the last show, in the tooltip's own coordinates:
    // the edge the arrow is on (never `any`), the bubble without the arrow,
    // and the arrow's tip.
    ArrowPosition arrowPosition() const { return resolvedArrow_; }
    gfx::Rect bubbleFrame() const { return bubble_; }
    gfx::Point arrowTip() const { return arrowTip_; }

    const std::shared_ptr<ui::Label>& textLabel() const { return label_; }
    const std::shared_ptr<ui::ShapeLayer>& bubbleLayer() const { return bubbleLayer_; }

    std::string className() const override { return "TooltipView"; }

private:
    // The text's size when wrapped to fit the maximum width.
    gfx::Size textSize() const;
    // Size, arrow side and frame for pointing at `target` (superview
    // coordinates) inside `area` (the superview's bounds).
    void place(const gfx::Rect& target, const gfx::Rect& area);
    gfx::Path outline() const;
    void applyLook();

    std::string text_;
    TooltipPreferences preferences_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ShapeLayer> bubbleLayer_;
    ArrowPosition resolvedArrow_ = ArrowPosition::top;
    gfx::Rect bubble_;
    gfx::Point arrowTip_;
    bool dismissing_ = false;
    unsigned long long showCount_ = 0;
};

}  // namespace kits
