/*
 * Binds a label's text and attributed text to reactive streams by forwarding values to the label's
 * own setters.
 */
#include "ui/LabelRx.h"

namespace ui {

LabelReactive Label::rx() {
    // shared_from_this() throws std::bad_weak_ptr unless a shared_ptr already owns the label.
    return LabelReactive(std::static_pointer_cast<Label>(shared_from_this()));
}

rx::Binder<std::optional<std::string>> LabelReactive::text() const {
    return makeViewBinder<std::optional<std::string>>(
        label_, [](Label& l, const std::optional<std::string>& text) { l.setText(text); });
}

rx::Binder<std::optional<gfx::AttributedString>> LabelReactive::attributedText() const {
    return makeViewBinder<std::optional<gfx::AttributedString>>(
        label_, [](Label& l, const std::optional<gfx::AttributedString>& text) { l.setAttributedText(text); });
}

}  // namespace ui
