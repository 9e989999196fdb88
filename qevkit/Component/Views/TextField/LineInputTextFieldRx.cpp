/*
 * Forwards the reactive members of the outer view to its inner text field. rx() hands over that
 * field, so events and text come from the control being edited and not from the container around
 * it.
 */
#include "Component/Views/TextField/LineInputTextFieldRx.h"

#include "ui/TextFieldRx.h"

namespace qev {

LineInputTextFieldReactive LineInputTextField::rx() {
    return LineInputTextFieldReactive(textField_);
}

ui::ControlProperty<std::optional<std::string>> LineInputTextFieldReactive::text() const {
    // The weak pointer is locked anew on each call, so keeping this wrapper does not by itself
    // keep the field alive.
    return ui::TextFieldReactive(field_.lock()).text();
}

ui::ControlProperty<std::optional<std::string>> LineInputTextFieldReactive::value() const {
    return ui::TextFieldReactive(field_.lock()).value();
}

ui::ControlProperty<std::optional<gfx::AttributedString>> LineInputTextFieldReactive::attributedText() const {
    return ui::TextFieldReactive(field_.lock()).attributedText();
}

::rx::Observable<std::monostate> LineInputTextFieldReactive::controlEvent(ui::ControlEvent events) const {
    return ui::TextFieldReactive(field_.lock()).controlEvent(events);
}

}  // namespace qev
