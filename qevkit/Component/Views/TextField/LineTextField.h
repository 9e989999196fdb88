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
#include "ui/View.h"

namespace qev {

class LineTextFieldReactive;

// The role of the underlined field's corner icon.
enum class LineTextFieldType {
    none,    // no icon behaviour
    secure,  // the icon shows and flips whether the text is hidden
    clear,   // the icon shows while there is text, and empties the field
};

// The base text control of the form kit: a text field whose only decoration
// is a 2-point line along its bottom edge, with fixed text insets, a styled
// placeholder, a wrong state that shakes it, and an optional 24-point icon
// in its top-right corner (see LineTextFieldType).
//
// The line is painted by events, the last one winning: inactive at
// creation and when editing ends, active when editing begins or the wrong
// state is switched off, wrong (with a 1-second shake) when it is switched
// on, and whatever `setBottomLineColor` or the reactive `bottomLineColor`
// gives. Colours are fixed tokens; there is no appearance binding.
//
// Clearing through the icon is an edit: the field sends editingChanged
// after emptying itself, so whatever is bound to its text hears the empty
// text. A hidden icon does nothing, whatever the type.
//
// Made with `make()` only; it sizes itself by constraints. The field owns
// its line, its icon and its subscriptions. Main thread only.
class LineTextField : public ui::TextField {
    struct Key {
        explicit Key() = default;
    };

public:
    explicit LineTextField(Key);
    ~LineTextField() override;

    // Throws qev::FatalError when the icon image is missing from the bundle.
    static std::shared_ptr<LineTextField> make();

    ::rx::DisposeBag& disposeBag() { return disposeBag_; }

    // Left and right, and top and bottom, text insets (0 and 11). Read by
    // the rectangle methods on each layout; setting them lays out nothing.
    double insetX() const { return insetX_; }
    void setInsetX(double insetX) { insetX_ = insetX; }
    double insetY() const { return insetY_; }
    void setInsetY(double insetY) { insetY_ = insetY; }

    // Paints the line with the colour given.
    const gfx::Color& bottomLineColor() const { return bottomLineColor_; }
    void setBottomLineColor(const gfx::Color& color);

    LineTextFieldType type() const { return type_; }
    // secure: secure entry follows isToggledToBeHiddenPassword and the icon
    // shows; none and clear: secure entry off, the icon left as it is.
    void setType(LineTextFieldType type);

    // In secure only: hides the icon.
    bool isHiddenToggleIcon() const { return isHiddenToggleIcon_; }
    void setIsHiddenToggleIcon(bool hidden);

    // In secure only: true hides the text (secure entry on) and tints the
    // icon dark green, false shows it and tints it green.
    bool isToggledToBeHiddenPassword() const { return isToggledToBeHiddenPassword_; }
    void setIsToggledToBeHiddenPassword(bool hidden);

    // Only a change does something: true shakes the field and paints the
    // line wrong, false paints it active.
    bool isWrong() const { return isWrong_; }
    void setIsWrong(bool wrong);

    // Placeholder colour (inactive when none) and font (the field's when
    // none); each assignment restyles the placeholder.
    const std::optional<gfx::Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Font>& placeholderFont() const { return placeholderFont_; }
    void setPlaceholderFont(std::optional<gfx::Font> font);
    // Styles the current placeholder with the colour and font above;
    // nothing without a placeholder. Call it again after changing the font.
    void updatePlaceholder();

    // Stores the placeholder, then styles it.
    void setPlaceholder(std::optional<std::string> placeholder) override;
    // Both: the bounds inset by insetY and insetX, 20 more on the right in
    // secure; while the corner icon shows, ending where the icon begins.
    gfx::Rect textRect(const gfx::Rect& bounds) const override;
    gfx::Rect editingRect(const gfx::Rect& bounds) const override;
    // The layer's border turns active (shown only where a border width is
    // set), then the field takes the focus.
    bool becomeFirstResponder() override;
    // The layer's border turns clear, then the field gives up the focus.
    bool resignFirstResponder() override;
    // After the field's own handling, a touch that begins on the visible
    // icon flips the secure entry (secure) or empties the field (clear).
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;

    // Reactive wrappers (LineTextFieldRx.h).
    LineTextFieldReactive rx();

private:
    friend class LineTextFieldReactive;

    void setUp();
    // The corner icon, made and placed on first use.
    const std::shared_ptr<ui::ImageView>& passwordToggleIcon();
    gfx::Rect insetRect(const gfx::Rect& bounds) const;
    void clearFromIcon();

    ::rx::DisposeBag disposeBag_;
    std::shared_ptr<ui::ImageView> _passwordToggleIcon;
    std::shared_ptr<ui::View> _bottomLineView;
    double insetX_ = 0;
    double insetY_ = 11;
    gfx::Color bottomLineColor_;
    LineTextFieldType type_ = LineTextFieldType::none;
    bool isHiddenToggleIcon_ = false;
    bool isToggledToBeHiddenPassword_ = true;
    bool isWrong_ = false;
    std::optional<gfx::Color> placeholderColor_;
    std::optional<gfx::Font> placeholderFont_;
};

}  // namespace qev
