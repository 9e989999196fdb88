/*
 * Exposes a text field's plain and styled text as reactive properties, each pairing a getter and a
 * setter over the field's own accessors with one shared set of control events.
 */
#include "ui/TextFieldRx.h"

namespace ui {

namespace {

const ControlEvent textFieldRxEvents = ControlEvent::allEditingEvents | ControlEvent::valueChanged;

}  // namespace

TextFieldReactive TextField::rx() {
    return TextFieldReactive(std::static_pointer_cast<TextField>(shared_from_this()));
}

ControlProperty<std::optional<std::string>> TextFieldReactive::text() const {
    return makeControlProperty<std::optional<std::string>>(
        field_, textFieldRxEvents, [](TextField& f) { return std::optional<std::string>(f.text()); },
        [](TextField& f, const std::optional<std::string>& text) {
            // Absent compares as the empty string, so writing it to an already empty field skips
            // the setter.
            if (f.text() != text.value_or("")) f.setText(text);
        });
}

ControlProperty<std::optional<gfx::AttributedString>> TextFieldReactive::attributedText() const {
    return makeControlProperty<std::optional<gfx::AttributedString>>(
        field_, textFieldRxEvents,
        [](TextField& f) { return std::optional<gfx::AttributedString>(f.attributedText()); },
        [](TextField& f, const std::optional<gfx::AttributedString>& text) {
            // Absent has no value to compare with, so it goes straight to the setter.
            if (!text || f.attributedText() != *text) f.setAttributedText(text);
        });
}

}  // namespace ui
