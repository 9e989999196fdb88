/*
 * Builds the switch's reactive wrappers, tying its on state to valueChanged for reading and to a
 * silent setter for writing.
 */
#include "ui/SwitchRx.h"

namespace ui {

SwitchReactive Switch::rx() {
    return SwitchReactive(std::static_pointer_cast<Switch>(shared_from_this()));
}

ControlProperty<bool> SwitchReactive::isOn() const {
    return makeControlProperty<bool>(
        switch_, ControlEvent::valueChanged, [](Switch& s) { return s.isOn(); },
        [](Switch& s, bool on) { s.setOn(on, false); });
}

}  // namespace ui
