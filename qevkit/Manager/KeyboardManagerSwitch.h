#pragma once

#include <functional>

namespace qev {

// The module's one use of the keyboard manager: its process-wide enable
// switch, on while a journey runs. The switch drives the platform's keyboard
// manager (kits::KeyboardManager), which keeps the first responder clear of
// the keyboard while it is on; a handler can listen to every change.
//
// Thread safe. The handler runs on the thread that sets the switch, outside
// the switch's lock.
class KeyboardManagerSwitch {
public:
    using Handler = std::function<void(bool enable)>;

    static void setEnable(bool enable);
    static bool enable();

    // A listener of the switch; an empty handler removes it. It is not
    // called with the current state when it is set.
    static void setHandler(Handler handler);
};

}  // namespace qev
