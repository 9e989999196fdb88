#pragma once

#include <functional>

namespace qev {

// The module's one use of the keyboard manager: its process-wide enable
// switch, on while a journey runs. The keyboard manager itself (keeping the
// first responder clear of the keyboard) is a platform kit; it plugs in
// with setHandler and then follows every change of the switch. Until one
// is plugged in, the switch only keeps its state.
//
// Thread safe. The handler runs on the thread that sets the switch, outside
// the switch's lock.
class KeyboardManagerSwitch {
public:
    using Handler = std::function<void(bool enable)>;

    static void setEnable(bool enable);
    static bool enable();

    // The keyboard manager's hook; an empty handler unplugs it. It is not
    // called with the current state when it is plugged in.
    static void setHandler(Handler handler);
};

}  // namespace qev
