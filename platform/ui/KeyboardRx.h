#pragma once

#include "rx/Driver.h"
#include "ui/Keyboard.h"

namespace ui {

// The keyboard as streams: `Keyboard::shared().rx().visibleHeight()`.
class KeyboardRx {
public:
    // How much of the screen the keyboard covers from the bottom, in points:
    // the current value at once, then the value each announced frame change
    // (keyboardWillChangeFrame, read from its end frame) brings, repeats
    // dropped. Delivered on the main queue, never fails.
    rx::Driver<double> visibleHeight() const;
};

}  // namespace ui
