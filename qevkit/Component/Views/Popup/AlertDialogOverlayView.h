#pragma once

#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "kits/BlurView.h"
#include "ui/View.h"

namespace qev {

// What lies behind a popup: a blurred snapshot of the screen (radius 8,
// taken again only on request, no tint of its own) under a black layer at
// 70 % opacity. Both fill the overlay whatever its size. It starts fully
// transparent; the presentation fades it in and out.
//
// It takes no touches of its own worth speaking of: it sits behind the
// full-screen popup view. Main thread only.
class AlertDialogOverlayView : public ui::View {
public:
    explicit AlertDialogOverlayView(const gfx::Rect& frame = {});
    ~AlertDialogOverlayView() override;

    static std::shared_ptr<AlertDialogOverlayView> make(const gfx::Rect& frame = {});

    const std::shared_ptr<kits::BlurView>& blurView() const { return blurView_; }
    const std::shared_ptr<ui::View>& overlay() const { return overlay_; }

    bool blurEnabled() const { return !blurView_->isHidden(); }
    void setBlurEnabled(bool enabled) { blurView_->setHidden(!enabled); }
    double blurRadius() const { return blurView_->blurRadius(); }
    void setBlurRadius(double radius) { blurView_->setBlurRadius(radius); }
    bool liveBlurEnabled() const { return blurView_->refreshMode() == kits::BlurView::RefreshMode::continuous; }
    void setLiveBlurEnabled(bool live);
    // None clears the black layer's colour.
    std::optional<gfx::Color> color() const { return overlay_->backgroundColor(); }
    void setColor(std::optional<gfx::Color> color) {
        overlay_->setBackgroundColor(color.value_or(gfx::Color::clear()));
    }
    double opacity() const { return overlay_->alpha(); }
    void setOpacity(double opacity) { overlay_->setAlpha(opacity); }
    bool liveBlur() const { return liveBlurEnabled(); }
    void setLiveBlur(bool live) { setLiveBlurEnabled(live); }

    // Moves the overlay to `frame` and its two layers with it at once (a
    // snapshot taken right after sees them at their size).
    void resize(const gfx::Rect& frame);

    void layoutSubviews() override;
    std::string className() const override { return "AlertDialogOverlayView"; }

private:
    std::shared_ptr<kits::BlurView> blurView_;
    std::shared_ptr<ui::View> overlay_;
};

}  // namespace qev
