#pragma once

#include <optional>
#include <string>

#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/ControlRx.h"

namespace ui {

// A button's reactive wrappers (see ui/ControlRx.h).
class ButtonReactive : public ControlReactive {
public:
    explicit ButtonReactive(const std::shared_ptr<Button>& button) : ControlReactive(button), button_(button) {}

    // One value per touch that lifts inside the button.
    rx::Observable<std::monostate> tap() const { return controlEvent(ControlEvent::touchUpInside); }
    rx::Binder<std::optional<std::string>> title(ControlState state = ControlState::normal) const;
    rx::Binder<std::optional<gfx::Image>> image(ControlState state = ControlState::normal) const;

private:
    std::weak_ptr<Button> button_;
};

}  // namespace ui
