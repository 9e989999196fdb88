#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Path.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace qev {

// One toast: a black bar at 70 % opacity with corners of 5, 20 points
// narrower than the screen, holding a centred, white, wrapping label in the
// 12-point system font. It stands `bottomOffsetPortrait` (30) above the
// bottom of the toast window, centred; in landscape (the window has
// already turned with the device) `bottomOffsetLandscape` (20). Long text
// grows the bar upwards.
//
// The label is measured at the window's width x `maxWidthRatio` less the
// side insets, but laid out as wide as the bar allows. The device profile
// knows no other idiom than the phone, so the phone's defaults always hold.
//
// It takes no touches while user interaction is off (the default): a touch
// on it reaches what lies beneath. Main thread only.
class ToastView : public ui::View {
public:
    ToastView();
    ~ToastView() override;

    // The bar and the label go in here: adding subviews needs the view's
    // shared_ptr.
    static std::shared_ptr<ToastView> make();

    std::optional<std::string> text() const { return textLabel_->text(); }
    void setText(std::optional<std::string> text) { textLabel_->setText(std::move(text)); }
    std::optional<gfx::AttributedString> attributedText() const { return textLabel_->attributedText(); }
    void setAttributedText(std::optional<gfx::AttributedString> text) {
        textLabel_->setAttributedText(std::move(text));
    }

    gfx::EdgeInsets textInsets{6, 10, 6, 10};
    double bottomOffsetPortrait = 30;
    double bottomOffsetLandscape = 20;
    bool useSafeAreaForBottomOffset = false;
    double maxWidthRatio = 0.875;

    // The bar's colour (the toast view's own background stays clear).
    gfx::Color barColor() const { return backgroundView_->backgroundColor(); }
    void setBarColor(const gfx::Color& color) { backgroundView_->setBackgroundColor(color); }
    double backgroundCornerRadius() const;
    void setBackgroundCornerRadius(double radius);
    gfx::Color textColor() const { return textLabel_->textColor(); }
    void setTextColor(const gfx::Color& color) { textLabel_->setTextColor(color); }
    gfx::Font font() const { return textLabel_->font(); }
    void setFont(const gfx::Font& font) { textLabel_->setFont(font); }
    std::optional<gfx::Path> shadowPath() const;
    void setShadowPath(std::optional<gfx::Path> path);

    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::Label>& textLabel() const { return textLabel_; }

    void layoutSubviews() override;
    // Itself when the point lies in its frame and it takes touches; never a
    // subview.
    std::shared_ptr<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;
    std::string className() const override { return "ToastView"; }

private:
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::Label> textLabel_;
};

}  // namespace qev
