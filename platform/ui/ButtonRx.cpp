/*
 * Connects a button's setters to reactive streams; each binder fixes the state when it is made and
 * routes incoming values through the ordinary setters.
 */
#include "ui/ButtonRx.h"

namespace ui {

ButtonReactive Button::rx() {
    // The button must already be owned by a shared_ptr, or shared_from_this throws.
    return ButtonReactive(std::static_pointer_cast<Button>(shared_from_this()));
}

rx::Binder<std::optional<std::string>> ButtonReactive::title(ControlState state) const {
    return makeViewBinder<std::optional<std::string>>(
        button_, [state](Button& b, const std::optional<std::string>& title) { b.setTitle(title, state); });
}

rx::Binder<std::optional<gfx::Image>> ButtonReactive::image(ControlState state) const {
    return makeViewBinder<std::optional<gfx::Image>>(
        button_, [state](Button& b, const std::optional<gfx::Image>& image) { b.setImage(image, state); });
}

}  // namespace ui
