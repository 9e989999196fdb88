/*
 * Runs an underlined text field whose line, corner icon and text rectangle react to editing,
 * touches and the chosen type. make() builds the field and then calls setUp, which styles it and
 * subscribes to its own editing events. Those handlers repaint the line and, for the clear type,
 * show or hide the icon as the text changes. Touches on the icon flip secure entry or empty the
 * field, and the icon's visibility in turn decides how much width the text gets.
 */
#include "Component/Views/TextField/LineTextField.h"

#include <variant>

#include "Component/Views/TextField/FieldCornerIcon.h"
#include "Component/Views/TextField/LineTextFieldRx.h"
#include "Component/Views/TextField/UIView+Shake.h"
#include "Define/DynamicThemeColor.h"
#include "Define/UIColor.h"
#include "Define/UIFont.h"
#include "Define/UIImage.h"
#include "rx/Map.h"
#include "rx/ObserveOn.h"
#include "rx/Scheduler.h"
#include "ui/ConstraintMaker.h"
#include "ui/GestureRx.h"
#include "ui/TextFieldRx.h"

namespace qev {

LineTextField::LineTextField(Key)
    : ui::TextField(gfx::Rect{}), _bottomLineView(ui::View::make()), bottomLineColor_(UIColor::states::inactive()) {
    _bottomLineView->setBackgroundColor(UIColor::states::inactive());
}

LineTextField::~LineTextField() = default;

std::shared_ptr<LineTextField> LineTextField::make() {
    auto field = std::make_shared<LineTextField>(Key{});
    // setUp calls shared_from_this, which works only once a shared_ptr owns the object, so this
    // cannot move into the constructor.
    field->setUp();
    return field;
}

void LineTextField::setUp() {
    setFont(UIFont::R1_17());
    setTextAlignment(gfx::TextAlignment::left);
    setTintColor(UIColor::primary::main::green());
    setTextColor(dynamicThemeColor<UIColor::sub::one>());

    addSubview(_bottomLineView);
    _bottomLineView->makeConstraints([](ui::ConstraintMaker& make) {
        make.bottom.equalToSuperview();
        make.height.equalTo(2);
        make.left.right.equalToSuperview();
    });

    auto self = std::static_pointer_cast<LineTextField>(shared_from_this());
    // The base class's rx() is named explicitly because LineTextField::rx() hides it and returns
    // the wider wrapper, which is not needed here.
    const ui::TextFieldReactive fieldRx = ui::TextField::rx();
    disposeBag_.insert(fieldRx.controlEvent(ui::ControlEvent::editingDidBegin)
                           .subscribe(self, [](LineTextField& field, const std::monostate&) {
                               field._bottomLineView->setBackgroundColor(UIColor::states::active());
                           }));
    disposeBag_.insert(fieldRx.controlEvent(ui::ControlEvent::editingDidEnd)
                           .subscribe(self, [](LineTextField& field, const std::monostate&) {
                               field._bottomLineView->setBackgroundColor(UIColor::states::inactive());
                           }));

    // The clear icon follows the text of every edit.
    auto isEmpty = fieldRx.text().asObservable() |
                   ::rx::map([](const std::optional<std::string>& text) { return !text || text->empty(); });
    disposeBag_.insert(isEmpty.subscribe(self, [](LineTextField& field, const bool& empty) {
        // The type is read at each event, so a later setType takes effect without subscribing
        // again. For the clear type, none or an empty string hides the icon and a text such as "a"
        // shows it.
        if (field.type_ != LineTextFieldType::clear) return;
        field.passwordToggleIcon()->setHidden(empty);
    }));

    // Asking for the icon here already creates it, hidden, during make() for every type. The
    // handler acts on clear alone: secure is flipped in touchesBegan, and a second flip here would
    // undo the first.
    disposeBag_.insert((ui::tapGesture(passwordToggleIcon()) | ::rx::observeOn(::rx::MainScheduler::instance()))
                           .subscribe(self, [](LineTextField& field, const std::shared_ptr<ui::TapGestureRecognizer>&) {
                               if (field.type_ == LineTextFieldType::clear) field.clearFromIcon();
                           }));
}

const std::shared_ptr<ui::ImageView>& LineTextField::passwordToggleIcon() {
    if (!_passwordToggleIcon) {
        auto icon = ui::ImageView::make(UIImage::image("clear"));
        addSubview(icon);
        icon->makeConstraints([](ui::ConstraintMaker& make) {
            make.top.equalToSuperview().offset(7);
            // The same constants feed FieldCornerIcon::left, so the text stops exactly where the
            // icon is placed. Placing the icon with other numbers would break that match.
            make.right.equalToSuperview().offset(-FieldCornerIcon::rightInset);
            make.width.height.equalTo(FieldCornerIcon::side);
        });
        // Hidden from the start, so the text keeps its full width until a type or an edit shows
        // the icon.
        icon->setHidden(true);
        _passwordToggleIcon = std::move(icon);
    }
    return _passwordToggleIcon;
}

void LineTextField::setBottomLineColor(const gfx::Color& color) {
    // Records only colours given through this setter; the editing and wrong-state handlers repaint
    // the line without changing it.
    bottomLineColor_ = color;
    _bottomLineView->setBackgroundColor(color);
}

void LineTextField::setType(LineTextFieldType type) {
    type_ = type;
    switch (type_) {
        case LineTextFieldType::secure:
            // Uses the remembered flag, which starts as true, so a field first made secure hides
            // its text.
            setSecureTextEntry(isToggledToBeHiddenPassword_);
            passwordToggleIcon()->setHidden(false);
            break;
        case LineTextFieldType::none:
        case LineTextFieldType::clear:
            setSecureTextEntry(false);
            break;
    }
}

void LineTextField::setIsHiddenToggleIcon(bool hidden) {
    isHiddenToggleIcon_ = hidden;
    if (type_ == LineTextFieldType::secure) passwordToggleIcon()->setHidden(hidden);
}

void LineTextField::setIsToggledToBeHiddenPassword(bool hidden) {
    // Stored before the type check, so a value set while the field is not secure is applied by a
    // later setType(secure).
    isToggledToBeHiddenPassword_ = hidden;
    if (type_ != LineTextFieldType::secure) return;
    setSecureTextEntry(hidden);
    passwordToggleIcon()->setTintColor(hidden ? UIColor::primary::main_dark::green1()
                                              : UIColor::primary::main::green());
}

void LineTextField::setIsWrong(bool wrong) {
    // Setting the same state again neither shakes the field nor repaints the line.
    if (wrong == isWrong_) return;
    if (wrong) {
        UIView::shake(*this, UIView::ShakeDirection::horizontal, 1, UIView::ShakeAnimationType::easeOut);
        _bottomLineView->setBackgroundColor(UIColor::states::wrong());
    } else {
        _bottomLineView->setBackgroundColor(UIColor::states::active());
    }
    isWrong_ = wrong;
}

void LineTextField::setPlaceholderColor(std::optional<gfx::Color> color) {
    placeholderColor_ = std::move(color);
    updatePlaceholder();
}

void LineTextField::setPlaceholderFont(std::optional<gfx::Font> font) {
    placeholderFont_ = std::move(font);
    updatePlaceholder();
}

// Reads the plain placeholder back from the base class and sets it again as styled text. The
// fallback font is the field's font at this moment, so the result does not follow later font
// changes.
void LineTextField::updatePlaceholder() {
    const std::optional<std::string> text = placeholder();
    if (!text) return;
    const gfx::Color color = placeholderColor_.value_or(UIColor::states::inactive());
    const gfx::Font font = placeholderFont_.value_or(this->font());
    setAttributedPlaceholder(gfx::AttributedString(*text, gfx::TextAttributes{.font = font, .foregroundColor = color}));
}

void LineTextField::setPlaceholder(std::optional<std::string> placeholder) {
    // The base class must store the text first, because updatePlaceholder reads it through
    // placeholder().
    ui::TextField::setPlaceholder(std::move(placeholder));
    updatePlaceholder();
}

// For bounds of 300 by 40 with the default insets, a secure field's text first ends at 280 and is
// 18 high. A visible icon cuts the end to 264; with a hidden one it stays at 280. The icon member
// is read directly because this const method must not create the icon, and a null one is accepted.
gfx::Rect LineTextField::insetRect(const gfx::Rect& bounds) const {
    const double extraRight = type_ == LineTextFieldType::secure ? 20 : 0;
    return FieldCornerIcon::textRectBeside(bounds.inset(gfx::EdgeInsets(insetY_, insetX_, insetY_, insetX_ + extraRight)),
                                           bounds, _passwordToggleIcon);
}

gfx::Rect LineTextField::textRect(const gfx::Rect& bounds) const {
    return insetRect(bounds);
}

gfx::Rect LineTextField::editingRect(const gfx::Rect& bounds) const {
    return insetRect(bounds);
}

bool LineTextField::becomeFirstResponder() {
    // The border changes before the base class answers, so it turns active even if the focus is
    // refused.
    layer()->setBorderColor(UIColor::states::active());
    return ui::TextField::becomeFirstResponder();
}

bool LineTextField::resignFirstResponder() {
    layer()->setBorderColor(gfx::Color::clear());
    return ui::TextField::resignFirstResponder();
}

void LineTextField::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // Holds the field through the whole method, since handlers run by the base class or by
    // editingChanged could release its last outside owner.
    auto keep = shared_from_this();
    ui::TextField::touchesBegan(touches, event);
    if (type_ == LineTextFieldType::none || touches.empty() || !touches.front()) return;
    const auto& icon = passwordToggleIcon();
    // The touch is converted to the icon's own coordinates, so it can be compared with the icon's
    // bounds directly.
    if (!icon->bounds().contains(touches.front()->location(icon.get()))) return;
    // Only an icon the user can see acts on the field.
    if (icon->isHidden()) return;
    switch (type_) {
        case LineTextFieldType::secure:
            setIsToggledToBeHiddenPassword(!isToggledToBeHiddenPassword_);
            break;
        case LineTextFieldType::clear:
            clearFromIcon();
            icon->setHidden(true);
            break;
        case LineTextFieldType::none:
            break;
    }
}

void LineTextField::clearFromIcon() {
    // The text goes first, so listeners to the event below read the field as already empty.
    setText(std::nullopt);
    // Emptying the field is the user's edit: whatever follows the text
    // (a view model bound to it) must hear the empty text too.
    sendActions(ui::ControlEvent::editingChanged);
}

}  // namespace qev
