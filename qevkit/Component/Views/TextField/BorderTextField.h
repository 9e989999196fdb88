#pragma once

#include <memory>
#include <optional>
#include <string>

#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "rx/DisposeBag.h"
#include "ui/ImageView.h"
#include "ui/TextField.h"
#include "ui/Touch.h"

namespace qev {

// The role of the bordered field's icon at its right edge.
enum class BorderTextFieldType {
    none,    // no icon behaviour
    secure,  // the icon shows and flips whether the text is hidden
    clear,   // the icon shows while there is text, and empties the field
};

// The single-line field that screens place themselves where the input
// needs a rounded frame (the search boxes): its layer draws a 2-point
// border with a corner radius of 16, and the border's colour is the state,
// the last event winning: inactive at creation and when editing ends,
// active on gaining the focus, clear on giving it up (editingDidEnd follows
// at once when the field was editing), wrong (with a 1-second shake) when
// the wrong state is switched on, active when it is switched off.
//
// Like the underlined field it has fixed text insets, a styled placeholder
// and an optional 24-point icon, here centred vertically 12 points inside
// the right edge. Clearing through the icon is an edit: the field sends
// editingChanged after emptying itself. A hidden icon does nothing.
//
// Made with `make()` only; sized by the screen's constraints. Screens may
// add views of their own inside it. Main thread only.
class BorderTextField : public ui::TextField {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit BorderTextField(Key);
    ~BorderTextField() override;

    // Throws qev::FatalError when the icon image is missing from the bundle.
    static std::shared_ptr<BorderTextField> make();

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    // Left and right, and top and bottom, text insets (0 and 11). Read by
    // the rectangle methods on each layout; setting them lays out nothing.
    double insetX() const { return insetX_; }
    void setInsetX(double insetX) { insetX_ = insetX; }
    double insetY() const { return insetY_; }
    void setInsetY(double insetY) { insetY_ = insetY; }

    BorderTextFieldType type() const { return type_; }
    // secure: secure entry follows isToggledToBeHiddenPassword and the icon
    // shows; none and clear: secure entry off, the icon left as it is.
    void setType(BorderTextFieldType type);

    // In secure only: hides the icon.
    bool isHiddenToggleIcon() const { return isHiddenToggleIcon_; }
    void setIsHiddenToggleIcon(bool hidden);

    // In secure only: true hides the text (secure entry on) and tints the
    // icon dark green, false shows it and tints it green.
    bool isToggledToBeHiddenPassword() const { return isToggledToBeHiddenPassword_; }
    void setIsToggledToBeHiddenPassword(bool hidden);

    // Only a change does something: true shakes the field and paints the
    // border wrong, false paints it active.
    bool isWrong() const { return isWrong_; }
    void setIsWrong(bool wrong);

    // Placeholder colour (inactive when none) and font (the field's when
    // none); each assignment restyles the placeholder.
    const std::optional<gfx::Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Font>& placeholderFont() const { return placeholderFont_; }
    void setPlaceholderFont(std::optional<gfx::Font> font);
    // Styles the current placeholder with the colour and font above;
    // nothing without a placeholder.
    void updatePlaceholder();

    // Stores the placeholder, then styles it.
    void setPlaceholder(std::optional<std::string> placeholder) override;
    // Both: the bounds inset by insetY and insetX, 20 more on the right in
    // secure; while the corner icon shows, ending where the icon begins.
    gfx::Rect textRect(const gfx::Rect& bounds) const override;
    gfx::Rect editingRect(const gfx::Rect& bounds) const override;
    // The border turns active, then the field takes the focus.
    bool becomeFirstResponder() override;
    // The border turns clear, then the field gives up the focus.
    bool resignFirstResponder() override;
    // After the field's own handling, a touch that begins on the visible
    // icon flips the secure entry (secure) or empties the field (clear).
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

private:
    void setUp();
    // The icon, made and placed on first use.
    const std::shared_ptr<ui::ImageView>& passwordToggleIcon();
    gfx::Rect insetRect(const gfx::Rect& bounds) const;
    void clearFromIcon();

    ::rx::DisposeBag disposeBag_;
    std::shared_ptr<ui::ImageView> _passwordToggleIcon;
    double insetX_ = 0;
    double insetY_ = 11;
    BorderTextFieldType type_ = BorderTextFieldType::none;
    bool isHiddenToggleIcon_ = false;
    bool isToggledToBeHiddenPassword_ = true;
    bool isWrong_ = false;
    std::optional<gfx::Color> placeholderColor_;
    std::optional<gfx::Font> placeholderFont_;
};

}  // namespace qev
