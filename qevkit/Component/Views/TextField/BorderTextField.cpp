/*
 * Drives the bordered field's border colour, corner icon, placeholder and text rectangles. make()
 * runs setUp, which styles the layer, binds the editing events to the border and the text to the
 * clear icon, and creates the icon. After that the type decides what the icon does: touches are
 * handled in touchesBegan, with a tap recogniser beside it for the clear role. Several paths write
 * the border colour directly, so the order in which they run decides what is seen.
 */
#include "Component/Views/TextField/BorderTextField.h"

#include <variant>

#include "Component/Views/TextField/FieldCornerIcon.h"
#include "Component/Views/TextField/UIView+Shake.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "rx/Map.h"
#include "rx/Merge.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/TextFieldRx.h"

namespace qev {

BorderTextField::BorderTextField(Key) : ui::TextField(gfx::Rect{}) {}

BorderTextField::~BorderTextField() = default;

std::shared_ptr<BorderTextField> BorderTextField::make() {
    // setUp calls shared_from_this, which works only once a shared_ptr owns the field, so it
    // cannot run in the constructor.
    auto field = std::make_shared<BorderTextField>(Key{});
    field->setUp();
    return field;
}

void BorderTextField::setUp() {
    setFont(UIFont::R1_17());
    layer()->setBorderWidth(2);
    layer()->setCornerRadius(16);
    setTextAlignment(gfx::TextAlignment::left);
    setTintColor(UIColor::primary::main::green());
    setTextColor(dynamicThemeColor<UIColor::sub::one>());
    layer()->setBorderColor(UIColor::states::inactive());

    auto self = std::static_pointer_cast<BorderTextField>(shared_from_this());
    const ui::TextFieldReactive fieldRx = ui::TextField::rx();
    auto began = fieldRx.controlEvent(ui::ControlEvent::editingDidBegin) |
                 ::rx::map([](const std::monostate&) { return UIColor::states::active(); });
    auto ended = fieldRx.controlEvent(ui::ControlEvent::editingDidEnd) |
                 ::rx::map([](const std::monostate&) { return UIColor::states::inactive(); });
    // Merged into one stream, so the border takes the colour of whichever editing event came last.
    disposeBag_.insert(::rx::merge(began, ended).subscribe(self, [](BorderTextField& field, const gfx::Color& color) {
        field.layer()->setBorderColor(color);
    }));

    // The clear icon follows the text of every edit.
    auto isEmpty = fieldRx.text().asObservable() |
                   ::rx::map([](const std::optional<std::string>& text) { return !text || text->empty(); });
    disposeBag_.insert(isEmpty.subscribe(self, [](BorderTextField& field, const bool& empty) {
        // The type is read on each event, not at binding time, so a later setType needs no new
        // subscription. In the secure role the icon must stay visible on an empty field.
        if (field.type_ != BorderTextFieldType::clear) return;
        field.passwordToggleIcon()->setHidden(empty);
    }));

    // Asking for the icon here creates it, whatever the type, so a missing image shows up during
    // make().
    disposeBag_.insert(
        (ui::tapGesture(passwordToggleIcon()) | ::rx::observeOn(::rx::MainScheduler::instance()))
            .subscribe(self, [](BorderTextField& field, const std::shared_ptr<ui::TapGestureRecognizer>&) {
                // Only the clear role reacts here. The secure flip belongs to touchesBegan; doing
                // it here as well would flip twice per tap and cancel out.
                if (field.type_ == BorderTextFieldType::clear) field.clearFromIcon();
            }));
}

// The member is assigned last, after the icon has been added and constrained, so a failure on the
// way leaves it empty. The icon joins the field first because its constraints refer to the
// superview.
const std::shared_ptr<ui::ImageView>& BorderTextField::passwordToggleIcon() {
    if (!_passwordToggleIcon) {
        auto icon = ui::ImageView::make(UIImage::image("clear"));
        addSubview(icon);
        icon->makeConstraints([](ui::ConstraintMaker& make) {
            make.centerY.equalToSuperview();
            make.right.equalToSuperview().offset(-FieldCornerIcon::rightInset);
            make.width.height.equalTo(FieldCornerIcon::side);
        });
        // Hidden at first, since the initial type is none; setType or the text binding shows it
        // later.
        icon->setHidden(true);
        _passwordToggleIcon = std::move(icon);
    }
    return _passwordToggleIcon;
}

void BorderTextField::setType(BorderTextFieldType type) {
    type_ = type;
    switch (type_) {
        case BorderTextFieldType::secure:
            // Applies the stored choice, including one made while the field had another type; the
            // default, true, hides the text.
            setSecureTextEntry(isToggledToBeHiddenPassword_);
            passwordToggleIcon()->setHidden(false);
            break;
        case BorderTextFieldType::none:
        case BorderTextFieldType::clear:
            // Leaving the secure role has to switch this off, or ordinary text would stay masked.
            setSecureTextEntry(false);
            break;
    }
}

void BorderTextField::setIsHiddenToggleIcon(bool hidden) {
    isHiddenToggleIcon_ = hidden;
    // The flag is stored in any type, but reaches the icon only in secure; in clear, the text
    // decides whether the icon shows.
    if (type_ == BorderTextFieldType::secure) passwordToggleIcon()->setHidden(hidden);
}

void BorderTextField::setIsToggledToBeHiddenPassword(bool hidden) {
    isToggledToBeHiddenPassword_ = hidden;
    // In the other types the value is only remembered, and setType applies it to the text entry on
    // switching to secure.
    if (type_ != BorderTextFieldType::secure) return;
    setSecureTextEntry(hidden);
    passwordToggleIcon()->setTintColor(hidden ? UIColor::primary::main_dark::green1()
                                              : UIColor::primary::main::green());
}

void BorderTextField::setIsWrong(bool wrong) {
    // Repeating the current state neither shakes again nor repaints, so validation may call this
    // on every keystroke.
    if (wrong == isWrong_) return;
    if (wrong) {
        UIView::shake(*this, UIView::ShakeDirection::horizontal, 1, UIView::ShakeAnimationType::easeOut);
        layer()->setBorderColor(UIColor::states::wrong());
    } else {
        layer()->setBorderColor(UIColor::states::active());
    }
    isWrong_ = wrong;
}

void BorderTextField::setPlaceholderColor(std::optional<gfx::Color> color) {
    placeholderColor_ = std::move(color);
    updatePlaceholder();
}

void BorderTextField::setPlaceholderFont(std::optional<gfx::Font> font) {
    placeholderFont_ = std::move(font);
    updatePlaceholder();
}

void BorderTextField::updatePlaceholder() {
    const std::optional<std::string> text = placeholder();
    // A colour or font set before there is a placeholder is kept, and used when setPlaceholder
    // calls here.
    if (!text) return;
    const gfx::Color color = placeholderColor_.value_or(UIColor::states::inactive());
    const gfx::Font font = placeholderFont_.value_or(this->font());
    setAttributedPlaceholder(gfx::AttributedString(*text, gfx::TextAttributes{.font = font, .foregroundColor = color}));
}

void BorderTextField::setPlaceholder(std::optional<std::string> placeholder) {
    // The base stores the text first because updatePlaceholder reads it back through
    // placeholder().
    ui::TextField::setPlaceholder(std::move(placeholder));
    updatePlaceholder();
}

// Insets go top, left, bottom, right. With bounds of 300 by 44 and default insets, secure gives x
// 0 to 280 and y 11 to 33; a visible icon, 24 wide and 12 from the edge, then ends the text at
// 264. The icon member is read directly because passwordToggleIcon() may create it and is not
// const.
gfx::Rect BorderTextField::insetRect(const gfx::Rect& bounds) const {
    const double extraRight = type_ == BorderTextFieldType::secure ? 20 : 0;
    return FieldCornerIcon::textRectBeside(bounds.inset(gfx::EdgeInsets(insetY_, insetX_, insetY_, insetX_ + extraRight)),
                                           bounds, _passwordToggleIcon);
}

gfx::Rect BorderTextField::textRect(const gfx::Rect& bounds) const {
    return insetRect(bounds);
}

gfx::Rect BorderTextField::editingRect(const gfx::Rect& bounds) const {
    return insetRect(bounds);
}

bool BorderTextField::becomeFirstResponder() {
    layer()->setBorderColor(UIColor::states::active());
    return ui::TextField::becomeFirstResponder();
}

bool BorderTextField::resignFirstResponder() {
    // Painted before the base call: ending the edit sends editingDidEnd, whose handler paints the
    // inactive colour. The other way round, clear would overwrite it.
    layer()->setBorderColor(gfx::Color::clear());
    return ui::TextField::resignFirstResponder();
}

void BorderTextField::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // Keeps the field alive to the end of this method, even if a handler called on the way drops
    // the last outside reference.
    auto keep = shared_from_this();
    ui::TextField::touchesBegan(touches, event);
    // The icon exists in the none role too, so that type has to leave here. Only the first touch
    // of the set is considered.
    if (type_ == BorderTextFieldType::none || touches.empty() || !touches.front()) return;
    const auto& icon = passwordToggleIcon();
    // Both the bounds and the location are in the icon's own coordinates, so its place in the
    // field does not matter.
    if (!icon->bounds().contains(touches.front()->location(icon.get()))) return;
    // Only an icon the user can see acts on the field.
    if (icon->isHidden()) return;
    switch (type_) {
        case BorderTextFieldType::secure:
            // The setter changes the text entry and the icon's tint together, so the two stay in
            // step.
            setIsToggledToBeHiddenPassword(!isToggledToBeHiddenPassword_);
            break;
        case BorderTextFieldType::clear:
            clearFromIcon();
            icon->setHidden(true);
            break;
        case BorderTextFieldType::none:
            break;
    }
}

void BorderTextField::clearFromIcon() {
    setText(std::nullopt);
    // Emptying the field is the user's edit: whatever follows the text
    // (the search that filters on it) must hear the empty text too.
    sendActions(ui::ControlEvent::editingChanged);
}

}  // namespace qev
