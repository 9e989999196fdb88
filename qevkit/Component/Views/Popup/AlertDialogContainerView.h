#pragma once

#include <memory>
#include <optional>

#include "gfx/Color.h"
#include "gfx/Path.h"
#include "ui/Constraint.h"
#include "ui/StackView.h"
#include "ui/View.h"

namespace qev {

// The root view of every popup: it fills the screen, stays transparent
// (the dimming is the presentation's overlay) and holds a shadowed card
// centred on it. On a phone W points wide the outer card spans the screen
// (at least 300), the white card keeps 49 points from each side (W - 98)
// and the button row is W - 146 wide, 24 points from each side of the white
// card. Inside the white card a vertical stack holds the content on top and
// the button row below, with at least 24 points (and, given the choice,
// exactly 24) free under it. The device profile has no tablet idiom, so
// the tablet width (`preferredWidth`) is kept but never applied.
//
// `backgroundColor` is the white card's; the shadow properties are the
// outer card's layer (black, radius 5, opacity 0.4, no offset; corner 4;
// the white card's corner is 16).
//
// Make it with make(): the layout needs the view's shared_ptr. Main thread
// only.
class AlertDialogContainerView : public ui::View {
public:
    AlertDialogContainerView(const gfx::Rect& frame, double preferredWidth);
    ~AlertDialogContainerView() override;

    static std::shared_ptr<AlertDialogContainerView> make(const gfx::Rect& frame, double preferredWidth);

    const std::shared_ptr<ui::View>& shadowContainer() const { return shadowContainer_; }
    const std::shared_ptr<ui::View>& container() const { return container_; }
    const std::shared_ptr<ui::StackView>& buttonStackView() const { return buttonStackView_; }
    const std::shared_ptr<ui::StackView>& stackView() const { return stackView_; }
    double preferredWidth() const { return preferredWidth_; }
    // The card's vertical centre; the popup moves it for the keyboard.
    const std::shared_ptr<ui::LayoutConstraint>& shadowContainerCenterYConstraint() const {
        return shadowContainerCenterYConstraint_;
    }

    // ---- appearance properties
    // The white card's background (the full-screen view keeps none).
    gfx::Color cardBackgroundColor() const { return container_->backgroundColor(); }
    void setCardBackgroundColor(const gfx::Color& color) { container_->setBackgroundColor(color); }
    // Reads the outer card's corner radius, sets both cards'.
    float cornerRadius() const;
    void setCornerRadius(float radius);
    // Off sets the shadow radius to 0; on changes nothing (set a radius to
    // show the shadow again).
    bool shadowEnabled() const;
    void setShadowEnabled(bool enabled);
    std::optional<gfx::Color> shadowColor() const;
    void setShadowColor(std::optional<gfx::Color> color);
    double shadowRadius() const;
    void setShadowRadius(double radius);
    float shadowOpacity() const;
    void setShadowOpacity(float opacity);
    gfx::Size shadowOffset() const;
    void setShadowOffset(gfx::Size offset);
    std::optional<gfx::Path> shadowPath() const;
    void setShadowPath(std::optional<gfx::Path> path);

    std::string className() const override { return "AlertDialogContainerView"; }

private:
    void setupViews();

    std::shared_ptr<ui::View> shadowContainer_;
    std::shared_ptr<ui::View> container_;
    std::shared_ptr<ui::StackView> buttonStackView_;
    std::shared_ptr<ui::StackView> stackView_;
    const double preferredWidth_;
    std::shared_ptr<ui::LayoutConstraint> shadowContainerCenterYConstraint_;
};

}  // namespace qev
