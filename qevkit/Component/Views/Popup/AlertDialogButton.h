#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "ui/Button.h"

namespace qev {

// The button of a popup dialog: a title (also its text for the test driver
// and the host's scripts), a fixed height (52 by default), whether a tap
// also closes the popup, an optional action, and two thin separators, one
// along the top and one along the left edge that shows only when the
// button is not the first of a horizontal row.
//
// Look unless its creator changes it: green title (#2F9945) in Pretendard
// Bold 17 on pale green (#E9F3EB), corners of radius 25 (clipped), clear
// separators. The four `default...` members are read once, by setupView();
// a subclass changes them in its own setupView() before calling the base.
// Pressing fades the button to alpha 0.5 over 0.08 s, releasing back to 1.
//
// Make it with make() (or a subclass's make()): setupView() needs the
// button's shared_ptr for its constraints, so it runs after construction.
// The action must not hold the popup strongly. Main thread only.
class AlertDialogButton : public ui::Button {
public:
    using Action = std::function<void()>;

    AlertDialogButton(std::string title, int height, bool dismissOnTap, Action action);
    ~AlertDialogButton() override;

    static std::shared_ptr<AlertDialogButton> make(std::string title, int height = 52, bool dismissOnTap = true,
                                                   Action action = nullptr) {
        return setUp(std::make_shared<AlertDialogButton>(std::move(title), height, dismissOnTap, std::move(action)));
    }

    // ---- the look setupView() applies
    const gfx::Font& defaultTitleFont() const { return defaultTitleFont_; }
    void setDefaultTitleFont(const gfx::Font& font) { defaultTitleFont_ = font; }
    const gfx::Color& defaultTitleColor() const { return defaultTitleColor_; }
    void setDefaultTitleColor(const gfx::Color& color) { defaultTitleColor_ = color; }
    const gfx::Color& defaultButtonColor() const { return defaultButtonColor_; }
    void setDefaultButtonColor(const gfx::Color& color) { defaultButtonColor_ = color; }
    const gfx::Color& defaultSeparatorColor() const { return defaultSeparatorColor_; }
    void setDefaultSeparatorColor(const gfx::Color& color) { defaultSeparatorColor_ = color; }

    // ---- behaviour
    bool dismissOnTap() const { return dismissOnTap_; }
    void setDismissOnTap(bool dismiss) { dismissOnTap_ = dismiss; }
    const Action& buttonAction() const { return buttonAction_; }
    void setButtonAction(Action action) { buttonAction_ = std::move(action); }
    bool needsLeftSeparator() const { return needsLeftSeparator_; }
    // Shows (alpha 1) or hides (alpha 0) the left separator.
    void setNeedsLeftSeparator(bool needs);

    // ---- appearance properties
    std::optional<gfx::Font> titleFont() const;
    void setTitleFont(const gfx::Font& font);
    // The height constraint keeps the value it had when setupView() ran.
    int buttonHeight() const { return buttonHeight_; }
    void setButtonHeight(int height) { buttonHeight_ = height; }
    gfx::Color titleColor() const { return ui::Button::titleColor(ui::ControlState::normal); }
    void setTitleColor(const gfx::Color& color) { ui::Button::setTitleColor(color, ui::ControlState::normal); }
    gfx::Color buttonColor() const { return backgroundColor(); }
    void setButtonColor(const gfx::Color& color) { setBackgroundColor(color); }
    // The top separator's colour; the setter colours both.
    gfx::Color separatorColor() const;
    void setSeparatorColor(const gfx::Color& color);

    const std::shared_ptr<ui::View>& separator() const { return separator_; }
    const std::shared_ptr<ui::View>& leftSeparator() const { return leftSeparator_; }

    // ---- ui::Control
    void setHighlighted(bool highlighted) override;
    std::string className() const override { return "AlertDialogButton"; }

protected:
    // Applies the four defaults, adds the separators and makes the
    // constraints: the button `buttonHeight` tall, the top separator 1 point
    // high across the top, the left one 1 point wide down the left edge.
    virtual void setupView();

    template <class T>
    static std::shared_ptr<T> setUp(std::shared_ptr<T> button) {
        static_cast<AlertDialogButton&>(*button).setupView();
        return button;
    }

private:
    int buttonHeight_;
    gfx::Font defaultTitleFont_;
    gfx::Color defaultTitleColor_;
    gfx::Color defaultButtonColor_;
    gfx::Color defaultSeparatorColor_;
    bool dismissOnTap_;
    Action buttonAction_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<ui::View> leftSeparator_;
    bool needsLeftSeparator_ = false;
};

// The plain role (what the notification manager's cancel button is). Its
// intrinsic size is 1 x 1 point, so the row's constraints alone size it.
class DefaultButton : public AlertDialogButton {
public:
    using AlertDialogButton::AlertDialogButton;
    static std::shared_ptr<DefaultButton> make(std::string title, int height = 52, bool dismissOnTap = true,
                                               Action action = nullptr) {
        return setUp(std::make_shared<DefaultButton>(std::move(title), height, dismissOnTap, std::move(action)));
    }
    double percentageWidthRatio = 1.0;
    gfx::Size intrinsicContentSize() const override { return {percentageWidthRatio, 1.0}; }
    std::string className() const override { return "DefaultButton"; }
};

// A light grey title on the pale green background.
class CancelButton : public AlertDialogButton {
public:
    using AlertDialogButton::AlertDialogButton;
    static std::shared_ptr<CancelButton> make(std::string title, int height = 52, bool dismissOnTap = true,
                                              Action action = nullptr) {
        return setUp(std::make_shared<CancelButton>(std::move(title), height, dismissOnTap, std::move(action)));
    }
    std::string className() const override { return "CancelButton"; }

protected:
    void setupView() override;
};

// The confirming role: the base look again, 1 x 1 intrinsic size.
class DestructiveButton : public AlertDialogButton {
public:
    using AlertDialogButton::AlertDialogButton;
    static std::shared_ptr<DestructiveButton> make(std::string title, int height = 52, bool dismissOnTap = true,
                                                   Action action = nullptr) {
        return setUp(std::make_shared<DestructiveButton>(std::move(title), height, dismissOnTap, std::move(action)));
    }
    double percentageWidthRatio = 1.0;
    gfx::Size intrinsicContentSize() const override { return {percentageWidthRatio, 1.0}; }
    std::string className() const override { return "DestructiveButton"; }

protected:
    void setupView() override;
};

}  // namespace qev
