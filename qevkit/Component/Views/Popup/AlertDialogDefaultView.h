#pragma once

#include <memory>
#include <optional>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Constraint.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// The standard content of a popup: an optional picture, a title and a
// message, stacked from the top: 24 points above the picture, 12 below it,
// 4 between title and message, 24 below the message (all at priority 900).
// The labels keep 30 points from each side, wrap without limit and are
// centred; title in Pretendard Bold 17, message in Pretendard Regular 12,
// both #130D2A (the light token itself: popups stay light in dark mode).
//
// The picture is 0 high until the content controller sets an image; the
// controller also gives it its horizontal constraints.
//
// Make it with make(): the layout needs the view's shared_ptr. Main thread
// only.
class AlertDialogDefaultView : public ui::View {
public:
    explicit AlertDialogDefaultView(const gfx::Rect& frame = {});
    ~AlertDialogDefaultView() override;

    static std::shared_ptr<AlertDialogDefaultView> make(const gfx::Rect& frame = {});

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    // The picture's height; none before setupViews().
    const std::shared_ptr<ui::LayoutConstraint>& imageHeightConstraint() const { return imageHeightConstraint_; }

    // ---- appearance properties: the labels' own values
    gfx::Font titleFont() const { return titleLabel_->font(); }
    void setTitleFont(const gfx::Font& font) { titleLabel_->setFont(font); }
    gfx::Color titleColor() const { return titleLabel_->textColor(); }
    void setTitleColor(const gfx::Color& color) { titleLabel_->setTextColor(color); }
    gfx::TextAlignment titleTextAlignment() const { return titleLabel_->textAlignment(); }
    void setTitleTextAlignment(gfx::TextAlignment alignment) { titleLabel_->setTextAlignment(alignment); }
    gfx::Font messageFont() const { return messageLabel_->font(); }
    void setMessageFont(const gfx::Font& font) { messageLabel_->setFont(font); }
    gfx::Color messageColor() const { return messageLabel_->textColor(); }
    void setMessageColor(const gfx::Color& color) { messageLabel_->setTextColor(color); }
    gfx::TextAlignment messageTextAlignment() const { return messageLabel_->textAlignment(); }
    void setMessageTextAlignment(gfx::TextAlignment alignment) { messageLabel_->setTextAlignment(alignment); }

    std::string className() const override { return "AlertDialogDefaultView"; }

private:
    void setupViews();

    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
    std::shared_ptr<ui::LayoutConstraint> imageHeightConstraint_;
};

// Picture sizing of the popup, grouped under the platform image view type's
// name. Both give 0 for a view without an image, for an image without
// height, and (unlike a bare division) for an image without width.
namespace UIImageView {
// The height at which the view's current width shows the whole image
// undistorted.
double popup_heightForImageView(const ui::ImageView& view);
// The width that shows the image undistorted at the fixed height of 140.
double popup_widthForImageView(const ui::ImageView& view);
}  // namespace UIImageView

}  // namespace qev
