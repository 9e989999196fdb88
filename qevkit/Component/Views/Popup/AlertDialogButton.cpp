/*
 * Dresses a popup button in two steps. The constructor stores the font and colours and creates
 * both separators unattached; setupView() then applies the stored look, attaches the separators
 * and activates the constraints. The subclasses at the end replace stored colours just before that
 * second step. Afterwards the font and separator setters write straight to the label and the
 * separator views, and the stored defaults have no further effect.
 */
#include "Component/Views/Popup/AlertDialogButton.h"

#include <map>
#include <vector>

#include "Component/Views/Popup/UIView+Popup.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "ui/Constraint.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace qev {

AlertDialogButton::AlertDialogButton(std::string title, int height, bool dismissOnTap, Action action)
    : buttonHeight_(height),
      defaultTitleFont_(UIFont::B3_17()),
      defaultTitleColor_(UIColor::primary::main_dark::green1()),
      defaultButtonColor_(UIColor::primary::main_light::green2()),
      defaultSeparatorColor_(gfx::Color::clear()),
      dismissOnTap_(dismissOnTap),
      buttonAction_(std::move(action)),
      separator_(ui::View::make()),
      leftSeparator_(ui::View::make()) {
    // Matches needsLeftSeparator_, which starts false; the flag and this alpha have to agree.
    leftSeparator_->setAlpha(0);
    setTitle(std::move(title), ui::ControlState::normal);
    // Half the default height of 52 is 26, so a radius of 25 leaves the ends almost semicircular.
    layer()->setCornerRadius(25);
    layer()->setMasksToBounds(true);
}

AlertDialogButton::~AlertDialogButton() = default;

void AlertDialogButton::setupView() {
    // Qualified because this class's one-argument setTitleColor() hides the base's two-argument
    // form.
    ui::Button::setTitleColor(defaultTitleColor_, ui::ControlState::normal);
    if (titleLabel()) titleLabel()->setFont(defaultTitleFont_);
    setBackgroundColor(defaultButtonColor_);
    separator_->setBackgroundColor(defaultSeparatorColor_);
    leftSeparator_->setBackgroundColor(defaultSeparatorColor_);
    addSubview(separator_);
    addSubview(leftSeparator_);
    separator_->setTranslatesAutoresizingMaskIntoConstraints(false);
    leftSeparator_->setTranslatesAutoresizingMaskIntoConstraints(false);

    const std::map<std::string, std::shared_ptr<ui::View>> views{
        {"separator", separator_}, {"leftSeparator", leftSeparator_}, {"button", shared_from_this()}};
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints;
    UIView::appendVisualFormat(constraints, "V:[button(buttonHeight)]", views,
                               {{"buttonHeight", static_cast<double>(buttonHeight_)}});
    // In these four formats the bars stand for the button, so the separators must already be its
    // subviews.
    UIView::appendVisualFormat(constraints, "H:|[separator]|", views);
    UIView::appendVisualFormat(constraints, "V:|[separator(1)]", views);
    UIView::appendVisualFormat(constraints, "H:|[leftSeparator(1)]", views);
    UIView::appendVisualFormat(constraints, "V:|[leftSeparator]|", views);
    ui::LayoutConstraint::activate(constraints);
}

// Switches alpha and leaves the colour alone, so setSeparatorColor() may run before or after. In
// the default clear colour a separator at alpha 1 still draws nothing.
void AlertDialogButton::setNeedsLeftSeparator(bool needs) {
    needsLeftSeparator_ = needs;
    leftSeparator_->setAlpha(needs ? 1 : 0);
}

std::optional<gfx::Font> AlertDialogButton::titleFont() const {
    if (!titleLabel()) return std::nullopt;
    return titleLabel()->font();
}

void AlertDialogButton::setTitleFont(const gfx::Font& font) {
    if (titleLabel()) titleLabel()->setFont(font);
}

gfx::Color AlertDialogButton::separatorColor() const {
    return separator_->backgroundColor();
}

void AlertDialogButton::setSeparatorColor(const gfx::Color& color) {
    separator_->setBackgroundColor(color);
    leftSeparator_->setBackgroundColor(color);
}

// There is no check for an unchanged value, so a repeated call starts the fade again.
void AlertDialogButton::setHighlighted(bool highlighted) {
    ui::Button::setHighlighted(highlighted);
    if (highlighted) {
        UIView::popup_fade(*this, AnimationDirection::out, 0.5f);
    } else {
        UIView::popup_fade(*this, AnimationDirection::in, 1.0f);
    }
}

void CancelButton::setupView() {
    setDefaultTitleColor(gfx::Color::lightGray());
    AlertDialogButton::setupView();
}

// Stores the same two colours as the base constructor, so changing the base defaults would not
// alter this role.
void DestructiveButton::setupView() {
    setDefaultTitleColor(UIColor::primary::main_dark::green1());
    setDefaultButtonColor(UIColor::primary::main_light::green2());
    AlertDialogButton::setupView();
}

}  // namespace qev
