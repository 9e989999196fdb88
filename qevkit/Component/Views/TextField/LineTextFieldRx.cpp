/*
 * Creates the field's reactive wrapper and the binder that colours its line.
 */
#include "Component/Views/TextField/LineTextFieldRx.h"

#include "ui/ControlRx.h"

namespace qev {

// Needs a field owned by a shared_ptr, as make() returns.
LineTextFieldReactive LineTextField::rx() {
    return LineTextFieldReactive(std::static_pointer_cast<LineTextField>(shared_from_this()));
}

::rx::Binder<std::optional<gfx::Color>> LineTextFieldReactive::bottomLineColor() const {
    return ui::makeViewBinder<std::optional<gfx::Color>>(
        lineField_, [](LineTextField& field, const std::optional<gfx::Color>& color) {
            // Reaches the private line view through the friend declaration; none becomes a
            // transparent colour.
            field._bottomLineView->setBackgroundColor(color.value_or(gfx::Color::clear()));
        });
}

}  // namespace qev
