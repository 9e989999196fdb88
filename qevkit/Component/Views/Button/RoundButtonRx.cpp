/*
 * Adds a title-colour binder to the button, writing the given colour into four control states one
 * by one.
 */
#include "Component/Views/Button/RoundButtonRx.h"

#include "ui/ControlRx.h"

namespace qev {

RoundButtonReactive RoundButton::rx() {
    return RoundButtonReactive(std::static_pointer_cast<RoundButton>(shared_from_this()));
}

::rx::Binder<std::optional<gfx::Color>> RoundButtonReactive::titleColor() const {
    return ui::makeViewBinder<std::optional<gfx::Color>>(
        roundButton_, [](RoundButton& button, const std::optional<gfx::Color>& color) {
            if (!color) return;
            // The constructor colours the normal state alone; a colour a caller has set for
            // another state would otherwise outlast the new one.
            for (ui::ControlState state : {ui::ControlState::normal, ui::ControlState::highlighted,
                                           ui::ControlState::selected, ui::ControlState::disabled}) {
                button.setTitleColor(color, state);
            }
        });
}

}  // namespace qev
