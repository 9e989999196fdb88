#include "Manager/KeyboardManagerSwitch.h"

#include "kits/KeyboardManager.h"

#include <memory>
#include <mutex>
#include <utility>

namespace qev {

namespace {

// The Next button's height on the keyboard and a gap above it.
constexpr double nextButtonRoom = 52 + 8;

struct KeyboardSwitchState {
    std::mutex mutex;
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
    // Every form's Next button rides on the keyboard: the field being
    // typed in is kept above the button, not just above the keyboard.
    kits::KeyboardManager::shared().setKeyboardDistance(nextButtonRoom);
    kits::KeyboardManager::shared().setEnable(enable);
    {
        std::lock_guard lock(state.mutex);
        handler = state.handler;
    }
    if (handler && *handler) (*handler)(enable);
}

bool KeyboardManagerSwitch::enable() { return kits::KeyboardManager::shared().enable(); }

void KeyboardManagerSwitch::setHandler(Handler handler) {
    KeyboardSwitchState& state = keyboardSwitchState();
    std::lock_guard lock(state.mutex);
    state.handler = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
}

}  // namespace qev
