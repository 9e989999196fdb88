#include "Manager/KeyboardManagerSwitch.h"

#include <memory>
#include <mutex>
#include <utility>

namespace qev {

namespace {

struct KeyboardSwitchState {
    std::mutex mutex;
    bool enable = false;
    std::shared_ptr<const KeyboardManagerSwitch::Handler> handler;
};

KeyboardSwitchState& keyboardSwitchState() {
    static auto* state = new KeyboardSwitchState;  // lives as long as the process
    return *state;
}

}  // namespace

void KeyboardManagerSwitch::setEnable(bool enable) {
    KeyboardSwitchState& state = keyboardSwitchState();
    std::shared_ptr<const Handler> handler;
    {
        std::lock_guard lock(state.mutex);
        state.enable = enable;
        handler = state.handler;
    }
    if (handler && *handler) (*handler)(enable);
}

bool KeyboardManagerSwitch::enable() {
    KeyboardSwitchState& state = keyboardSwitchState();
    std::lock_guard lock(state.mutex);
    return state.enable;
}

void KeyboardManagerSwitch::setHandler(Handler handler) {
    KeyboardSwitchState& state = keyboardSwitchState();
    std::lock_guard lock(state.mutex);
    state.handler = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
}

}  // namespace qev
