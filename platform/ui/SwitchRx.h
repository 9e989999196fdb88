#pragma once

#include "ui/ControlRx.h"
#include "ui/Switch.h"

namespace ui {

// A switch's reactive wrappers (see ui/ControlRx.h).
class SwitchReactive : public ControlReactive {
public:
    explicit SwitchReactive(const std::shared_ptr<Switch>& control) : ControlReactive(control), switch_(control) {}

    // The state now and after every value change; writing sets it without
    // animation and without an event.
    ControlProperty<bool> isOn() const;
    ControlProperty<bool> value() const { return isOn(); }

private:
    std::weak_ptr<Switch> switch_;
};

}  // namespace ui
