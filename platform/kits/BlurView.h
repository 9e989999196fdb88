#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"
#include "ui/View.h"

namespace kits {

namespace detail {
struct BlurInputs;
}

// A view that shows a blurred picture of what lies behind it.
//
// The picture is a snapshot: `refresh` renders what is drawn behind the view
// (through ui::Renderer, everything painted before it; the view itself and
// whatever is painted after it left out), blurs it by `blurRadius` points,
// lays the style's tint over it and puts the result in the view's layer as
// its contents. Without deep rendering the snapshot takes only the
// superview's content; with it, the whole window's (the root of the
// hierarchy) behind the view. Outside a hierarchy there is nothing to show
// and the contents are cleared.
//
// Refresh mode: `onRequest` takes a snapshot only on `refresh`;
// `continuous` also takes one whenever the view is laid out, resized, moved
// to a window, or its radius or style changes. In either mode a picture
// shown is taken again when the interface style changes (light, dark), and
// once more on the main queue's next turn, when what lies behind has taken
// the new style too (colours that reach it through the style's streams
// arrive after the view hears of the change). Snapshots are made at one
// pixel per point: a blur has no detail to lose. A view over what another
// had behind it lately, with the same size, blur and tint, shows the same
// picture, made once.
//
// Main thread only.
class BlurView : public ui::View {
public:
    // The platform's blur styles; each lays its own tint over the blur.
    // `none` lays no tint: the bare blur, for callers that put their own
    // colour over it.
    enum class Style { extraLight, light, dark, regular, prominent, none };
    enum class RefreshMode { continuous, onRequest };

    BlurView();
    explicit BlurView(const gfx::Rect& frame);
    ~BlurView() override;

    static std::shared_ptr<BlurView> make(const gfx::Rect& frame = {}) { return std::make_shared<BlurView>(frame); }

    Style style() const { return style_; }
    void setStyle(Style style);
    // Points; 10 by default. Negative or non-finite values are taken as 0
    // (no blur: the tint over a plain copy).
    double blurRadius() const { return radius_; }
    void setBlurRadius(double radius);
    RefreshMode refreshMode() const { return mode_; }
    void setRefreshMode(RefreshMode mode);
    bool isDeepRendering() const { return deep_; }
    void setDeepRendering(bool deep) { deep_ = deep; }

    // Takes the snapshot again.
    void refresh();
    // Snapshots taken so far (for tests and diagnostics).
    std::uint64_t refreshCount() const { return refreshCount_; }
    // The tint the style lays over the blur.
    static gfx::Color tint(Style style);

    void layoutSubviews() override;
    void didMoveToWindow() override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
    std::string className() const override { return "BlurView"; }

private:
    void refreshIfContinuous();

    Style style_ = Style::light;
    double radius_ = 10;
    RefreshMode mode_ = RefreshMode::continuous;
    bool deep_ = false;
    std::uint64_t refreshCount_ = 0;
    bool refreshing_ = false;
    // What the picture shown was made from.
    std::unique_ptr<detail::BlurInputs> lastInputs_;
};

}  // namespace kits
