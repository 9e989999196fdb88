/*
 * Builds the row's reactive surface by forwarding to the inner text field or by binding straight
 * to the row's own parts. The text properties and control events are those of the field, so what
 * the user types there is what they report. The colour, placeholder and error binders receive a
 * live row and call its setters, the private ones through friendship. Bindings are made per call
 * from a weak reference, so holding this wrapper does not keep the row alive.
 */
#include "Component/Views/TextField/TitleLineTextFieldRx.h"

#include "Component/Views/TextField/LineTextFieldRx.h"
#include "rx/Map.h"
#include "ui/GestureRx.h"
#include "ui/TextFieldRx.h"

namespace qev {

TitleLineTextFieldReactive TitleLineTextField::rx() {
    // Needs a row already owned by a shared_ptr, which `make()` provides; inside the row's
    // constructor shared_from_this() would throw.
    return TitleLineTextFieldReactive(std::static_pointer_cast<TitleLineTextField>(shared_from_this()));
}

std::shared_ptr<LineTextField> TitleLineTextFieldReactive::field() const {
    // Locked afresh on each call; null once the row is gone.
    auto row = row_.lock();
    return row ? row->textField() : nullptr;
}

ui::ControlProperty<std::optional<std::string>> TitleLineTextFieldReactive::text() const {
    return ui::TextFieldReactive(field()).text();
}

ui::ControlProperty<std::optional<std::string>> TitleLineTextFieldReactive::value() const {
    return ui::TextFieldReactive(field()).value();
}

ui::ControlProperty<std::optional<gfx::AttributedString>> TitleLineTextFieldReactive::attributedText() const {
    return ui::TextFieldReactive(field()).attributedText();
}

::rx::Binder<std::optional<gfx::AttributedString>> TitleLineTextFieldReactive::attributedPlaceholder() const {
    return ui::makeViewBinder<std::optional<gfx::AttributedString>>(
        row_, [](TitleLineTextField& row, const std::optional<gfx::AttributedString>& placeholder) {
            row.textField()->setAttributedPlaceholder(placeholder);
        });
}

::rx::Binder<std::optional<gfx::Color>> TitleLineTextFieldReactive::titleColor() const {
    return ui::makeViewBinder<std::optional<gfx::Color>>(
        row_, [](TitleLineTextField& row, const std::optional<gfx::Color>& color) {
            row._titleLabel->setTextColor(color.value_or(gfx::Color::label()));
        });
}

::rx::Binder<std::optional<gfx::Color>> TitleLineTextFieldReactive::textColor() const {
    return ui::makeViewBinder<std::optional<gfx::Color>>(
        row_, [](TitleLineTextField& row, const std::optional<gfx::Color>& color) {
            row.textField()->setTextColor(color.value_or(gfx::Color::label()));
        });
}

::rx::Binder<std::optional<gfx::Color>> TitleLineTextFieldReactive::bottomLineColor() const {
    auto inner = field();
    // The binder below belongs to the inner field, not to the row, so a row that is gone needs a
    // stand-alone binder that swallows its values.
    if (!inner) return ::rx::Binder<std::optional<gfx::Color>>([](const std::optional<gfx::Color>&) {});
    return inner->rx().bottomLineColor();
}

::rx::Binder<std::optional<gfx::Color>> TitleLineTextFieldReactive::iconColor() const {
    return ui::makeViewBinder<std::optional<gfx::Color>>(
        row_,
        [](TitleLineTextField& row, const std::optional<gfx::Color>& color) { row._rightIcon->setTintColor(color); });
}

::rx::Observable<std::monostate> TitleLineTextFieldReactive::controlEvent(ui::ControlEvent events) const {
    return ui::TextFieldReactive(field()).controlEvent(events);
}

::rx::Binder<std::optional<std::string>> TitleLineTextFieldReactive::errorMeesage() const {
    return ui::makeViewBinder<std::optional<std::string>>(
        row_, [](TitleLineTextField& row, const std::optional<std::string>& message) {
            if (message) {
                // The text is set before the line springs in, so the line never appears with the
                // previous message.
                row.setErrorMessage(message);
                row.showError();
            } else {
                row.hideError();
            }
        });
}

::rx::Binder<bool> TitleLineTextFieldReactive::isWrong() const {
    return ui::makeViewBinder<bool>(row_, [](TitleLineTextField& row, bool wrong) { row.setIsWrong(wrong); });
}

::rx::Observable<std::monostate> TitleLineTextFieldReactive::tap() const {
    auto row = row_.lock();
    // The gesture needs a live row to attach to; without one the caller gets a default-made
    // observable.
    if (!row) return ::rx::Observable<std::monostate>();
    // The recogniser is mapped away, so subscribers learn that a tap happened but not where.
    return ui::tapGesture(row, ui::SimultaneousRecognitionPolicy::never) |
           ::rx::map([](const std::shared_ptr<ui::TapGestureRecognizer>&) { return std::monostate{}; });
}

}  // namespace qev
