#pragma once

#include <memory>

#include "ui/WindowRoot.h"

// The key-window accessor, grouped under the platform window type's name.
namespace qev::UIWindow {

// The window the user sees and types into: of the application's connected
// scenes, the first (in the application's order) that is active in the
// foreground; of its windows, back to front, the first that is key. None
// when no scene is active in the foreground or that scene has no key
// window. Looked up afresh on every call; nothing is kept. Main thread only.
std::shared_ptr<ui::WindowRoot> key();

}  // namespace qev::UIWindow
